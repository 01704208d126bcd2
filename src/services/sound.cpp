#include "services/sound.h"

#include "core/sound_volume.h"
#include "services/sound_mix.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <SDL.h>

#include <dlfcn.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace qintar {

namespace {

constexpr int kVoiceAttenuation = -800;

// SDL is loaded when sound starts, not with the program: it brings a score of libraries whose loading would hold up
// the start and the login. Only SDL itself: the client plays nothing but wave files, which SDL reads and converts,
// while its mixer library as the system ships it brings every codec it knows (MIDI synthesis, MP3, Ogg, FLAC, Opus,
// tracker modules) and their libraries with it.
struct AudioLibrary {
    decltype(&SDL_SetHint) SetHint = nullptr;
    decltype(&SDL_InitSubSystem) InitSubSystem = nullptr;
    decltype(&SDL_QuitSubSystem) QuitSubSystem = nullptr;
    decltype(&SDL_OpenAudioDevice) OpenAudioDevice = nullptr;
    decltype(&SDL_PauseAudioDevice) PauseAudioDevice = nullptr;
    decltype(&SDL_CloseAudioDevice) CloseAudioDevice = nullptr;
    decltype(&SDL_RWFromFile) RWFromFile = nullptr;
    decltype(&SDL_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&SDL_FreeWAV) FreeWAV = nullptr;
    decltype(&SDL_NewAudioStream) NewAudioStream = nullptr;
    decltype(&SDL_AudioStreamPut) AudioStreamPut = nullptr;
    decltype(&SDL_AudioStreamGet) AudioStreamGet = nullptr;
    decltype(&SDL_AudioStreamAvailable) AudioStreamAvailable = nullptr;
    decltype(&SDL_AudioStreamFlush) AudioStreamFlush = nullptr;
    decltype(&SDL_FreeAudioStream) FreeAudioStream = nullptr;
};

// Binds SDL by its library name, from the system's library path only; false when it or one of its functions is
// missing. The library stays loaded: unloading it again is not safe.
bool LoadAudioLibrary(AudioLibrary& a) {
    void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (sdl == nullptr) return false;
    bool ok = true;
    auto bind = [&](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(sdl, name));
        ok = ok && fn != nullptr;
    };
    bind(a.SetHint, "SDL_SetHint");
    bind(a.InitSubSystem, "SDL_InitSubSystem");
    bind(a.QuitSubSystem, "SDL_QuitSubSystem");
    bind(a.OpenAudioDevice, "SDL_OpenAudioDevice");
    bind(a.PauseAudioDevice, "SDL_PauseAudioDevice");
    bind(a.CloseAudioDevice, "SDL_CloseAudioDevice");
    bind(a.RWFromFile, "SDL_RWFromFile");
    bind(a.LoadWAV_RW, "SDL_LoadWAV_RW");
    bind(a.FreeWAV, "SDL_FreeWAV");
    bind(a.NewAudioStream, "SDL_NewAudioStream");
    bind(a.AudioStreamPut, "SDL_AudioStreamPut");
    bind(a.AudioStreamGet, "SDL_AudioStreamGet");
    bind(a.AudioStreamAvailable, "SDL_AudioStreamAvailable");
    bind(a.AudioStreamFlush, "SDL_AudioStreamFlush");
    bind(a.FreeAudioStream, "SDL_FreeAudioStream");
    return ok;
}

// The device's format: 16-bit mono at 16 kHz, as every sound the client ships is recorded, so that the device's
// thread only sums samples. SDL, or the sound server behind it, converts the one mixed stream where the hardware
// wants another format.
constexpr int kRate = 16000;
constexpr SDL_AudioFormat kFormat = AUDIO_S16SYS;
constexpr int kMono = 1;
// Buffers of 2048 frames (128 ms): the device's thread wakes about 8 times a second, for a start of an effect sound
// still well within a table's pace.
constexpr int kBufferFrames = 2048;

// A sound in the device's format.
using Clip = std::vector<std::int16_t>;

// A wave file in the device's format, converted once if the file has another; empty when it cannot be read or
// converted.
Clip LoadClip(const AudioLibrary& a, const QString& path) {
    const QByteArray file = QFile::encodeName(QDir::cleanPath(path));
    SDL_RWops* source = a.RWFromFile(file.constData(), "rb");
    if (source == nullptr) return {};
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (a.LoadWAV_RW(source, 1, &spec, &data, &length) == nullptr) return {};
    Clip clip;
    if (spec.format == kFormat && spec.channels == kMono && spec.freq == kRate) {
        clip.resize(length / sizeof(std::int16_t));
        // A clip cut short may hold no whole sample, or no data at all.
        if (!clip.empty()) std::memcpy(clip.data(), data, clip.size() * sizeof(std::int16_t));
    } else if (SDL_AudioStream* converter =
                   a.NewAudioStream(spec.format, spec.channels, spec.freq, kFormat, kMono, kRate)) {
        const bool put =
            a.AudioStreamPut(converter, data, static_cast<int>(length)) == 0 && a.AudioStreamFlush(converter) == 0;
        const int available = put ? a.AudioStreamAvailable(converter) : 0;
        clip.resize(static_cast<std::size_t>(std::max(available, 0)) / sizeof(std::int16_t));
        const int got = clip.empty() ? 0
                                     : a.AudioStreamGet(converter, clip.data(),
                                                        static_cast<int>(clip.size() * sizeof(std::int16_t)));
        clip.resize(static_cast<std::size_t>(std::max(got, 0)) / sizeof(std::int16_t));
        a.FreeAudioStream(converter);
    }
    a.FreeWAV(data);
    return clip;
}

}  // namespace

// The device, the sounds and the start. Everything runs on the window thread, but for the start (Start), which runs
// on a thread of its own; every other call waits for it to end first (Settle). The device runs only while something
// plays: a thread of the service's own (the keeper) pauses it once the mixer has played out its silence and lets it
// run again when a sound starts, so that with nothing to play no thread of the client wakes for sound. SDL's own
// pause still runs the device's thread, which fills silence a buffer at a time: pausing here closes the device, its
// thread with it, and running again opens it anew (which holds up the keeper, not the window thread).
struct SoundService::Mixer {
    SoundSwitchState switches;
    QString programFolder;
    QString musicLoopFile;
    QString pkSoundDir;
    QString soundDir;

    AudioLibrary audio;
    bool audioLoaded = false;
    bool open = false;  // the device was found: sounds play (the window thread's and the start's)

    // What the device's thread mixes, the device and the keeper's orders: read and written under `lock` alone.
    std::mutex lock;
    std::condition_variable keeperWakes;
    MixDeck deck;
    SDL_AudioDeviceID device = 0;  // 0 once paused and closed; the keeper's, and Close's once the keeper has ended
    bool keeperEnds = false;
    bool reopenFailed = false;  // the device could not run again: taken over by the window thread (Settle)
    std::thread keeper;

    Clip main;  // the main buffer: a sound played once or the looping background
    bool mainLooping = false;
    int mainVolume = kMixMaxVolume;
    QString mainFile;  // the last file the main buffer was asked to play
    struct Voice {
        QString path;  // the file the slot's clip was read from
        Clip clip;
    };
    std::array<Voice, kVoiceSlots> voices{};

    // The start running in the background, and what it found.
    std::mutex startLock;
    std::thread startThread;
    bool deviceFailed = false;

    // Waits for a start still running and takes over its outcome, and the keeper's.
    void Settle() {
        {
            const std::lock_guard<std::mutex> guard(startLock);
            if (startThread.joinable()) startThread.join();
            if (deviceFailed) switches.SoundDeviceOn = false;
            deviceFailed = false;
        }
        if (!open) return;
        bool failed = false;
        {
            const std::lock_guard<std::mutex> guard(lock);
            failed = reopenFailed;
        }
        if (failed) {
            // The device went away while paused: nothing plays for the rest of the stay, as after any failure.
            switches.SoundDeviceOn = false;
            CloseDevice();
        }
    }

    // The device's thread asks for len bytes: the channels mixed. Once the silence after the last sound has been
    // played out, the keeper is told.
    static void Fill(void* userdata, Uint8* stream, int len) {
        Mixer& m = *static_cast<Mixer*>(userdata);
        const std::lock_guard<std::mutex> guard(m.lock);
        m.deck.Fill({reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(len) / sizeof(std::int16_t)});
        if (m.deck.MayPause()) m.keeperWakes.notify_one();
    }

    // The device opened in the files' format, still paused; 0 when there is none.
    SDL_AudioDeviceID OpenAudioDevice() {
        SDL_AudioSpec want{};
        want.freq = kRate;
        want.format = kFormat;
        want.channels = kMono;
        want.samples = kBufferFrames;
        want.callback = Fill;
        want.userdata = this;
        return audio.OpenAudioDevice(nullptr, 0, &want, nullptr, 0);  // no change allowed: SDL converts
    }

    // Runs the device opened: the deck first, so that its first buffer already mixes (SDL's pause, unlike ours,
    // takes the device's own lock, which the device's thread holds while it fills: never called under `lock`).
    void RunDevice(std::unique_lock<std::mutex>& held, SDL_AudioDeviceID opened) {
        device = opened;
        deck.Run();
        held.unlock();
        audio.PauseAudioDevice(opened, 0);
        held.lock();
    }

    // The keeper: pauses the device once it may, and runs it again when a sound waits, until the service closes.
    void Keep() {
        std::unique_lock<std::mutex> held(lock);
        while (true) {
            keeperWakes.wait(held, [&] { return keeperEnds || deck.MayPause() || (deck.MustRun() && !reopenFailed); });
            if (keeperEnds) return;
            if (deck.MayPause()) {
                // From here the device's thread fills silence and moves no sound on, until the device is closed.
                deck.Pause();
                const SDL_AudioDeviceID closing = device;
                held.unlock();
                audio.CloseAudioDevice(closing);  // waits for the device's thread to end
                held.lock();
                device = 0;
                continue;  // a sound started meanwhile waits: it runs the device again
            }
            held.unlock();
            const SDL_AudioDeviceID opened = OpenAudioDevice();
            held.lock();
            if (opened == 0) {
                reopenFailed = true;
                continue;
            }
            if (keeperEnds) {
                held.unlock();
                audio.CloseAudioDevice(opened);
                return;
            }
            RunDevice(held, opened);
        }
    }

    // Changes what the device's thread reads, and lets the keeper see it.
    class DeckLock {
    public:
        explicit DeckLock(Mixer& m) : m_(m), guard_(m.lock) {}
        ~DeckLock() {
            if (m_.deck.MustRun()) m_.keeperWakes.notify_one();
        }
        DeckLock(const DeckLock&) = delete;
        DeckLock& operator=(const DeckLock&) = delete;

    private:
        Mixer& m_;
        std::lock_guard<std::mutex> guard_;
    };

    MixChannel& Channel(int k) { return deck.Channel(k); }

    void Stop(int k) {
        const DeckLock held(*this);
        Channel(k).playing = false;
    }

    // Plays clip on channel k from its start, once or for ever, at volume; runs the device if it pauses.
    void Play(int k, const Clip& clip, bool looping, int volume) {
        const DeckLock held(*this);
        Channel(k) =
            MixChannel{.samples = clip, .position = 0, .looping = looping, .playing = !clip.empty(), .volume = volume};
        deck.Started();
    }

    // Opens the device and starts the keeper; false when there is none (or no audio library). The device runs until
    // it has played some silence, then pauses until the first sound.
    bool OpenDevice() {
        if (open) return true;
        if (!audioLoaded) audioLoaded = LoadAudioLibrary(audio);
        if (!audioLoaded) return false;
        // The program ends on SIGTERM and SIGINT as any other: SDL would catch them for an event queue no one reads.
        audio.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (audio.InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        deck = {};
        reopenFailed = false;
        keeperEnds = false;
        const SDL_AudioDeviceID opened = OpenAudioDevice();
        if (opened == 0) {
            audio.QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        open = true;
        {
            std::unique_lock<std::mutex> held(lock);
            RunDevice(held, opened);
        }
        keeper = std::thread([this] { Keep(); });
        return true;
    }

    // Ends the keeper and closes the device; every sound is gone.
    void CloseDevice() {
        if (!open) return;
        {
            const std::lock_guard<std::mutex> guard(lock);
            keeperEnds = true;
        }
        keeperWakes.notify_one();
        keeper.join();
        if (device != 0) audio.CloseAudioDevice(device);  // the device's thread has ended
        open = false;
        device = 0;
        deck = {};
        main = {};
        voices = {};
        audio.QuitSubSystem(SDL_INIT_AUDIO);
    }

    void PlayWaveNow(const QString& path, bool looping) {
        Stop(kMainChannel);
        main = {};
        mainFile = path;
        if (!open) return;  // no device: nothing plays
        mainVolume = kMixMaxVolume;
        main = LoadClip(audio, path);
        if (main.empty()) return;
        mainLooping = looping;
        Play(kMainChannel, main, mainLooping, mainVolume);
    }

    void StopWaveNow() {
        // Stopped and rewound: the buffer stays, a later play starts from the top.
        if (main.empty()) return;
        const DeckLock held(*this);
        Channel(kMainChannel).playing = false;
        Channel(kMainChannel).position = 0;
    }

    void SetWaveVolumeNow(int v) {
        if (main.empty()) return;
        if (v < 0 || v > kFullWaveVolume) return;
        mainVolume = MixerVolumeFromHundredthsDb(v - kFullWaveVolume);
        const DeckLock held(*this);
        Channel(kMainChannel).volume = mainVolume;
    }

    void Close() {
        Settle();
        CloseDevice();
    }
};

SoundService::SoundService(const QString& programFolder) : m_(std::make_unique<Mixer>()) {
    InitPaths(programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder);
}

SoundService::~SoundService() { m_->Close(); }

SoundSwitchState& SoundService::Switches() { return m_->switches; }
const SoundSwitchState& SoundService::Switches() const { return m_->switches; }

void SoundService::InitPaths(const QString& programFolder) {
    m_->programFolder = programFolder;
    const QString common = QDir::cleanPath(programFolder + QStringLiteral("/../common"));
    m_->musicLoopFile = common + QStringLiteral("/music/majiang.wav");
    m_->pkSoundDir = common + QStringLiteral("/pk/");
    m_->soundDir = common + QStringLiteral("/qintar/");
}

const QString& SoundService::ProgramFolder() const { return m_->programFolder; }
const QString& SoundService::MusicLoopFile() const { return m_->musicLoopFile; }
const QString& SoundService::PkSoundDir() const { return m_->pkSoundDir; }
const QString& SoundService::SoundDir() const { return m_->soundDir; }

void SoundService::Init() {
    m_->Settle();
    if (!m_->OpenDevice()) m_->switches.SoundDeviceOn = false;
}

void SoundService::Start() {
    m_->Settle();
    Mixer& m = *m_;
    const std::lock_guard<std::mutex> guard(m.startLock);
    m.startThread = std::thread([&m, loopPath = m.musicLoopFile] {
        if (!m.OpenDevice()) {
            m.deviceFailed = true;  // taken over by the window thread (Settle)
            return;
        }
        m.StopWaveNow();
        m.PlayWaveNow(loopPath, true);
        m.SetWaveVolumeNow(kFullWaveVolume);
    });
}

void SoundService::Close() { m_->Close(); }

void SoundService::PlayWave(const QString& path, bool looping) {
    m_->Settle();
    m_->PlayWaveNow(path, looping);
}

void SoundService::StopWave() {
    m_->Settle();
    m_->StopWaveNow();
}

void SoundService::SetWaveVolume(int v) {
    m_->Settle();
    m_->SetWaveVolumeNow(v);
}

void SoundService::PlayVoice(const QString& path, int slot) {
    if (slot < 0 || slot >= kVoiceSlots) return;
    m_->Settle();
    Mixer& m = *m_;
    if (!m.open) return;
    const int channel = kFirstVoiceChannel + slot;
    Mixer::Voice& voice = m.voices[static_cast<std::size_t>(slot)];
    m.Stop(channel);
    if (voice.path != path || voice.clip.empty()) {
        voice.clip = LoadClip(m.audio, path);
        voice.path = path;
    }
    m.Play(channel, voice.clip, false, MixerVolumeFromHundredthsDb(kVoiceAttenuation));
}

SoundStatus SoundService::Status() {
    m_->Settle();
    Mixer& m = *m_;
    SoundStatus s;
    s.deviceOpen = m.open;
    s.mainLoaded = !m.main.empty();
    s.mainLooping = s.mainLoaded && m.mainLooping;
    s.mainVolume = m.mainVolume;
    s.mainFile = m.mainFile;
    if (!m.open) return s;
    const std::lock_guard<std::mutex> guard(m.lock);
    s.deviceRunning = m.device != 0;
    s.mainPlaying = s.mainLoaded && m.Channel(kMainChannel).playing;
    for (int i = 0; i < kVoiceSlots; ++i) {
        const auto idx = static_cast<std::size_t>(i);
        const MixChannel& c = m.Channel(kFirstVoiceChannel + i);
        s.voicePlaying[idx] = !m.voices[idx].clip.empty() && c.playing;
        s.voiceVolume[idx] = c.volume;
    }
    return s;
}

}  // namespace qintar
