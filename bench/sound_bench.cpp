// The audio thread's work for the background loop and five voice clips at once, as the device asks for it, per
// second of sound (so the time of one pass is the share of one core), and the start of a voice clip on the window
// thread. Two sides, paired:
// - before: each sound kept as its file has it (16 kHz mono) and converted to a device of 22.05 kHz stereo on every
//   buffer, one SDL audio stream per sound, then mixed by SDL; a voice clip read from disk and given a converter at
//   every play. This is the service as it was, its buffer filling copied here.
// - after: the device in the files' own format, the sounds summed by the service's mixing (MixChannels); a seated
//   player's clip kept loaded. "after, device at 22.05 kHz stereo" adds the one conversion SDL makes of the mixed
//   stream where the hardware will not take 16 kHz mono.
// The sounds are the program's own: the background loop and five of the voice clips.
#include "services/sound.h"
#include "services/sound_mix.h"

#include "bench_ratios.h"

#include <QFile>
#include <QString>

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>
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

void BM_Before(benchmark::State& state) {
    const Wave loop(kLoop);
    std::vector<std::unique_ptr<Wave>> voices;
    for (const std::string& v : kVoices) voices.push_back(std::make_unique<Wave>(v));
    std::array<OldChannel, 6> channels{};
    channels[0] = {loop.data, loop.length, 0, OldConverter(loop), true, true, false, SDL_MIX_MAXVOLUME};
    for (std::size_t i = 0; i < voices.size(); ++i)
        channels[i + 1] = {voices[i]->data, voices[i]->length, 0, OldConverter(*voices[i]), false, true, false, 51};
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
    std::printf("audio thread, music and five voices, share of one core:\n");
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
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
