// The sound service on SDL's dummy driver (plays in real time, silently), on
// its disk driver (what would be heard, as samples in a file) and with no
// device at all; and its mixing on buffers.
#include "services/sound.h"

#include "core/sound_volume.h"
#include "services/sound_mix.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace qintar {
namespace {

// A mono 16-bit wave file whose data chunk holds these bytes.
void WriteWaveBytes(const QString& path, std::string_view data, std::uint32_t rate) {
    const auto dataBytes = static_cast<std::uint32_t>(data.size());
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
    out.write(data.data(), dataBytes);
}

// A mono 16-bit wave file of these samples.
void WriteWave(const QString& path, const std::vector<std::int16_t>& pcm, std::uint32_t rate) {
    WriteWaveBytes(path, {reinterpret_cast<const char*>(pcm.data()), pcm.size() * 2}, rate);
}

// A mono 16-bit wave of a tone, `ms` long, at 22050 Hz: not the device's rate, so it is converted when it loads.
void WriteWave(const QString& path, int ms) {
    const std::uint32_t rate = 22050;
    std::vector<std::int16_t> pcm(rate * static_cast<std::uint32_t>(ms) / 1000);
    for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<std::int16_t>(8000 * std::sin(i * 0.1));
    WriteWave(path, pcm, rate);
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

// Whether SDL's audio thread runs in this process: it does while the device runs, and wakes for every buffer.
bool AudioThreadRunning() {
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name.rfind("SDLAudio", 0) == 0) return true;
    }
    return false;
}

// Noise-like samples, none near zero, so that a sound is found in what was heard by its samples alone.
std::vector<std::int16_t> Samples(std::size_t n, std::uint32_t seed) {
    std::vector<std::int16_t> pcm(n);
    for (auto& v : pcm) {
        seed = seed * 1664525u + 1013904223u;
        const int magnitude = 2000 + static_cast<int>((seed >> 8) % 20000);
        v = static_cast<std::int16_t>((seed & 1) != 0 ? magnitude : -magnitude);
    }
    return pcm;
}

class SoundTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString longWave = dir.filePath("long.wav");
    QString shortWave = dir.filePath("short.wav");
    QString missing = dir.filePath("missing.wav");
    SoundService sound{dir.path()};

    void SetUp() override {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        WriteWave(longWave, 3000);
        WriteWave(shortWave, 60);
        sound.Init();
        ASSERT_TRUE(sound.Switches().SoundDeviceOn);
    }
};

TEST(SoundVolumeTest, HundredthsOfDecibelToMixerScale) {
    const std::pair<int, int> cases[] = {{0, 128}, {100, 128}, {-800, 51}, {-2000, 13}, {-3000, 4}, {-10000, 0}};
    for (auto [db, volume] : cases) EXPECT_EQ(MixerVolumeFromHundredthsDb(db), volume) << db;
}

TEST(SoundPathsTest, FoldersBesideTheProgramFolder) {
    const SoundService sound{QStringLiteral("/opt/q/games/qintar")};
    EXPECT_EQ(sound.MusicLoopFile(), "/opt/q/games/common/music/majiang.wav");
    EXPECT_EQ(sound.PkSoundDir(), "/opt/q/games/common/pk/");
    EXPECT_EQ(sound.SoundDir(), "/opt/q/games/common/qintar/");
}

// Sounds playing together add up, each at its volume; where the sum leaves 16 bits it is held at the limit.
TEST(SoundMixTest, ChannelsAddUpAndClipAtTheLimits) {
    const std::vector<std::int16_t> loud = {30000, -30000, 20000, 1000};
    const std::vector<std::int16_t> half = {8000, -8000, -8000, 256};
    std::array<MixChannel, 2> channels{MixChannel{.samples = loud, .playing = true},
                                       MixChannel{.samples = half, .playing = true, .volume = 64}};
    std::vector<std::int16_t> out(6, 77);
    MixChannels(out, channels);
    EXPECT_EQ(out, (std::vector<std::int16_t>{32767, -32768, 16000, 1128, 0, 0}));
    EXPECT_FALSE(channels[0].playing);
    EXPECT_FALSE(channels[1].playing);
}

// The device pauses only after two buffers of silence have followed the last sound; a sound started as it is about
// to pause keeps it running, and one started while it pauses plays from its first sample once it runs again: the
// buffers the pausing device still asks for are silence and move nothing on.
TEST(SoundMixTest, DeckPausesAfterTheSilenceAndASoundStartedMeanwhilePlaysWhole) {
    const std::vector<std::int16_t> first = {1000, 2000, 3000};
    const std::vector<std::int16_t> second = {-5, 6, -7, 8, -9};
    MixDeck deck;
    std::vector<std::int16_t> out(4, 77);
    deck.Run();
    deck.Fill(out);
    EXPECT_FALSE(deck.MayPause()) << "one buffer of silence";
    deck.Fill(out);
    EXPECT_TRUE(deck.MayPause());

    deck.Channel(kFirstVoiceChannel + 2) = MixChannel{.samples = first, .playing = true};
    deck.Started();
    EXPECT_FALSE(deck.MayPause());
    deck.Fill(out);
    EXPECT_EQ(out, (std::vector<std::int16_t>{1000, 2000, 3000, 0}));
    deck.Fill(out);
    EXPECT_FALSE(deck.MayPause()) << "the sound's own buffer is no silence";
    deck.Fill(out);
    ASSERT_TRUE(deck.MayPause());

    deck.Pause();
    EXPECT_FALSE(deck.MustRun());
    deck.Channel(kMainChannel) = MixChannel{.samples = second, .playing = true, .volume = kMixMaxVolume};
    deck.Started();
    EXPECT_TRUE(deck.MustRun());
    out.assign(4, 77);
    deck.Fill(out);  // the pausing device's last buffer
    EXPECT_EQ(out, (std::vector<std::int16_t>(4, 0)));
    deck.Run();
    EXPECT_FALSE(deck.MustRun());
    deck.Fill(out);
    EXPECT_EQ(out, (std::vector<std::int16_t>{-5, 6, -7, 8}));
    deck.Fill(out);
    EXPECT_EQ(out, (std::vector<std::int16_t>{-9, 0, 0, 0}));
}

// What the device would play, read back from SDL's disk driver: its file holds every buffer the device was given,
// in the device's format (16-bit mono at 16 kHz, the files' own), a little faster than real time.
class HeardTest : public ::testing::Test {
protected:
    static constexpr std::uint32_t kRate = 16000;
    QTemporaryDir dir;
    QString output = dir.filePath("heard.raw");
    SoundService sound{dir.path()};

    void SetUp() override {
        SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
        SDL_setenv("SDL_DISKAUDIOFILE", QFile::encodeName(output).constData(), 1);
        SDL_setenv("SDL_DISKAUDIODELAY", "4", 1);  // ms per buffer of 128 ms
        sound.Init();
        ASSERT_TRUE(sound.Switches().SoundDeviceOn);
    }
    void TearDown() override {
        sound.Close();
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    QString Wave(const char* name, const std::vector<std::int16_t>& pcm) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        WriteWave(path, pcm, kRate);
        return path;
    }

    // A voice clip's sample as the mixer plays it, 8 dB down.
    static std::int16_t VoiceSample(std::int16_t v) {
        return static_cast<std::int16_t>(v * MixerVolumeFromHundredthsDb(-800) / kMixMaxVolume);
    }
    // The silence the device plays after the last sound before it pauses, at least: two buffers of 2048 samples.
    static constexpr std::ptrdiff_t kSilenceBeforePause = 2 * 2048;

    // What was heard once every sound has ended and the device has paused (closed: its file is then whole).
    std::vector<std::int16_t> HeardUntilPaused() {
        EXPECT_TRUE(WaitUntil([&] {
            const SoundStatus s = sound.Status();
            return !s.mainPlaying && std::none_of(s.voicePlaying.begin(), s.voicePlaying.end(), std::identity{}) &&
                   !s.deviceRunning && !AudioThreadRunning();
        })) << "the device did not pause";
        return Heard();
    }

    // A short clip played, then the pause after it: the device's thread has run (and taken SDL's name for it), and
    // must end once the clip's silence has been played out.
    void PlayAndWaitForThePause() {
        sound.PlayVoice(Wave("first.wav", Samples(500, 9)), 0);
        ASSERT_TRUE(WaitUntil([&] { return !sound.Status().voicePlaying[0]; }));
        ASSERT_TRUE(WaitUntil([] { return !AudioThreadRunning(); })) << "the device runs with nothing to play";
        ASSERT_TRUE(WaitUntil([&] { return !sound.Status().deviceRunning; }));
    }

    std::vector<std::int16_t> Heard() const {
        QFile file(output);
        if (!file.open(QIODevice::ReadOnly)) return {};
        const QByteArray bytes = file.readAll();
        std::vector<std::int16_t> pcm(static_cast<std::size_t>(bytes.size()) / 2);
        if (!pcm.empty()) std::memcpy(pcm.data(), bytes.constData(), pcm.size() * 2);
        return pcm;
    }

    // Waits until `found` finds where a sound begins in what was heard and `after` more samples were heard beyond
    // that point; the heard samples from there on, or none once a minute of sound went by without it.
    template <typename Find> std::vector<std::int16_t> HeardFrom(Find found, std::size_t after) const {
        std::vector<std::int16_t> from;
        WaitUntil([&] {
            const std::vector<std::int16_t> heard = Heard();
            if (heard.size() > 60 * kRate) return true;
            const auto at = found(heard);
            if (at == heard.end() || static_cast<std::size_t>(heard.end() - at) < after) return false;
            from.assign(at, heard.end());
            return true;
        });
        return from;
    }
};

// The main buffer plays its file as it is, at full volume, once: a new sound stops the loop playing before, which
// does not come back. The device pauses only after it has played silence after the sound.
TEST_F(HeardTest, MainBufferPlaysItsFileOnceAndStopsTheSoundBefore) {
    const std::vector<std::int16_t> loop = Samples(1500, 1);
    const std::vector<std::int16_t> effect = Samples(5000, 2);
    sound.PlayWave(Wave("loop.wav", loop), true);
    sound.SetWaveVolume(kFullWaveVolume);
    ASSERT_FALSE(
        HeardFrom([&](const auto& h) { return std::search(h.begin(), h.end(), loop.begin(), loop.end()); }, loop.size())
            .empty());
    sound.PlayWave(Wave("effect.wav", effect), false);
    sound.SetWaveVolume(kFullWaveVolume);
    const std::vector<std::int16_t> heard = HeardUntilPaused();
    const auto at = std::search(heard.begin(), heard.end(), effect.begin(), effect.end());
    ASSERT_NE(at, heard.end()) << "the effect was not heard as its file has it";
    const auto end = at + static_cast<std::ptrdiff_t>(effect.size());
    EXPECT_GE(heard.end() - end, kSilenceBeforePause);
    EXPECT_TRUE(std::all_of(end, heard.end(), [](std::int16_t v) { return v == 0; }));
}

// A voice clip plays 8 dB down (0.398 of its samples) beside nothing else, once.
TEST_F(HeardTest, VoicePlaysItsClipEightDecibelsDown) {
    const std::vector<std::int16_t> clip = Samples(4000, 3);
    sound.PlayVoice(Wave("voice.wav", clip), 2);
    const std::vector<std::int16_t> heard = HeardUntilPaused();
    const auto at = std::find_if(heard.begin(), heard.end(), [](std::int16_t v) { return v != 0; });
    ASSERT_GE(heard.end() - at, static_cast<std::ptrdiff_t>(clip.size())) << "the clip was not heard";
    for (std::size_t i = 0; i < clip.size(); ++i)
        ASSERT_EQ(at[static_cast<std::ptrdiff_t>(i)], VoiceSample(clip[i])) << "sample " << i;
    const auto end = at + static_cast<std::ptrdiff_t>(clip.size());
    EXPECT_GE(heard.end() - end, kSilenceBeforePause);
    EXPECT_TRUE(std::all_of(end, heard.end(), [](std::int16_t v) { return v == 0; }));
}

// With nothing to play the device pauses: its thread ends, so nothing of the client wakes for sound. The next sound
// runs it again and is heard from its first sample (SDL may give the device a buffer of silence while it opens it).
TEST_F(HeardTest, DevicePausesWhileNothingPlaysAndRunsAgainFromTheFirstSample) {
    PlayAndWaitForThePause();
    EXPECT_TRUE(sound.Status().deviceOpen);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QFile::remove(output);  // the device writes a new file each time it runs
        const std::vector<std::int16_t> clip = Samples(3000, 10 + static_cast<std::uint32_t>(round));
        sound.PlayVoice(Wave("voice.wav", clip), 1 + round);
        EXPECT_TRUE(sound.Status().voicePlaying[static_cast<std::size_t>(1 + round)]);
        const std::vector<std::int16_t> heard = HeardUntilPaused();
        const auto at = std::find_if(heard.begin(), heard.end(), [](std::int16_t v) { return v != 0; });
        ASSERT_GE(heard.end() - at, static_cast<std::ptrdiff_t>(clip.size())) << "the clip was not heard";
        EXPECT_LE(at - heard.begin(), 2048) << "more than one buffer of silence before the clip";
        for (std::size_t i = 0; i < clip.size(); ++i)
            ASSERT_EQ(at[static_cast<std::ptrdiff_t>(i)], VoiceSample(clip[i])) << "sample " << i;
        EXPECT_TRUE(std::all_of(at + static_cast<std::ptrdiff_t>(clip.size()), heard.end(),
                                [](std::int16_t v) { return v == 0; }));
    }
}

// Two sounds started one after the other while the device pauses, the second while the first runs it again: both
// are heard whole, each from its first sample.
TEST_F(HeardTest, ASecondSoundStartedAsTheDeviceRunsAgainIsHeardWhole) {
    PlayAndWaitForThePause();
    QFile::remove(output);
    std::vector<std::int16_t> effect = Samples(6000, 20), voice = Samples(2500, 21);
    for (auto* pcm : {&effect, &voice})  // quiet enough that the two never clip
        for (std::int16_t& v : *pcm) v = static_cast<std::int16_t>(v / 3);
    sound.PlayWave(Wave("effect.wav", effect), false);
    sound.PlayVoice(Wave("voice.wav", voice), 4);
    const std::vector<std::int16_t> heard = HeardUntilPaused();
    const auto first = std::find_if(heard.begin(), heard.end(), [](std::int16_t v) { return v != 0; });
    ASSERT_GE(heard.end() - first, static_cast<std::ptrdiff_t>(effect.size())) << "the first sound was not heard";
    // What is left of the first sound's samples is the second's, from wherever it began.
    std::vector<std::int16_t> rest(first, heard.end());
    for (std::size_t i = 0; i < effect.size(); ++i) rest[i] = static_cast<std::int16_t>(rest[i] - effect[i]);
    const auto at = std::find_if(rest.begin(), rest.end(), [](std::int16_t v) { return v != 0; });
    ASSERT_GE(rest.end() - at, static_cast<std::ptrdiff_t>(voice.size())) << "the second sound was not heard";
    for (std::size_t i = 0; i < voice.size(); ++i)
        ASSERT_EQ(at[static_cast<std::ptrdiff_t>(i)], VoiceSample(voice[i])) << "sample " << i;
    EXPECT_TRUE(
        std::all_of(at + static_cast<std::ptrdiff_t>(voice.size()), rest.end(), [](std::int16_t v) { return v == 0; }));
}

// A voice clip cut short, to one byte, to its header alone or to one byte of sound, in the device's format or in
// another, plays as silence: the clip played after them is the first sound heard.
TEST_F(HeardTest, AVoiceClipWithNoWholeSampleIsSilence) {
    const QString oneByte = dir.filePath(QStringLiteral("one.wav"));
    {
        QFile file(oneByte);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("R", 1);
    }
    sound.PlayVoice(oneByte, 0);
    EXPECT_FALSE(sound.Status().voicePlaying[0]);
    const std::pair<std::uint32_t, std::string_view> cuts[] = {
        {kRate, ""}, {kRate, "\x7f"}, {22050, ""}, {22050, "\x7f"}};
    int slot = 0;
    for (const auto& [rate, data] : cuts) {
        const QString path = dir.filePath(QStringLiteral("cut%1.wav").arg(slot));
        WriteWaveBytes(path, data, rate);
        sound.PlayVoice(path, slot);
        EXPECT_FALSE(sound.Status().voicePlaying[static_cast<std::size_t>(slot)]) << slot;
        ++slot;
    }
    const std::vector<std::int16_t> clip = Samples(3000, 5);
    sound.PlayVoice(Wave("after.wav", clip), slot);
    const std::vector<std::int16_t> heard =
        HeardFrom([](const auto& h) { return std::find_if(h.begin(), h.end(), [](std::int16_t v) { return v != 0; }); },
                  clip.size());
    ASSERT_FALSE(heard.empty()) << "nothing was heard";
    const double gain = std::pow(10.0, -800 / 2000.0);
    for (std::size_t i = 0; i < clip.size(); ++i)
        ASSERT_NEAR(heard[i], clip[i] * gain, 0.005 * std::abs(clip[i]) + 1) << "sample " << i;
    EXPECT_TRUE(sound.Switches().SoundDeviceOn);
}

// The background loop goes on from its start at its end, without a gap or a lost sample, across the device's
// buffers (the loop is not a whole number of them).
TEST_F(HeardTest, LoopGoesOnAcrossItsLoopPointWithoutAGap) {
    const std::vector<std::int16_t> loop = Samples(3000, 4);
    sound.PlayWave(Wave("loop.wav", loop), true);
    sound.SetWaveVolume(kFullWaveVolume);
    std::vector<std::int16_t> fourTimes;
    for (int i = 0; i < 4; ++i) fourTimes.insert(fourTimes.end(), loop.begin(), loop.end());
    const std::vector<std::int16_t> heard = HeardFrom(
        [&](const auto& h) { return std::search(h.begin(), h.end(), loop.begin(), loop.end()); }, fourTimes.size());
    ASSERT_FALSE(heard.empty()) << "the loop was not heard as its file has it";
    EXPECT_TRUE(std::equal(fourTimes.begin(), fourTimes.end(), heard.begin()));
}

TEST_F(SoundTest, EffectStopsTheLoopAndLoopComesBackOnlyWhenAsked) {
    sound.PlayWave(longWave, true);
    sound.SetWaveVolume(kFullWaveVolume);
    SoundStatus s = sound.Status();
    EXPECT_TRUE(s.mainPlaying);
    EXPECT_TRUE(s.mainLooping);

    sound.PlayWave(shortWave, false);
    s = sound.Status();
    EXPECT_TRUE(s.mainPlaying);
    EXPECT_FALSE(s.mainLooping);
    ASSERT_TRUE(WaitUntil([&] { return !sound.Status().mainPlaying; }));  // the loop does not come back by itself

    sound.PlayWave(longWave, true);
    EXPECT_TRUE(sound.Status().mainLooping);
    sound.StopWave();
    s = sound.Status();
    EXPECT_FALSE(s.mainPlaying);
    EXPECT_TRUE(s.mainLoaded);
}

TEST_F(SoundTest, MissingFileLeavesNothingPlayingAndTheDeviceOn) {
    sound.PlayWave(longWave, true);
    sound.PlayWave(missing, false);
    const SoundStatus s = sound.Status();
    EXPECT_FALSE(s.mainPlaying);
    EXPECT_FALSE(s.mainLoaded);
    EXPECT_TRUE(sound.Switches().SoundDeviceOn);
    sound.SetWaveVolume(kFullWaveVolume);  // no main buffer: nothing happens
    sound.StopWave();
    EXPECT_TRUE(sound.Switches().SoundDeviceOn);
}

TEST_F(SoundTest, VolumeRangeAndAttenuation) {
    sound.PlayWave(longWave, false);
    EXPECT_EQ(sound.Status().mainVolume, 128);  // a new sound starts at full volume
    sound.SetWaveVolume(0);
    EXPECT_EQ(sound.Status().mainVolume, 4);  // 30 dB down
    sound.SetWaveVolume(kFullWaveVolume + 1);
    sound.SetWaveVolume(-1);
    EXPECT_EQ(sound.Status().mainVolume, 4);
    sound.SetWaveVolume(kFullWaveVolume);
    EXPECT_EQ(sound.Status().mainVolume, 128);
}

TEST_F(SoundTest, VoiceSlotsAreIndependent) {
    sound.PlayWave(longWave, true);
    sound.PlayVoice(longWave, 3);
    sound.PlayVoice(longWave, 4);
    SoundStatus s = sound.Status();
    EXPECT_TRUE(s.voicePlaying[3]);
    EXPECT_TRUE(s.voicePlaying[4]);
    EXPECT_TRUE(s.mainPlaying);
    EXPECT_EQ(s.voiceVolume[3], 51);  // 8 dB down

    sound.PlayVoice(shortWave, 3);  // cuts the long clip of slot 3 only
    ASSERT_TRUE(WaitUntil([&] { return !sound.Status().voicePlaying[3]; }));
    s = sound.Status();
    EXPECT_FALSE(s.voicePlaying[3]);
    EXPECT_TRUE(s.voicePlaying[4]);
    EXPECT_TRUE(s.mainPlaying);

    sound.PlayVoice(longWave, 5);
    sound.PlayVoice(longWave, -1);
    s = sound.Status();
    EXPECT_FALSE(s.voicePlaying[0]);
    sound.PlayVoice(missing, 4);  // the old clip is released, nothing new plays
    EXPECT_FALSE(sound.Status().voicePlaying[4]);
    sound.PlayVoice(shortWave, 3);  // the slot's clip again, from its start
    EXPECT_TRUE(sound.Status().voicePlaying[3]);
    EXPECT_TRUE(sound.Switches().SoundDeviceOn);
}

// Every sound the client names is installed beside the program and plays.
TEST_F(SoundTest, InstalledSoundsAllPlay) {
    sound.InitPaths(QStringLiteral(QINTAR_TEST_PROGRAM_DIR));
    QStringList files;
    // The background loop, and the countdown warning the session names beside the program.
    files << sound.MusicLoopFile() << QStringLiteral(QINTAR_TEST_PROGRAM_DIR "/../common/music/tishi.wav");
    for (const char* name : {"sys010", "sys020", "sys030", "sys070", "sys080", "sys110"})
        files << sound.PkSoundDir() + name + ".wav";
    for (const char* name : {"win", "lose", "liangjian", "dengji", "fan", "ti"})
        files << sound.SoundDir() + name + ".wav";
    for (const char* code : {"10", "20", "30", "40", "50"}) {
        for (const char* sexKind : {"02", "13"}) files << sound.SoundDir() + "v27" + code + sexKind + "a0.wav";
    }
    for (const QString& file : files) {
        sound.PlayWave(file, false);
        EXPECT_TRUE(sound.Status().mainPlaying) << file.toStdString();
    }
    sound.PlayWave(sound.MusicLoopFile(), true);
    EXPECT_TRUE(sound.Status().mainLooping);
    sound.StopWave();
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
    QDir(dir.path()).mkpath(QStringLiteral("common/music"));
    WriteWave(dir.filePath(QStringLiteral("common/music/majiang.wav")), 2000);
    for (const char* driver : {"dummy", "no-such-driver"}) {
        SCOPED_TRACE(driver);
        SDL_setenv("SDL_AUDIODRIVER", driver, 1);
        SoundService sound{dir.filePath(QStringLiteral("program"))};
        sound.Start();
        const SoundStatus s = sound.Status();
        const bool device = std::string(driver) == "dummy";
        EXPECT_EQ(sound.Switches().SoundDeviceOn, device);
        EXPECT_EQ(s.deviceOpen, device);
        EXPECT_EQ(s.mainLooping, device);
        EXPECT_EQ(s.mainPlaying, device);
        EXPECT_EQ(s.mainVolume, 128);
        sound.PlayVoice(sound.MusicLoopFile(), 1);  // and plays on as before
        EXPECT_EQ(sound.Status().voicePlaying[1], device);
    }
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST(SoundNoDeviceTest, RunsSilently) {
    QTemporaryDir dir;
    const QString wave = dir.filePath("w.wav");
    WriteWave(wave, 200);
    SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SoundService sound{dir.path()};
    sound.Init();
    EXPECT_FALSE(sound.Switches().SoundDeviceOn);
    sound.PlayWave(wave, true);
    sound.SetWaveVolume(kFullWaveVolume);
    sound.PlayVoice(wave, 0);
    sound.StopWave();
    const SoundStatus s = sound.Status();
    EXPECT_FALSE(s.deviceOpen);
    EXPECT_FALSE(s.mainLoaded);
    EXPECT_FALSE(s.voicePlaying[0]);
    sound.Close();
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
}  // namespace qintar
