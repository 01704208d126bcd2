// The sound service on SDL's dummy driver (plays in real time, silently) and
// with no device at all.
#include "services/sound.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace qintar {
namespace {

// A mono 16-bit wave of a tone, `ms` long.
void WriteWave(const QString& path, int ms) {
    const std::uint32_t rate = 22050;
    const std::uint32_t samples = rate * static_cast<std::uint32_t>(ms) / 1000;
    std::vector<std::int16_t> pcm(samples);
    for (std::uint32_t i = 0; i < samples; ++i) pcm[i] = static_cast<std::int16_t>(8000 * std::sin(i * 0.1));
    const std::uint32_t dataBytes = samples * 2;
    std::ofstream out(path.toStdString(), std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    out.write(reinterpret_cast<const char*>(pcm.data()), dataBytes);
}

// Polls until `done` holds; the cap only ends a broken test.
template <typename Pred> bool WaitUntil(Pred done) {
    const auto cap = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (!done()) {
        if (std::chrono::steady_clock::now() > cap) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class SoundTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString longWave = dir.filePath("long.wav");
    QString shortWave = dir.filePath("short.wav");
    QString missing = dir.filePath("missing.wav");
    SoundSwitchState switches;

    void SetUp() override {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        WriteWave(longWave, 3000);
        WriteWave(shortWave, 60);
        InitSound(switches);
        ASSERT_TRUE(switches.SoundDeviceOn);
    }
    void TearDown() override { CloseSound(); }
};

TEST(SoundVolumeTest, HundredthsOfDecibelToMixerScale) {
    const std::pair<int, int> cases[] = {{0, 128}, {100, 128}, {-800, 51}, {-2000, 13}, {-3000, 4}, {-10000, 0}};
    for (auto [db, volume] : cases) EXPECT_EQ(MixerVolumeFromHundredthsDb(db), volume) << db;
}

TEST(SoundPathsTest, FoldersBesideTheProgramFolder) {
    InitSoundPaths("/opt/q/games/qintar");
    EXPECT_EQ(MusicLoopFile, "/opt/q/games/common/music/majiang.wav");
    EXPECT_EQ(PkSoundDir, "/opt/q/games/common/pk/");
    EXPECT_EQ(SoundDir, "/opt/q/games/common/qintar/");
}

TEST_F(SoundTest, EffectStopsTheLoopAndLoopComesBackOnlyWhenAsked) {
    PlayWave(longWave, 1);
    SetWaveVolume(3000);
    SoundStatus s = CurrentSoundStatus();
    EXPECT_TRUE(s.mainPlaying);
    EXPECT_TRUE(s.mainLooping);

    PlayWave(shortWave, 0);
    s = CurrentSoundStatus();
    EXPECT_TRUE(s.mainPlaying);
    EXPECT_FALSE(s.mainLooping);
    ASSERT_TRUE(WaitUntil([] { return !CurrentSoundStatus().mainPlaying; }));  // the loop does not come back by itself

    PlayWave(longWave, 1);
    EXPECT_TRUE(CurrentSoundStatus().mainLooping);
    StopWave();
    s = CurrentSoundStatus();
    EXPECT_FALSE(s.mainPlaying);
    EXPECT_TRUE(s.mainLoaded);
}

TEST_F(SoundTest, MissingFileLeavesNothingPlayingAndTheDeviceOn) {
    PlayWave(longWave, 1);
    PlayWave(missing, 0);
    const SoundStatus s = CurrentSoundStatus();
    EXPECT_FALSE(s.mainPlaying);
    EXPECT_FALSE(s.mainLoaded);
    EXPECT_TRUE(switches.SoundDeviceOn);
    SetWaveVolume(3000);  // no main buffer: nothing happens
    StopWave();
    EXPECT_TRUE(switches.SoundDeviceOn);
}

TEST_F(SoundTest, VolumeRangeAndAttenuation) {
    PlayWave(longWave, 0);
    EXPECT_EQ(CurrentSoundStatus().mainVolume, 128);  // a new sound starts at full volume
    SetWaveVolume(0);
    EXPECT_EQ(CurrentSoundStatus().mainVolume, 4);  // 30 dB down
    SetWaveVolume(3001);
    SetWaveVolume(-1);
    EXPECT_EQ(CurrentSoundStatus().mainVolume, 4);
    SetWaveVolume(3000);
    EXPECT_EQ(CurrentSoundStatus().mainVolume, 128);
}

TEST_F(SoundTest, VoiceSlotsAreIndependent) {
    PlayWave(longWave, 1);
    PlayVoice(longWave, 3);
    PlayVoice(longWave, 4);
    SoundStatus s = CurrentSoundStatus();
    EXPECT_TRUE(s.voicePlaying[3]);
    EXPECT_TRUE(s.voicePlaying[4]);
    EXPECT_TRUE(s.mainPlaying);
    EXPECT_EQ(s.voiceVolume[3], 51);  // 8 dB down

    PlayVoice(shortWave, 3);  // cuts the long clip of slot 3 only
    ASSERT_TRUE(WaitUntil([] { return !CurrentSoundStatus().voicePlaying[3]; }));
    s = CurrentSoundStatus();
    EXPECT_FALSE(s.voicePlaying[3]);
    EXPECT_TRUE(s.voicePlaying[4]);
    EXPECT_TRUE(s.mainPlaying);

    PlayVoice(longWave, 5);
    PlayVoice(longWave, -1);
    s = CurrentSoundStatus();
    EXPECT_FALSE(s.voicePlaying[0]);
    PlayVoice(missing, 4);  // the old clip is released, nothing new plays
    EXPECT_FALSE(CurrentSoundStatus().voicePlaying[4]);
    EXPECT_TRUE(switches.SoundDeviceOn);
}

// Every sound the client names is installed beside the program and plays.
TEST_F(SoundTest, InstalledSoundsAllPlay) {
    InitSoundPaths(QStringLiteral(QINTAR_TEST_PROGRAM_DIR));
    QStringList files;
    // The background loop, and the countdown warning the session names beside the program.
    files << MusicLoopFile << QStringLiteral(QINTAR_TEST_PROGRAM_DIR "/../common/music/tishi.wav");
    for (const char* name : {"sys010", "sys020", "sys030", "sys070", "sys080", "sys110"})
        files << PkSoundDir + name + ".wav";
    for (const char* name : {"win", "lose", "liangjian", "dengji", "fan", "ti"}) files << SoundDir + name + ".wav";
    for (const char* code : {"10", "20", "30", "40", "50"}) {
        for (const char* sexKind : {"02", "13"}) files << SoundDir + "v27" + code + sexKind + "a0.wav";
    }
    for (const QString& file : files) {
        PlayWave(file, 0);
        EXPECT_TRUE(CurrentSoundStatus().mainPlaying) << file.toStdString();
    }
    PlayWave(MusicLoopFile, 1);
    EXPECT_TRUE(CurrentSoundStatus().mainLooping);
    StopWave();
    // Wave files only: no codec library for a format the client never plays (MIDI, tracker modules, Ogg and Opus
    // files) was loaded to play them. (The sound server's client library SDL links brings a few decoders of its own.)
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    for (const char* codec : {"libSDL2_mixer", "libfluidsynth", "libmodplug", "libvorbisfile", "libopusfile"})
        EXPECT_FALSE(mapped.contains(codec)) << codec;
}

// The table's start: the device opened and the loop started off the window thread; the next call sees the outcome.
TEST(SoundStartTest, StartsTheLoopOrFindsNoDevice) {
    QTemporaryDir dir;
    const QString wave = dir.filePath("loop.wav");
    WriteWave(wave, 2000);
    for (const char* driver : {"dummy", "no-such-driver"}) {
        SCOPED_TRACE(driver);
        SDL_setenv("SDL_AUDIODRIVER", driver, 1);
        SoundSwitchState switches;
        StartSound(wave, switches);
        const SoundStatus s = CurrentSoundStatus();
        const bool device = std::string(driver) == "dummy";
        EXPECT_EQ(switches.SoundDeviceOn, device);
        EXPECT_EQ(s.deviceOpen, device);
        EXPECT_EQ(s.mainLooping, device);
        EXPECT_EQ(s.mainPlaying, device);
        EXPECT_EQ(s.mainVolume, 128);
        PlayVoice(wave, 1);  // and plays on as before
        EXPECT_EQ(CurrentSoundStatus().voicePlaying[1], device);
        CloseSound();
    }
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST(SoundNoDeviceTest, RunsSilently) {
    QTemporaryDir dir;
    const QString wave = dir.filePath("w.wav");
    WriteWave(wave, 200);
    SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SoundSwitchState switches;
    InitSound(switches);
    EXPECT_FALSE(switches.SoundDeviceOn);
    PlayWave(wave, 1);
    SetWaveVolume(3000);
    PlayVoice(wave, 0);
    StopWave();
    const SoundStatus s = CurrentSoundStatus();
    EXPECT_FALSE(s.deviceOpen);
    EXPECT_FALSE(s.mainLoaded);
    EXPECT_FALSE(s.voicePlaying[0]);
    CloseSound();
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
}  // namespace qintar
