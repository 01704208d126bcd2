#include "services/sound.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <SDL.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>

namespace qintar {

QString MusicLoopFile;
QString PkSoundDir;
QString SoundDir;

namespace {

constexpr int kMainChannel = 0;
constexpr int kFirstVoiceChannel = 1;
constexpr int kVoiceSlots = 5;
constexpr int kFullVolume = 3000;
constexpr int kVoiceAttenuation = -800;

// SDL is loaded when sound starts, not with the program: it brings a score of libraries whose loading would hold up
// the start and the login. Only SDL itself: the client plays nothing but wave files, which SDL reads, converts and
// mixes on its own, while its mixer library as the system ships it brings every codec it knows (MIDI synthesis, MP3,
// Ogg, FLAC, Opus, tracker modules) and their libraries with it.
struct AudioLibrary {
    bool loaded = false;
    decltype(&SDL_SetHint) SetHint = nullptr;
    decltype(&SDL_InitSubSystem) InitSubSystem = nullptr;
    decltype(&SDL_QuitSubSystem) QuitSubSystem = nullptr;
    decltype(&SDL_OpenAudioDevice) OpenAudioDevice = nullptr;
    decltype(&SDL_PauseAudioDevice) PauseAudioDevice = nullptr;
    decltype(&SDL_CloseAudioDevice) CloseAudioDevice = nullptr;
    decltype(&SDL_LockAudioDevice) LockAudioDevice = nullptr;
    decltype(&SDL_UnlockAudioDevice) UnlockAudioDevice = nullptr;
    decltype(&SDL_RWFromFile) RWFromFile = nullptr;
    decltype(&SDL_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&SDL_FreeWAV) FreeWAV = nullptr;
    decltype(&SDL_NewAudioStream) NewAudioStream = nullptr;
    decltype(&SDL_AudioStreamPut) AudioStreamPut = nullptr;
    decltype(&SDL_AudioStreamGet) AudioStreamGet = nullptr;
    decltype(&SDL_AudioStreamAvailable) AudioStreamAvailable = nullptr;
    decltype(&SDL_AudioStreamFlush) AudioStreamFlush = nullptr;
    decltype(&SDL_AudioStreamClear) AudioStreamClear = nullptr;
    decltype(&SDL_FreeAudioStream) FreeAudioStream = nullptr;
    decltype(&SDL_MixAudioFormat) MixAudioFormat = nullptr;
};

// Loads SDL by its library name, from the system's library path only; false when it or one of its functions is
// missing.
bool LoadAudioLibrary(AudioLibrary& a) {
    if (a.loaded) return true;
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
    bind(a.LockAudioDevice, "SDL_LockAudioDevice");
    bind(a.UnlockAudioDevice, "SDL_UnlockAudioDevice");
    bind(a.RWFromFile, "SDL_RWFromFile");
    bind(a.LoadWAV_RW, "SDL_LoadWAV_RW");
    bind(a.FreeWAV, "SDL_FreeWAV");
    bind(a.NewAudioStream, "SDL_NewAudioStream");
    bind(a.AudioStreamPut, "SDL_AudioStreamPut");
    bind(a.AudioStreamGet, "SDL_AudioStreamGet");
    bind(a.AudioStreamAvailable, "SDL_AudioStreamAvailable");
    bind(a.AudioStreamFlush, "SDL_AudioStreamFlush");
    bind(a.AudioStreamClear, "SDL_AudioStreamClear");
    bind(a.FreeAudioStream, "SDL_FreeAudioStream");
    bind(a.MixAudioFormat, "SDL_MixAudioFormat");
    a.loaded = ok;  // the library stays loaded either way: unloading it again is not safe
    return ok;
}

// The device's format: 16-bit stereo at 22050 Hz. A sound stays in memory as its file has it and is converted to
// the device's format while it plays: the background loop, recorded at a lower rate in mono, would take nearly three
// times its size converted.
constexpr int kRate = 22050;
constexpr SDL_AudioFormat kFormat = AUDIO_S16SYS;
constexpr int kStereo = 2;

// A sound as its file has it, in memory SDL allocated, with the converter from its format to the device's.
struct Clip {
    Uint8* data = nullptr;
    Uint32 length = 0;  // whole frames
    SDL_AudioStream* converter = nullptr;
};

// What the device mixes on one channel. Read and written by the device's thread while it plays: changed only with
// the device locked.
struct Channel {
    const Uint8* data = nullptr;
    Uint32 length = 0;
    Uint32 position = 0;  // the next byte to convert
    SDL_AudioStream* converter = nullptr;
    bool looping = false;
    bool playing = false;
    bool flushed = false;  // the end given to the converter: what it holds is the last of the sound
    int volume = SDL_MIX_MAXVOLUME;
};

constexpr int kChannels = kFirstVoiceChannel + kVoiceSlots;

// The device and the sounds. Everything runs on the window thread, but for the start (StartSound), which runs on a
// thread of its own; every other call waits for it to end first.
struct Mixer {
    bool open = false;
    SDL_AudioDeviceID device = 0;
    std::array<Channel, kChannels> channels{};
    Clip main;  // the main buffer: a sound played once or the looping background
    bool mainLooping = false;
    int mainVolume = SDL_MIX_MAXVOLUME;
    QString mainFile;  // the last file the main buffer was asked to play
    std::array<Clip, kVoiceSlots> voices{};
};

AudioLibrary& Audio() {
    static AudioLibrary library;
    return library;
}

// The start running in the background, and what it found.
struct Start {
    std::mutex lock;
    std::thread thread;
    bool deviceFailed = false;
    SoundSwitchState* switches = nullptr;  // those of the start running, told of its outcome
    ~Start() {
        if (thread.joinable()) thread.join();
    }
};

Start& Starting() {
    static Start start;
    return start;
}

// Waits for a start still running and takes over its outcome. On the window thread.
void Settle() {
    Start& start = Starting();
    const std::lock_guard<std::mutex> guard(start.lock);
    if (start.thread.joinable()) start.thread.join();
    if (start.deviceFailed && start.switches != nullptr) start.switches->SoundDeviceOn = false;
    start.deviceFailed = false;
    start.switches = nullptr;
}

Mixer& State() {
    static Mixer mixer;
    return mixer;
}

// Feeds the channel's converter the next piece of its sound (from the top again when it loops); at the end of a
// sound played once, tells the converter so. False when nothing is left to give.
bool Feed(const AudioLibrary& a, Channel& c) {
    constexpr Uint32 kPiece = 4096;
    if (c.position >= c.length && c.looping) c.position = 0;
    if (c.position < c.length) {
        const Uint32 n = std::min(kPiece, c.length - c.position);
        if (a.AudioStreamPut(c.converter, c.data + c.position, static_cast<int>(n)) != 0) return false;
        c.position += n;
        return true;
    }
    if (c.flushed) return false;
    c.flushed = true;
    return a.AudioStreamFlush(c.converter) == 0;
}

// The device's thread asks for len bytes: every playing channel converted and mixed in at its volume, silence where
// none plays.
void Fill(void* userdata, Uint8* stream, int len) {
    auto& m = *static_cast<Mixer*>(userdata);
    const AudioLibrary& a = Audio();
    std::memset(stream, 0, static_cast<std::size_t>(len));
    std::array<Uint8, 8192> converted;
    for (Channel& c : m.channels) {
        int done = 0;
        while (c.playing && done < len) {
            if (a.AudioStreamAvailable(c.converter) <= 0 && !Feed(a, c)) {
                c.playing = false;
                break;
            }
            const int want = std::min(len - done, static_cast<int>(converted.size()));
            const int got = a.AudioStreamGet(c.converter, converted.data(), want);
            if (got < 0) {
                c.playing = false;
                break;
            }
            if (got == 0) continue;  // the converter waits for more of the sound
            a.MixAudioFormat(stream + done, converted.data(), kFormat, static_cast<Uint32>(got), c.volume);
            done += got;
        }
    }
}

// Changes what the device's thread reads.
class DeviceLock {
public:
    explicit DeviceLock(const Mixer& m) : device_(m.open ? m.device : 0) {
        if (device_ != 0) Audio().LockAudioDevice(device_);
    }
    ~DeviceLock() {
        if (device_ != 0) Audio().UnlockAudioDevice(device_);
    }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID device_;
};

// A wave file and its converter to the device's format; an empty clip when it cannot be read or converted.
Clip LoadClip(const QString& path) {
    const AudioLibrary& a = Audio();
    const QByteArray file = QFile::encodeName(QDir::cleanPath(path));
    SDL_RWops* source = a.RWFromFile(file.constData(), "rb");
    if (source == nullptr) return {};
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (a.LoadWAV_RW(source, 1, &spec, &data, &length) == nullptr) return {};
    const Uint32 frame = static_cast<Uint32>(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
    SDL_AudioStream* converter =
        frame == 0 ? nullptr : a.NewAudioStream(spec.format, spec.channels, spec.freq, kFormat, kStereo, kRate);
    if (converter == nullptr) {
        a.FreeWAV(data);
        return {};
    }
    return {data, length - length % frame, converter};
}

// Stops channel k and frees the clip it played.
void Release(Mixer& m, int k, Clip& clip) {
    {
        const DeviceLock lock(m);
        m.channels[static_cast<std::size_t>(k)].playing = false;
    }
    const AudioLibrary& a = Audio();
    if (clip.converter != nullptr) a.FreeAudioStream(clip.converter);
    if (clip.data != nullptr) a.FreeWAV(clip.data);
    clip = {};
}

// Channel c from the start of its sound again, nothing of it left in the converter. With the device locked.
void Rewind(Channel& c) {
    c.position = 0;
    c.flushed = false;
    if (c.converter != nullptr) Audio().AudioStreamClear(c.converter);
}

// Plays clip on channel k from its start, once or for ever.
void Play(Mixer& m, int k, const Clip& clip, bool looping) {
    const DeviceLock lock(m);
    Channel& c = m.channels[static_cast<std::size_t>(k)];
    c.data = clip.data;
    c.length = clip.length;
    c.converter = clip.converter;
    Rewind(c);
    c.looping = looping;
    c.playing = clip.length > 0;
}

void SetVolume(Mixer& m, int k, int volume) {
    const DeviceLock lock(m);
    m.channels[static_cast<std::size_t>(k)].volume = volume;
}

// Opens the device; false when there is none (or no audio library).
bool OpenDevice() {
    Mixer& m = State();
    if (m.open) return true;
    if (!LoadAudioLibrary(Audio())) return false;
    const AudioLibrary& a = Audio();
    // The program ends on SIGTERM and SIGINT as any other: SDL would catch them for an event queue no one reads.
    a.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (a.InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // Buffers of 2048 frames (93 ms): the mixing thread wakes about 11 times a second, half as often as with 1024,
    // for a start of an effect sound that is still well within a table's pace. SDL converts to the device's own
    // format if it differs.
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = kFormat;
    want.channels = kStereo;
    want.samples = 2048;
    want.callback = Fill;
    want.userdata = &m;
    m.device = a.OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (m.device == 0) {
        a.QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    m.channels = {};
    m.open = true;
    a.PauseAudioDevice(m.device, 0);
    return true;
}

void PlayWaveNow(const QString& path, int looping);
void StopWaveNow();
void SetWaveVolumeNow(int v);

}  // namespace

int MixerVolumeFromHundredthsDb(int hundredths) {
    if (hundredths >= 0) return SDL_MIX_MAXVOLUME;
    const double gain = std::pow(10.0, hundredths / 2000.0);
    return static_cast<int>(std::lround(gain * SDL_MIX_MAXVOLUME));
}

void InitSoundPaths() { InitSoundPaths(QCoreApplication::applicationDirPath()); }

void InitSoundPaths(const QString& programFolder) {
    const QString common = QDir::cleanPath(programFolder + QStringLiteral("/../common"));
    MusicLoopFile = common + QStringLiteral("/music/majiang.wav");
    PkSoundDir = common + QStringLiteral("/pk/");
    SoundDir = common + QStringLiteral("/qintar/");
}

void InitSound(SoundSwitchState& switches) {
    Settle();
    if (!OpenDevice()) switches.SoundDeviceOn = false;
}

void StartSound(const QString& loopPath, SoundSwitchState& switches) {
    Settle();
    Start& start = Starting();
    const std::lock_guard<std::mutex> guard(start.lock);
    start.switches = &switches;
    start.thread = std::thread([loopPath, &start] {
        if (!OpenDevice()) {
            start.deviceFailed = true;  // taken over by the window thread (Settle)
            return;
        }
        StopWaveNow();
        PlayWaveNow(loopPath, 1);
        SetWaveVolumeNow(3000);
    });
}

void CloseSound() {
    Settle();
    Mixer& m = State();
    if (!m.open) return;
    const AudioLibrary& a = Audio();
    a.CloseAudioDevice(m.device);  // the device's thread has ended
    m.open = false;
    m.device = 0;
    m.channels = {};
    Release(m, kMainChannel, m.main);
    for (int i = 0; i < kVoiceSlots; ++i) Release(m, kFirstVoiceChannel + i, m.voices[static_cast<std::size_t>(i)]);
    a.QuitSubSystem(SDL_INIT_AUDIO);
}

void PlayWave(const QString& path, int looping) {
    Settle();
    PlayWaveNow(path, looping);
}

void StopWave() {
    Settle();
    StopWaveNow();
}

void SetWaveVolume(int v) {
    Settle();
    SetWaveVolumeNow(v);
}

namespace {

void PlayWaveNow(const QString& path, int looping) {
    Mixer& m = State();
    Release(m, kMainChannel, m.main);
    m.mainFile = path;
    if (!m.open) return;  // no device: nothing plays
    m.mainVolume = SDL_MIX_MAXVOLUME;
    m.main = LoadClip(path);
    if (m.main.data == nullptr) return;
    m.mainLooping = looping != 0;
    SetVolume(m, kMainChannel, m.mainVolume);
    Play(m, kMainChannel, m.main, m.mainLooping);
}

void StopWaveNow() {
    // Stopped and rewound: the buffer stays, a later play starts from the top.
    Mixer& m = State();
    if (m.main.data == nullptr) return;
    const DeviceLock lock(m);
    m.channels[kMainChannel].playing = false;
    Rewind(m.channels[kMainChannel]);
}

void SetWaveVolumeNow(int v) {
    Mixer& m = State();
    if (m.main.data == nullptr) return;
    if (v < 0 || v > kFullVolume) return;
    m.mainVolume = MixerVolumeFromHundredthsDb(v - kFullVolume);
    SetVolume(m, kMainChannel, m.mainVolume);
}

}  // namespace

void PlayVoice(const QString& path, int slot) {
    if (slot < 0 || slot >= kVoiceSlots) return;
    Settle();
    Mixer& m = State();
    if (!m.open) return;
    const int channel = kFirstVoiceChannel + slot;
    Clip& clip = m.voices[static_cast<std::size_t>(slot)];
    Release(m, channel, clip);
    clip = LoadClip(path);
    if (clip.data == nullptr) return;
    SetVolume(m, channel, MixerVolumeFromHundredthsDb(kVoiceAttenuation));
    Play(m, channel, clip, false);
}

SoundStatus CurrentSoundStatus() {
    Settle();
    Mixer& m = State();
    SoundStatus s;
    s.deviceOpen = m.open;
    s.mainLoaded = m.main.data != nullptr;
    s.mainLooping = s.mainLoaded && m.mainLooping;
    s.mainVolume = m.mainVolume;
    s.mainFile = m.mainFile;
    if (!m.open) return s;
    const DeviceLock lock(m);
    s.mainPlaying = s.mainLoaded && m.channels[kMainChannel].playing;
    for (int i = 0; i < kVoiceSlots; ++i) {
        const auto idx = static_cast<std::size_t>(i);
        const Channel& c = m.channels[static_cast<std::size_t>(kFirstVoiceChannel + i)];
        s.voicePlaying[idx] = m.voices[idx].data != nullptr && c.playing;
        s.voiceVolume[idx] = c.volume;
    }
    return s;
}

}  // namespace qintar
