// Decoding GIFs to palette indexes: our decoder against giflib on the same bytes in one run, then the ratio.
// Like for like: both read from memory and produce every frame's indexes (giflib: DGifSlurp's raster bits; ours:
// the film strip). Ours as the animation control holds it: one decoded animation, each file loaded into it in turn.
// Both under malloc's own settings, as programs on giflib run (the client's mmap threshold, under which
// anim_start_bench and gif_rgba run the control, would make giflib's many allocations a trim or a mapping each). In
// one process; bench/gif_whole_process.py compares whole processes, bench/gif_reference.py the control's whole path
// (decoding and composing) against the reference decoder.
#include "anigif/film_strip.h"
#include "bench_ratios.h"
#include "gif_corpus.h"

#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

using gif_corpus::Bytes;
using gif_corpus::Class;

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
    static qintar::DecodedGif gif;  // the control's, kept from load to load
    const std::size_t frames = qintar::LoadGifData(bytes, gif);
    benchmark::DoNotOptimize(gif.FrameIndexes(0));
    return frames;
}

constexpr Class kClasses[] = {
    {"RealWorld", gif_corpus::RealWorld},
    {"Imaging", gif_corpus::ImageMagickCorpus},
    {"Generated", gif_corpus::RandomAnimations},
    {"LargeAnimation", gif_corpus::LargeAnimation},
    {"BigAnimation", gif_corpus::BigAnimation},
    {"TableAnimations", gif_corpus::TableAnimations},
    {"SmallFramesOwnTables", gif_corpus::SmallFramesOwnTables},
    {"Still2000", gif_corpus::Still2000},
};

template <std::size_t (*Decode)(const Bytes&)> void BM_DecodeClass(benchmark::State& state, const Class* cls) {
    const std::vector<Bytes> files = cls->files();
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

}  // namespace

int main(int argc, char** argv) {
    for (const Class& c : kClasses) {
        benchmark::RegisterBenchmark((std::string(c.name) + "/ours").c_str(), BM_DecodeClass<DecodeOurs>, &c);
        benchmark::RegisterBenchmark((std::string(c.name) + "/giflib").c_str(), BM_DecodeClass<DecodeGiflib>, &c);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const Class& c : kClasses) {
        const auto ours = reporter.times.find(std::string(c.name) + "/ours");
        const auto ref = reporter.times.find(std::string(c.name) + "/giflib");
        if (ours == reporter.times.end() || ref == reporter.times.end()) continue;
        // Repetitions pair up in the order they ran.
        std::vector<double> ratios;
        for (std::size_t i = 0; i < ours->second.size() && i < ref->second.size(); ++i)
            if (ours->second[i] > 0) ratios.push_back(ref->second[i] / ours->second[i]);
        if (ratios.empty()) continue;
        std::sort(ratios.begin(), ratios.end());
        std::cout << c.name << ": giflib time / our time, min / median / max of " << ratios.size()
                  << " pairs: " << ratios.front() << " / " << ratios[ratios.size() / 2] << " / " << ratios.back()
                  << "\n";
    }
    benchmark::Shutdown();
    return 0;
}
