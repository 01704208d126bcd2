#include "services/sound.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

namespace qintar {

bool MusicOn = true;
bool SoundOn = true;
bool SoundDeviceOn = true;

std::array<QString, 101> SoundFiles;
QString PkSoundDir;
QString SoundDir;

namespace {

constexpr int kMainChannel = 0;
constexpr int kFirstVoiceChannel = 1;
constexpr int kVoiceSlots = 5;
constexpr int kFullVolume = 3000;
constexpr int kVoiceAttenuation = -800;

// The device and the buffers. Everything runs on the window thread.
struct Mixer {
    bool open = false;
    Mix_Chunk* mainChunk = nullptr;  // a sound played once
    Mix_Music* mainMusic = nullptr;  // the looping background
    int mainVolume = MIX_MAX_VOLUME;
    QString mainFile;  // the last file the main buffer was asked to play
    std::array<Mix_Chunk*, kVoiceSlots> voices{};
};

Mixer& State() {
    static Mixer mixer;
    return mixer;
}

void ReleaseMain(Mixer& m) {
    if (m.mainChunk != nullptr) {
        Mix_HaltChannel(kMainChannel);
        Mix_FreeChunk(m.mainChunk);
        m.mainChunk = nullptr;
    }
    if (m.mainMusic != nullptr) {
        Mix_HaltMusic();
        Mix_FreeMusic(m.mainMusic);
        m.mainMusic = nullptr;
    }
}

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
    const QString music = common + QStringLiteral("/music/");
    static const char* const kMusicFiles[] = {"majiang.wav", "dapai.wav", "qupai.wav",
                                              "xipai.wav",   "zhise.wav", "tishi.wav"};
    for (int i = 0; i < 6; ++i) SoundFiles[static_cast<std::size_t>(i + 1)] = music + QLatin1String(kMusicFiles[i]);
    PkSoundDir = common + QStringLiteral("/pk/");
    SoundDir = common + QStringLiteral("/qintar/");
}

void InitSound() {
    Mixer& m = State();
    if (m.open) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SoundDeviceOn = false;
        return;
    }
    if (Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SoundDeviceOn = false;
        return;
    }
    Mix_AllocateChannels(kFirstVoiceChannel + kVoiceSlots);
    m.open = true;
}

void CloseSound() {
    Mixer& m = State();
    if (!m.open) return;
    ReleaseMain(m);
    for (auto& v : m.voices) {
        if (v != nullptr) Mix_FreeChunk(v);
        v = nullptr;
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m.open = false;
}

void PlayWave(const QString& path, int looping) {
    Mixer& m = State();
    ReleaseMain(m);
    m.mainFile = path;
    if (!m.open) return;  // no device: nothing plays
    const QByteArray file = FileName(path);
    m.mainVolume = MIX_MAX_VOLUME;
    if (looping != 0) {
        m.mainMusic = Mix_LoadMUS(file.constData());
        if (m.mainMusic == nullptr) return;
        Mix_VolumeMusic(m.mainVolume);
        if (Mix_PlayMusic(m.mainMusic, -1) != 0) ReleaseMain(m);
    } else {
        m.mainChunk = Mix_LoadWAV(file.constData());
        if (m.mainChunk == nullptr) return;
        Mix_Volume(kMainChannel, m.mainVolume);
        if (Mix_PlayChannel(kMainChannel, m.mainChunk, 0) < 0) ReleaseMain(m);
    }
}

void StopWave() {
    Mixer& m = State();
    // Stopped and rewound: the buffer stays, a later play starts from the top.
    if (m.mainChunk != nullptr) Mix_HaltChannel(kMainChannel);
    if (m.mainMusic != nullptr) Mix_HaltMusic();
}

void SetWaveVolume(int v) {
    Mixer& m = State();
    if (m.mainChunk == nullptr && m.mainMusic == nullptr) return;
    if (v < 0 || v > kFullVolume) return;
    m.mainVolume = MixerVolumeFromHundredthsDb(v - kFullVolume);
    if (m.mainChunk != nullptr) Mix_Volume(kMainChannel, m.mainVolume);
    if (m.mainMusic != nullptr) Mix_VolumeMusic(m.mainVolume);
}

void PlayVoice(const QString& path, int slot) {
    if (slot < 0 || slot >= kVoiceSlots) return;
    Mixer& m = State();
    const int channel = kFirstVoiceChannel + slot;
    auto& buffer = m.voices[static_cast<std::size_t>(slot)];
    if (buffer != nullptr) {
        Mix_HaltChannel(channel);
        Mix_FreeChunk(buffer);
        buffer = nullptr;
    }
    if (!m.open) return;
    buffer = Mix_LoadWAV(FileName(path).constData());
    if (buffer == nullptr) return;
    Mix_Volume(channel, MixerVolumeFromHundredthsDb(kVoiceAttenuation));
    Mix_PlayChannel(channel, buffer, 0);
}

void StopMusic() {}

SoundStatus CurrentSoundStatus() {
    const Mixer& m = State();
    SoundStatus s;
    s.deviceOpen = m.open;
    s.mainLoaded = m.mainChunk != nullptr || m.mainMusic != nullptr;
    s.mainLooping = m.mainMusic != nullptr;
    s.mainVolume = m.mainVolume;
    s.mainFile = m.mainFile;
    if (!m.open) return s;
    s.mainPlaying = (m.mainChunk != nullptr && Mix_Playing(kMainChannel) != 0) ||
                    (m.mainMusic != nullptr && Mix_PlayingMusic() != 0);
    for (int i = 0; i < kVoiceSlots; ++i) {
        const auto idx = static_cast<std::size_t>(i);
        s.voicePlaying[idx] = m.voices[idx] != nullptr && Mix_Playing(kFirstVoiceChannel + i) != 0;
        s.voiceVolume[idx] = Mix_Volume(kFirstVoiceChannel + i, -1);
    }
    return s;
}

}  // namespace qintar
