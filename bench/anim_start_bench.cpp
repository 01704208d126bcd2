// Starting animations as the animation control does, under the client's own malloc setting: each start reloads the
// animation into the one decoded animation and canvas the control keeps (frame 1 first, the rest in a second pass),
// then composes every frame onto the canvas with its disposal (bench/control_path.h). Decoding and composing are
// timed together, in nanoseconds per frame pixel, for four classes of file (gif_corpus.h):
// - the table's seven event animations (resources/pictures/420.gif to 426.gif), one start each a pass;
// - an animation of many small frames with transparency and disposals 2 and 3 over a full first frame, made here;
// - the same with a colour table of its own on every frame;
// - 12 small animations of transparent frames the size of the picture, disposals 2 and 3 (gif_reference.py's
//   small-transparent class);
// - a 2000 x 2000 still.
//
//   anim_start_bench [--benchmark_repetitions=N]
//
// Times are the process's processor time (user and system: the page faults of fresh memory are system time), which a
// busy machine disturbs less than the time on the clock. Before the timed runs, every class is started and composed
// once more and a digest of every composed frame's pixels is printed: two builds of the control that compose the same
// pictures print the same digests.
#include "control_path.h"
#include "gif_corpus.h"

#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using gif_corpus::Bytes;
using gif_corpus::Class;

constexpr Class kClasses[] = {
    {"TableAnimations", gif_corpus::TableAnimations},
    {"SmallTransparentFrames", gif_corpus::SmallTransparentFrames},
    {"SmallFramesOwnTables", gif_corpus::SmallFramesOwnTables},
    {"SmallTransparentAnimations", gif_corpus::SmallTransparentAnimations},
    {"Still2000", gif_corpus::Still2000},
};

void Mix(std::uint64_t& digest, const qintar::Argb* pixels, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) digest = (digest ^ pixels[i]) * 0x100000001B3u;
}

// One start, as the control's load and its timer run it (control_path.h). digest, when given, takes every composed
// picture.
void Start(control_path::Control& c, const Bytes& bytes, std::uint64_t* digest) {
    c.Start(bytes, [digest](const qintar::Argb* pixels, std::size_t n, std::size_t) {
        benchmark::DoNotOptimize(static_cast<const void*>(pixels));  // a value: the const overload
        if (digest != nullptr) Mix(*digest, pixels, n);
    });
}

std::size_t FramePixelsOf(const Bytes& bytes) {
    qintar::GifStream stream;
    qintar::ParseGif(bytes, stream);
    std::size_t n = 0;
    for (const auto& f : stream.frames) n += std::size_t{f.width} * f.height;
    return n;
}

void BM_Start(benchmark::State& state, const Class* cls) {
    const std::vector<Bytes> files = cls->files();
    std::size_t pixels = 0;
    for (const Bytes& b : files) pixels += FramePixelsOf(b);
    if (pixels == 0) {
        state.SkipWithError("no files");
        return;
    }
    control_path::Control control;
    for (auto _ : state)
        for (const Bytes& b : files) Start(control, b, nullptr);
    state.counters["pixels"] = double(pixels);
}

// Keeps each benchmark's processor time per iteration, every repetition's in the order it ran.
class CpuTimeReporter : public benchmark::ConsoleReporter {
public:
    CpuTimeReporter() : ConsoleReporter(OO_Tabular) {}
    std::map<std::string, std::vector<double>> times;       // processor time
    std::map<std::string, std::vector<double>> clockTimes;  // time on the clock
    std::map<std::string, double> pixels;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
            times[r.run_name.function_name].push_back(r.GetAdjustedCPUTime());
            clockTimes[r.run_name.function_name].push_back(r.GetAdjustedRealTime());
            if (const auto c = r.counters.find("pixels"); c != r.counters.end())
                pixels[r.run_name.function_name] = c->second;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

void PrintSpread(const char* what, std::vector<double> v, const char* unit) {
    std::sort(v.begin(), v.end());
    std::printf("  %-12s min %.3f  median %.3f  max %.3f %s (%zu runs)\n", what, v.front(), v[v.size() / 2], v.back(),
                unit, v.size());
}

}  // namespace

int main(int argc, char** argv) {
    // The client's own setting (its main): every block from 128 KiB up is a mapping of its own.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    for (const Class& c : kClasses) {
        control_path::Control control;
        std::uint64_t digest = 0xCBF29CE484222325u;
        std::size_t pixels = 0;
        for (const Bytes& b : c.files()) {
            Start(control, b, &digest);
            pixels += FramePixelsOf(b);
        }
        std::printf("%s: %zu frame pixels a pass, composed pictures' digest %016llx\n", c.name, pixels,
                    static_cast<unsigned long long>(digest));
        benchmark::RegisterBenchmark((std::string(c.name) + "/start").c_str(), BM_Start, &c);
    }
    benchmark::Initialize(&argc, argv);
    CpuTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("starting and composing, processor nanoseconds per frame pixel:\n");
    for (const Class& c : kClasses) {
        const std::string name = std::string(c.name) + "/start";
        if (reporter.times.count(name) == 0) continue;
        auto perPixel = [&](const std::vector<double>& times) {
            std::vector<double> ns;
            for (double x : times) ns.push_back(x / reporter.pixels[name]);
            return ns;
        };
        std::printf("%s:\n", c.name);
        PrintSpread("processor", perPixel(reporter.times[name]), "ns");
        PrintSpread("clock", perPixel(reporter.clockTimes[name]), "ns");
    }
    benchmark::Shutdown();
    return 0;
}
