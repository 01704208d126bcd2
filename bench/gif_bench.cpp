// Decoding GIFs to palette indexes: our decoder against giflib on the same bytes in one run, then the ratio.
// Like for like: both read from memory and produce every frame's indexes (giflib: DGifSlurp's raster bits; ours:
// the film strip). In one process; bench/gif_whole_process.py compares whole processes.
#include "anigif/film_strip.h"
#include "bench_ratios.h"
#include "gif_corpus.h"

#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

using gif_corpus::BigAnimation;
using gif_corpus::Bytes;
using gif_corpus::LargeAnimation;
using gif_corpus::RealWorld;

std::size_t DecodeGiflib(const Bytes& bytes) {
    gif_corpus::Memory m{&bytes, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&m, gif_corpus::ReadMemory, &error);
    std::size_t frames = 0;
    if (gif) {
        if (DGifSlurp(gif) == GIF_OK) frames = std::size_t(gif->ImageCount);
        benchmark::DoNotOptimize(gif->SavedImages);
        DGifCloseFile(gif, &error);
    }
    return frames;
}

std::size_t DecodeOurs(const Bytes& bytes) {
    qintar::DecodedGif gif;
    const std::size_t frames = qintar::LoadGifData(bytes, gif);
    benchmark::DoNotOptimize(gif.FrameIndexes(0));
    return frames;
}

template <std::vector<Bytes> (*Corpus)(), std::size_t (*Decode)(const Bytes&)> void BM_Decode(benchmark::State& state) {
    static const std::vector<Bytes> files = Corpus();
    if (files.empty() || files[0].empty()) {
        state.SkipWithError("no files");
        return;
    }
    std::size_t bytes = 0;
    for (const auto& f : files) bytes += f.size();
    for (auto _ : state)
        for (const auto& f : files) benchmark::DoNotOptimize(Decode(f));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}

BENCHMARK(BM_Decode<RealWorld, DecodeOurs>)->Name("RealWorld/ours");
BENCHMARK(BM_Decode<RealWorld, DecodeGiflib>)->Name("RealWorld/giflib");
BENCHMARK(BM_Decode<LargeAnimation, DecodeOurs>)->Name("LargeAnimation/ours");
BENCHMARK(BM_Decode<LargeAnimation, DecodeGiflib>)->Name("LargeAnimation/giflib");
BENCHMARK(BM_Decode<BigAnimation, DecodeOurs>)->Name("BigAnimation/ours");
BENCHMARK(BM_Decode<BigAnimation, DecodeGiflib>)->Name("BigAnimation/giflib");

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* set : {"RealWorld", "LargeAnimation", "BigAnimation"}) {
        const auto ours = reporter.times.find(std::string(set) + "/ours");
        const auto ref = reporter.times.find(std::string(set) + "/giflib");
        if (ours != reporter.times.end() && ref != reporter.times.end() && ours->second.back() > 0)
            std::cout << set << ": giflib time / our time = " << ref->second.back() / ours->second.back() << "\n";
    }
    benchmark::Shutdown();
    return 0;
}
