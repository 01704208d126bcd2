// The audio thread's work for the background loop and five voice clips at once, and the start of a voice clip on the
// window thread. Two sides, paired:
// - before: each sound kept as its file has it (16 kHz mono) and converted to a device of 22.05 kHz stereo on every
//   buffer, one SDL audio stream per sound, then mixed by SDL; a voice clip read from disk and given a converter at
//   every play. This is the service as it was, its buffer filling copied here.
// - after: the device in the files' own format, the sounds summed by the service's mixing (MixChannels); a seated
//   player's clip kept loaded.
// The sounds are the program's own: the background loop and five of the voice clips.
//
// The audio thread is measured as it runs: the device opened by SDL (its dummy driver, which asks for a buffer every
// 128 ms of sound as a sound card does, so SDL's own thread, its waking and its locking count) and the sounds kept
// playing for a few seconds; the figure is the processor time of SDL's audio thread over that time, a share of one
// core. Before and after run in turn, --thread_pairs times (default 7) for --thread_seconds each (default 3); after
// is the sound service itself. Then Google Benchmark times the buffer filling alone, one second of sound filled
// in buffers of 2048 frames as fast as it goes: what the mixing function costs, without the thread; "after, device
// at 22.05 kHz stereo" adds the one conversion SDL makes of the mixed stream where the hardware will not take 16 kHz
// mono.
// Last, with nothing to play: the processor time of the whole process over a few seconds, the device as the service
// kept it (opened once and left running, its thread filling silence every 128 ms) and the sound service itself (the
// device paused once the silence after its last sound has been played out), in turn, --idle_pairs times (default 5).
#include "services/sound.h"
#include "services/sound_mix.h"

#include "bench_ratios.h"

#include <QFile>
#include <QString>

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace {

using qintar::MixChannel;

const std::string kCommon = QINTAR_PROGRAM_DIR "/../common/";
const std::string kLoop = kCommon + "music/majiang.wav";
const std::array<std::string, 5> kVoices = {kCommon + "qintar/v271002a0.wav", kCommon + "qintar/v272013a0.wav",
                                            kCommon + "qintar/v273002a0.wav", kCommon + "qintar/v274013a0.wav",
                                            kCommon + "qintar/v275002a0.wav"};
constexpr int kBufferFrames = 2048;
constexpr int kFileRate = 16000;
constexpr int kOldRate = 22050;

struct Wave {
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    explicit Wave(const std::string& path) {
        if (SDL_LoadWAV(path.c_str(), &spec, &data, &length) == nullptr) {
            std::fprintf(stderr, "sound_bench: cannot read %s\n", path.c_str());
            std::exit(1);
        }
    }
    ~Wave() { SDL_FreeWAV(data); }
    Wave(const Wave&) = delete;
    Wave& operator=(const Wave&) = delete;
};

// ---- before: the buffer filling of the service as it was, on the same sounds.
struct OldChannel {
    const Uint8* data = nullptr;
    Uint32 length = 0;
    Uint32 position = 0;
    SDL_AudioStream* converter = nullptr;
    bool looping = false;
    bool playing = false;
    bool flushed = false;
    int volume = SDL_MIX_MAXVOLUME;
};

bool Feed(OldChannel& c) {
    constexpr Uint32 kPiece = 4096;
    if (c.position >= c.length && c.looping) c.position = 0;
    if (c.position < c.length) {
        const Uint32 n = std::min(kPiece, c.length - c.position);
        if (SDL_AudioStreamPut(c.converter, c.data + c.position, static_cast<int>(n)) != 0) return false;
        c.position += n;
        return true;
    }
    if (c.flushed) return false;
    c.flushed = true;
    return SDL_AudioStreamFlush(c.converter) == 0;
}

void OldFill(std::span<OldChannel> channels, Uint8* stream, int len) {
    std::memset(stream, 0, static_cast<std::size_t>(len));
    std::array<Uint8, 8192> converted;
    for (OldChannel& c : channels) {
        int done = 0;
        while (c.playing && done < len) {
            if (SDL_AudioStreamAvailable(c.converter) <= 0 && !Feed(c)) {
                c.playing = false;
                break;
            }
            const int want = std::min(len - done, static_cast<int>(converted.size()));
            const int got = SDL_AudioStreamGet(c.converter, converted.data(), want);
            if (got < 0) {
                c.playing = false;
                break;
            }
            if (got == 0) continue;
            SDL_MixAudioFormat(stream + done, converted.data(), AUDIO_S16SYS, static_cast<Uint32>(got), c.volume);
            done += got;
        }
    }
}

SDL_AudioStream* OldConverter(const Wave& w) {
    return SDL_NewAudioStream(w.spec.format, w.spec.channels, w.spec.freq, AUDIO_S16SYS, 2, kOldRate);
}

// The old service's channel table: the background loop and the five voices, each with its converter.
struct OldTable {
    Wave loop{kLoop};
    std::vector<std::unique_ptr<Wave>> voices;
    OldTable() {
        for (const std::string& v : kVoices) voices.push_back(std::make_unique<Wave>(v));
    }
    std::array<OldChannel, 6> Channels() const {
        std::array<OldChannel, 6> channels{};
        channels[0] = {loop.data, loop.length, 0, OldConverter(loop), true, true, false, SDL_MIX_MAXVOLUME};
        for (std::size_t i = 0; i < voices.size(); ++i)
            channels[i + 1] = {voices[i]->data, voices[i]->length, 0, OldConverter(*voices[i]), false, true, false, 51};
        return channels;
    }
};

void BM_Before(benchmark::State& state) {
    const OldTable old;
    std::array<OldChannel, 6> channels = old.Channels();
    std::vector<Uint8> buffer(kBufferFrames * 2 * sizeof(std::int16_t));
    for (auto _ : state) {
        for (int frames = 0; frames < kOldRate; frames += kBufferFrames) {
            for (OldChannel& c : channels) {  // a voice that ended is spoken again, from its start
                if (c.playing) continue;
                c.position = 0;
                c.flushed = false;
                SDL_AudioStreamClear(c.converter);
                c.playing = true;
            }
            OldFill(channels, buffer.data(), static_cast<int>(buffer.size()));
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    for (OldChannel& c : channels) SDL_FreeAudioStream(c.converter);
}

// ---- after: the service's mixing in the files' format.
std::vector<std::int16_t> Samples(const Wave& w) {
    std::vector<std::int16_t> pcm(w.length / sizeof(std::int16_t));
    std::memcpy(pcm.data(), w.data, pcm.size() * sizeof(std::int16_t));
    return pcm;
}

// deviceConverts: SDL converts the mixed stream for a device of 22.05 kHz stereo.
void BM_After(benchmark::State& state, bool deviceConverts) {
    const Wave loopFile(kLoop);
    const std::vector<std::int16_t> loop = Samples(loopFile);
    std::vector<std::vector<std::int16_t>> voices;
    for (const std::string& v : kVoices) voices.push_back(Samples(Wave(v)));
    std::array<MixChannel, 6> channels{};
    channels[0] = MixChannel{.samples = loop, .looping = true, .playing = true};
    for (std::size_t i = 0; i < voices.size(); ++i)
        channels[i + 1] = MixChannel{.samples = voices[i], .playing = true, .volume = 51};
    SDL_AudioStream* device =
        deviceConverts ? SDL_NewAudioStream(AUDIO_S16SYS, 1, kFileRate, AUDIO_S16SYS, 2, kOldRate) : nullptr;
    std::vector<std::int16_t> buffer(kBufferFrames);
    std::vector<Uint8> converted(kBufferFrames * 4 * sizeof(std::int16_t));
    for (auto _ : state) {
        for (int frames = 0; frames < kFileRate; frames += kBufferFrames) {
            for (MixChannel& c : channels) {
                if (c.playing) continue;
                c.position = 0;
                c.playing = true;
            }
            qintar::MixChannels(buffer, channels);
            if (device != nullptr) {
                SDL_AudioStreamPut(device, buffer.data(), static_cast<int>(buffer.size() * sizeof(std::int16_t)));
                while (SDL_AudioStreamGet(device, converted.data(), static_cast<int>(converted.size())) > 0) {
                }
            }
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    if (device != nullptr) SDL_FreeAudioStream(device);
}

// ---- a voice clip's start, on the window thread.
void BM_VoiceStartBefore(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        SDL_RWops* source = SDL_RWFromFile(kVoices[i++ % kVoices.size()].c_str(), "rb");
        SDL_AudioSpec spec{};
        Uint8* data = nullptr;
        Uint32 length = 0;
        SDL_LoadWAV_RW(source, 1, &spec, &data, &length);
        SDL_AudioStream* converter =
            SDL_NewAudioStream(spec.format, spec.channels, spec.freq, AUDIO_S16SYS, 2, kOldRate);
        benchmark::DoNotOptimize(converter);
        SDL_FreeAudioStream(converter);
        SDL_FreeWAV(data);
    }
}

void BM_VoiceStartAfter(benchmark::State& state) {
    qintar::SoundService sound{QStringLiteral(QINTAR_PROGRAM_DIR)};
    sound.Init();
    for (std::size_t slot = 0; slot < kVoices.size(); ++slot)
        sound.PlayVoice(QString::fromStdString(kVoices[slot]), static_cast<int>(slot));
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t slot = i++ % kVoices.size();
        sound.PlayVoice(QString::fromStdString(kVoices[slot]), static_cast<int>(slot));
    }
}

// ---- the audio thread as it runs.

// Processor time of SDL's audio thread so far, in nanoseconds; -1 while there is none.
double AudioThreadNs() {
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name.rfind("SDLAudio", 0) != 0) continue;
        std::ifstream stat(task.path() / "schedstat");
        double ns = -1;
        stat >> ns;  // the first field: time on a processor
        return ns;
    }
    return -1;
}

// The share of one core SDL's audio thread takes over seconds of sound, in percent; keepPlaying runs on this thread
// every 20 ms to start again the voices that ended.
template <typename KeepPlaying> double MeasureAudioThread(double seconds, KeepPlaying keepPlaying) {
    using Clock = std::chrono::steady_clock;
    auto runFor = [&](double s) {
        const auto end = Clock::now() + std::chrono::duration<double>(s);
        while (Clock::now() < end) {
            keepPlaying();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    };
    runFor(0.5);  // the device's first buffers and the thread's start are not counted
    const double cpu0 = AudioThreadNs();
    const auto t0 = Clock::now();
    runFor(seconds);
    const double cpu1 = AudioThreadNs();
    const double elapsed = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    if (cpu0 < 0 || cpu1 < 0) return -1;
    return (cpu1 - cpu0) / elapsed * 100;
}

// Before: the service as it was, its device at 22.05 kHz stereo filled by OldFill; voices started again from the
// window thread as its PlayVoice did.
double ThreadBefore(double seconds) {
    const OldTable old;
    std::array<OldChannel, 6> channels = old.Channels();
    SDL_AudioSpec want{};
    want.freq = kOldRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kBufferFrames;
    want.callback = [](void* userdata, Uint8* stream, int len) {
        OldFill(*static_cast<std::array<OldChannel, 6>*>(userdata), stream, len);
    };
    want.userdata = &channels;
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    double share = -1;
    if (device != 0) {
        SDL_PauseAudioDevice(device, 0);
        share = MeasureAudioThread(seconds, [&] {
            SDL_LockAudioDevice(device);
            for (OldChannel& c : channels) {
                if (c.playing) continue;
                c.position = 0;
                c.flushed = false;
                SDL_AudioStreamClear(c.converter);
                c.playing = true;
            }
            SDL_UnlockAudioDevice(device);
        });
        SDL_CloseAudioDevice(device);
    }
    for (OldChannel& c : channels) SDL_FreeAudioStream(c.converter);
    return share;
}

// After: the sound service itself, the background loop on its main buffer and a voice in every slot.
double ThreadAfter(double seconds) {
    qintar::SoundService sound{QStringLiteral(QINTAR_PROGRAM_DIR)};
    sound.Init();
    sound.PlayWave(QString::fromStdString(kLoop), true);
    const double share = MeasureAudioThread(seconds, [&] {
        const qintar::SoundStatus status = sound.Status();
        for (std::size_t slot = 0; slot < kVoices.size(); ++slot)
            if (!status.voicePlaying[slot])
                sound.PlayVoice(QString::fromStdString(kVoices[slot]), static_cast<int>(slot));
    });
    sound.Close();
    return share;
}

// ---- nothing to play.

// Processor time of this whole process so far, in nanoseconds: every thread's, those that ended included.
double ProcessNs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e9 + t.tv_nsec;
}

// The share of one core the process takes over seconds in which this thread only sleeps, in percent.
double MeasureProcess(double seconds) {
    const double cpu0 = ProcessNs();
    const auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double cpu1 = ProcessNs();
    const double elapsed = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    return (cpu1 - cpu0) / elapsed * 100;
}

// Before: the device as the service kept it, opened and running with nothing to play: its thread mixes the silent
// channels every buffer.
double IdleBefore(double seconds) {
    std::array<MixChannel, 6> channels{};
    SDL_AudioSpec want{};
    want.freq = kFileRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kBufferFrames;
    want.callback = [](void* userdata, Uint8* stream, int len) {
        qintar::MixChannels({reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(len) / 2},
                            *static_cast<std::array<MixChannel, 6>*>(userdata));
    };
    want.userdata = &channels;
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device == 0) return -1;
    SDL_PauseAudioDevice(device, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const double share = MeasureProcess(seconds);
    SDL_CloseAudioDevice(device);
    return share;
}

// After: the sound service once a voice clip has ended and the device has paused.
double IdleAfter(double seconds) {
    qintar::SoundService sound{QStringLiteral(QINTAR_PROGRAM_DIR)};
    sound.Init();
    sound.PlayVoice(QString::fromStdString(kVoices[0]), 0);
    while (sound.Status().voicePlaying[0] || sound.Status().deviceRunning)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const double share = MeasureProcess(seconds);
    sound.Close();
    return share;
}

// Takes --name=value out of the arguments, before Google Benchmark reads them.
double TakeFlag(int& argc, char** argv, const std::string& name, double fallback) {
    const std::string prefix = "--" + name + "=";
    double value = fallback;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind(prefix, 0) == 0)
            value = std::atof(arg.c_str() + prefix.size());
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return value;
}

void PrintSpread(const char* what, std::vector<double> v, double scale, const char* unit) {
    if (v.empty()) return;
    for (double& x : v) x *= scale;
    std::sort(v.begin(), v.end());
    std::printf("  %-44s min %.4f  median %.4f  max %.4f %s (%zu runs)\n", what, v.front(), v[v.size() / 2], v.back(),
                unit, v.size());
}

}  // namespace

int main(int argc, char** argv) {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_Init(SDL_INIT_AUDIO);
    const double threadSeconds = TakeFlag(argc, argv, "thread_seconds", 3);
    const int threadPairs = static_cast<int>(TakeFlag(argc, argv, "thread_pairs", 7));
    const int idlePairs = static_cast<int>(TakeFlag(argc, argv, "idle_pairs", 5));
    std::vector<double> before, after, ratios;
    for (int i = 0; i < threadPairs; ++i) {
        // Which side goes first alternates, so that a drift of the machine's speed favours neither.
        const bool beforeFirst = i % 2 == 0;
        const double a = beforeFirst ? ThreadBefore(threadSeconds) : ThreadAfter(threadSeconds);
        const double b = beforeFirst ? ThreadAfter(threadSeconds) : ThreadBefore(threadSeconds);
        const double x = beforeFirst ? a : b, y = beforeFirst ? b : a;
        if (x < 0 || y < 0) {
            std::fprintf(stderr, "sound_bench: no audio thread to measure\n");
            return 1;
        }
        before.push_back(x);
        after.push_back(y);
        ratios.push_back(x / y);
    }
    if (threadPairs > 0) {
        std::printf("the audio thread as it runs, music and five voices, share of one core:\n");
        PrintSpread("before", before, 1, "%");
        PrintSpread("after (the sound service)", after, 1, "%");
        PrintSpread("paired before / after", ratios, 1, "x");
        std::fflush(stdout);
    }
    benchmark::RegisterBenchmark("audio_thread/before", BM_Before);
    benchmark::RegisterBenchmark("audio_thread/after", BM_After, false);
    benchmark::RegisterBenchmark("audio_thread/after_device_22k_stereo", BM_After, true);
    benchmark::RegisterBenchmark("voice_start/before", BM_VoiceStartBefore);
    benchmark::RegisterBenchmark("voice_start/after", BM_VoiceStartAfter);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A pass is one second of sound: its time in nanoseconds / 1e7 is the percentage of one core.
    const auto& t = reporter.times;
    auto times = [&](const char* name) {
        const auto it = t.find(name);
        return it == t.end() ? std::vector<double>{} : it->second;
    };
    std::printf(
        "the buffer filling alone (the mixing function, no thread), music and five voices, share of one core:\n");
    PrintSpread("before", times("audio_thread/before"), 1e-7, "%");
    PrintSpread("after", times("audio_thread/after"), 1e-7, "%");
    PrintSpread("after, device at 22.05 kHz stereo", times("audio_thread/after_device_22k_stereo"), 1e-7, "%");
    auto paired = [&](const char* a, const char* b) {
        const std::vector<double> x = times(a), y = times(b);
        std::vector<double> r;
        for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) r.push_back(x[i] / y[i]);
        return r;
    };
    PrintSpread("paired before / after", paired("audio_thread/before", "audio_thread/after"), 1, "x");
    PrintSpread("paired before / after (device 22.05 kHz)",
                paired("audio_thread/before", "audio_thread/after_device_22k_stereo"), 1, "x");
    std::printf("a voice clip's start on the window thread:\n");
    PrintSpread("before (read from disk)", times("voice_start/before"), 1e-3, "us");
    PrintSpread("after (kept loaded)", times("voice_start/after"), 1e-3, "us");
    PrintSpread("paired before / after", paired("voice_start/before", "voice_start/after"), 1, "x");
    std::vector<double> idleBefore, idleAfter;
    for (int i = 0; i < idlePairs; ++i) {
        const bool beforeFirst = i % 2 == 0;
        const double a = beforeFirst ? IdleBefore(threadSeconds) : IdleAfter(threadSeconds);
        const double b = beforeFirst ? IdleAfter(threadSeconds) : IdleBefore(threadSeconds);
        idleBefore.push_back(beforeFirst ? a : b);
        idleAfter.push_back(beforeFirst ? b : a);
    }
    if (idlePairs > 0) {
        std::printf("nothing to play, the whole process, share of one core:\n");
        PrintSpread("before (the device left running)", idleBefore, 1, "%");
        PrintSpread("after (the device paused)", idleAfter, 1, "%");
    }
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
