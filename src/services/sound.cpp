#include "services/sound.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <SDL.h>
#include <SDL_mixer.h>

#include <dlfcn.h>

#include <cmath>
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

// The audio libraries are loaded when sound starts, not with the program: SDL and its mixer bring dozens of
// libraries whose loading would hold up the start and the login.
struct AudioLibrary {
    bool loaded = false;
    decltype(&SDL_SetHint) SetHint = nullptr;
    decltype(&SDL_InitSubSystem) InitSubSystem = nullptr;
    decltype(&SDL_QuitSubSystem) QuitSubSystem = nullptr;
    decltype(&Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&Mix_LoadWAV) LoadWAV = nullptr;
    decltype(&Mix_LoadMUS) LoadMUS = nullptr;
    decltype(&Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&Mix_FreeMusic) FreeMusic = nullptr;
    decltype(&Mix_PlayChannel) PlayChannel = nullptr;
    decltype(&Mix_PlayMusic) PlayMusic = nullptr;
    decltype(&Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&Mix_HaltMusic) HaltMusic = nullptr;
    decltype(&Mix_Volume) Volume = nullptr;
    decltype(&Mix_VolumeMusic) VolumeMusic = nullptr;
    decltype(&Mix_Playing) Playing = nullptr;
    decltype(&Mix_PlayingMusic) PlayingMusic = nullptr;
};

// Loads the mixer (and SDL with it) by its library name, from the system's library path only; false when it or one
// of its functions is missing.
bool LoadAudioLibrary(AudioLibrary& a) {
    if (a.loaded) return true;
    void* mixer = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (mixer == nullptr) return false;
    bool ok = true;
    auto bind = [&](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(mixer, name));  // SDL's too, a dependency
        ok = ok && fn != nullptr;
    };
    bind(a.SetHint, "SDL_SetHint");
    bind(a.InitSubSystem, "SDL_InitSubSystem");
    bind(a.QuitSubSystem, "SDL_QuitSubSystem");
    bind(a.OpenAudio, "Mix_OpenAudio");
    bind(a.AllocateChannels, "Mix_AllocateChannels");
    bind(a.CloseAudio, "Mix_CloseAudio");
    bind(a.LoadWAV, "Mix_LoadWAV");
    bind(a.LoadMUS, "Mix_LoadMUS");
    bind(a.FreeChunk, "Mix_FreeChunk");
    bind(a.FreeMusic, "Mix_FreeMusic");
    bind(a.PlayChannel, "Mix_PlayChannel");
    bind(a.PlayMusic, "Mix_PlayMusic");
    bind(a.HaltChannel, "Mix_HaltChannel");
    bind(a.HaltMusic, "Mix_HaltMusic");
    bind(a.Volume, "Mix_Volume");
    bind(a.VolumeMusic, "Mix_VolumeMusic");
    bind(a.Playing, "Mix_Playing");
    bind(a.PlayingMusic, "Mix_PlayingMusic");
    a.loaded = ok;  // the library stays loaded either way: unloading it again is not safe
    return ok;
}

// The device and the buffers. Everything runs on the window thread, but for the start (StartSound), which runs on a
// thread of its own; every other call waits for it to end first.
struct Mixer {
    bool open = false;
    Mix_Chunk* mainChunk = nullptr;  // a sound played once
    Mix_Music* mainMusic = nullptr;  // the looping background
    int mainVolume = MIX_MAX_VOLUME;
    QString mainFile;  // the last file the main buffer was asked to play
    std::array<Mix_Chunk*, kVoiceSlots> voices{};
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

void ReleaseMain(Mixer& m) {
    const AudioLibrary& a = Audio();
    if (m.mainChunk != nullptr) {
        a.HaltChannel(kMainChannel);
        a.FreeChunk(m.mainChunk);
        m.mainChunk = nullptr;
    }
    if (m.mainMusic != nullptr) {
        a.HaltMusic();
        a.FreeMusic(m.mainMusic);
        m.mainMusic = nullptr;
    }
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
    // for a start of an effect sound that is still well within a table's pace.
    if (a.OpenAudio(22050, AUDIO_S16SYS, 2, 2048) != 0) {
        a.QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    a.AllocateChannels(kFirstVoiceChannel + kVoiceSlots);
    m.open = true;
    return true;
}

void PlayWaveNow(const QString& path, int looping);
void StopWaveNow();
void SetWaveVolumeNow(int v);

QByteArray FileName(const QString& path) { return QFile::encodeName(QDir::cleanPath(path)); }

}  // namespace

int MixerVolumeFromHundredthsDb(int hundredths) {
    if (hundredths >= 0) return MIX_MAX_VOLUME;
    const double gain = std::pow(10.0, hundredths / 2000.0);
    return static_cast<int>(std::lround(gain * MIX_MAX_VOLUME));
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
    ReleaseMain(m);
    for (auto& v : m.voices) {
        if (v != nullptr) a.FreeChunk(v);
        v = nullptr;
    }
    a.CloseAudio();
    a.QuitSubSystem(SDL_INIT_AUDIO);
    m.open = false;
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
    ReleaseMain(m);
    m.mainFile = path;
    if (!m.open) return;  // no device: nothing plays
    const AudioLibrary& a = Audio();
    const QByteArray file = FileName(path);
    m.mainVolume = MIX_MAX_VOLUME;
    if (looping != 0) {
        m.mainMusic = a.LoadMUS(file.constData());
        if (m.mainMusic == nullptr) return;
        a.VolumeMusic(m.mainVolume);
        if (a.PlayMusic(m.mainMusic, -1) != 0) ReleaseMain(m);
    } else {
        m.mainChunk = a.LoadWAV(file.constData());
        if (m.mainChunk == nullptr) return;
        a.Volume(kMainChannel, m.mainVolume);
        if (a.PlayChannel(kMainChannel, m.mainChunk, 0) < 0) ReleaseMain(m);
    }
}

void StopWaveNow() {
    Mixer& m = State();
    // Stopped and rewound: the buffer stays, a later play starts from the top.
    if (m.mainChunk != nullptr) Audio().HaltChannel(kMainChannel);
    if (m.mainMusic != nullptr) Audio().HaltMusic();
}

void SetWaveVolumeNow(int v) {
    Mixer& m = State();
    if (m.mainChunk == nullptr && m.mainMusic == nullptr) return;
    if (v < 0 || v > kFullVolume) return;
    m.mainVolume = MixerVolumeFromHundredthsDb(v - kFullVolume);
    if (m.mainChunk != nullptr) Audio().Volume(kMainChannel, m.mainVolume);
    if (m.mainMusic != nullptr) Audio().VolumeMusic(m.mainVolume);
}

}  // namespace

void PlayVoice(const QString& path, int slot) {
    if (slot < 0 || slot >= kVoiceSlots) return;
    Settle();
    Mixer& m = State();
    const AudioLibrary& a = Audio();
    const int channel = kFirstVoiceChannel + slot;
    auto& buffer = m.voices[static_cast<std::size_t>(slot)];
    if (buffer != nullptr) {
        a.HaltChannel(channel);
        a.FreeChunk(buffer);
        buffer = nullptr;
    }
    if (!m.open) return;
    buffer = a.LoadWAV(FileName(path).constData());
    if (buffer == nullptr) return;
    a.Volume(channel, MixerVolumeFromHundredthsDb(kVoiceAttenuation));
    a.PlayChannel(channel, buffer, 0);
}

SoundStatus CurrentSoundStatus() {
    Settle();
    const Mixer& m = State();
    const AudioLibrary& a = Audio();
    SoundStatus s;
    s.deviceOpen = m.open;
    s.mainLoaded = m.mainChunk != nullptr || m.mainMusic != nullptr;
    s.mainLooping = m.mainMusic != nullptr;
    s.mainVolume = m.mainVolume;
    s.mainFile = m.mainFile;
    if (!m.open) return s;
    s.mainPlaying =
        (m.mainChunk != nullptr && a.Playing(kMainChannel) != 0) || (m.mainMusic != nullptr && a.PlayingMusic() != 0);
    for (int i = 0; i < kVoiceSlots; ++i) {
        const auto idx = static_cast<std::size_t>(i);
        s.voicePlaying[idx] = m.voices[idx] != nullptr && a.Playing(kFirstVoiceChannel + i) != 0;
        s.voiceVolume[idx] = a.Volume(kFirstVoiceChannel + i, -1);
    }
    return s;
}

}  // namespace qintar
