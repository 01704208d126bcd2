// Decoding GIFs to palette indexes: our decoder against giflib on the same bytes in one run, then the ratio.
// Like for like: both read from memory and produce every frame's indexes (giflib: DGifSlurp's raster bits; ours:
// the film strip). In one process; bench/gif_whole_process.py compares whole processes.
#include "anigif/film_strip.h"

#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// GIFs shipped in Debian packages (Tk's images, documentation pictures and icons).
std::vector<Bytes> RealWorld() {
    std::vector<Bytes> files;
    for (const char* dir :
         {"/usr/share/tcltk/tk8.6/images", "/usr/share/qt6/doc/global/template/images", "/usr/share/doc/cmake-data",
          "/usr/share/doc/libxslt1-dev/html", "/usr/share/doc/cscope/contrib/webcscope/icons"}) {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(dir, ec))
            if (e.path().extension() == ".gif") files.push_back(ReadFile(e.path()));
    }
    return files;
}

std::vector<Bytes> LargeAnimation() {
    return {ReadFile(std::filesystem::path(QINTAR_GIF_CORPUS_DIR) / "large_animation.gif")};
}

// 60 frames of 640 x 480; bench/gif_whole_process.py times the same file as whole processes.
std::vector<Bytes> BigAnimation() { return {ReadFile(std::filesystem::path(QINTAR_GIF_CORPUS_DIR) / "big_anim.gif")}; }

struct Memory {
    const Bytes* bytes;
    std::size_t pos;
};

int ReadMemory(GifFileType* gif, GifByteType* buf, int n) {
    auto* m = static_cast<Memory*>(gif->UserData);
    const std::size_t take = std::min<std::size_t>(std::size_t(n), m->bytes->size() - m->pos);
    std::memcpy(buf, m->bytes->data() + m->pos, take);
    m->pos += take;
    return int(take);
}

std::size_t DecodeGiflib(const Bytes& bytes) {
    Memory m{&bytes, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&m, ReadMemory, &error);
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
    benchmark::DoNotOptimize(gif.strip.Row(0));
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

// Keeps each run's time per iteration so main can print the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration)
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* set : {"RealWorld", "LargeAnimation", "BigAnimation"}) {
        const auto ours = reporter.times.find(std::string(set) + "/ours");
        const auto ref = reporter.times.find(std::string(set) + "/giflib");
        if (ours != reporter.times.end() && ref != reporter.times.end() && ours->second > 0)
            std::cout << set << ": giflib time / our time = " << ref->second / ours->second << "\n";
    }
    benchmark::Shutdown();
    return 0;
}
