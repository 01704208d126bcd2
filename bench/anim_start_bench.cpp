// Starting animations as the animation control does, under the client's own malloc setting: each start reloads the
// animation into the one decoded animation and canvas the control keeps (frame 1 first, the rest in a second pass),
// then composes every frame onto the canvas with its disposal. Decoding and composing are timed together, in
// nanoseconds per frame pixel, for two classes of file:
// - the table's seven event animations (resources/pictures/420.gif to 426.gif), one start each a pass;
// - an animation of many small frames with transparency and disposals 2 and 3 over a full first frame, made here.
//
//   anim_start_bench [--benchmark_repetitions=N]
//
// Times are the process's processor time (user and system: the page faults of fresh memory are system time), which a
// busy machine disturbs less than the time on the clock. Before the timed runs, every class is started and composed
// once more and a digest of every composed frame's pixels is printed: two builds of the control that compose the same
// pictures print the same digests.
#include "anigif/compose.h"
#include "anigif/film_strip.h"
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

std::vector<Bytes> TableAnimations() {
    std::vector<Bytes> files;
    for (int id = 420; id <= 426; ++id)
        files.push_back(gif_corpus::ReadFile(std::string(QINTAR_PICTURES_DIR "/") + std::to_string(id) + ".gif"));
    return files;
}

// 320 x 240: a full first frame, then 150 frames of 8 to 48 pixels a side at scattered places, each with a
// transparent index that a fifth of its pixels use, disposals 2 and 3 in turn. Encoded by giflib.
std::vector<Bytes> SmallTransparentFrames() {
    constexpr int kWidth = 320;
    constexpr int kHeight = 240;
    constexpr int kFrames = 151;
    constexpr GifPixelType kTransparent = 255;
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, gif_corpus::WriteMemory, &error);
    if (gif == nullptr) return {};
    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    for (int i = 0; i < 256; ++i) map->Colors[i] = {GifByteType(i), GifByteType(i * 3), GifByteType(255 - i)};
    bool ok = EGifPutScreenDesc(gif, kWidth, kHeight, 8, 0, map) == GIF_OK;
    std::uint32_t seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % std::uint32_t(n));
    };
    std::vector<GifPixelType> line(kWidth);
    for (int k = 0; ok && k < kFrames; ++k) {
        const bool first = k == 0;
        const int w = first ? kWidth : 8 + next(41);
        const int h = first ? kHeight : 8 + next(41);
        const int left = first ? 0 : next(kWidth - w + 1);
        const int top = first ? 0 : next(kHeight - h + 1);
        GraphicsControlBlock gcb{first ? DISPOSE_DO_NOT : (k % 2 ? DISPOSE_BACKGROUND : DISPOSE_PREVIOUS), false, 4,
                                 first ? NO_TRANSPARENT_COLOR : int(kTransparent)};
        GifByteType extension[4];
        EGifGCBToExtension(&gcb, extension);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK &&
             EGifPutImageDesc(gif, left, top, w, h, false, nullptr) == GIF_OK;
        for (int y = 0; ok && y < h; ++y) {
            for (int x = 0; x < w; ++x)
                line[std::size_t(x)] =
                    !first && (x + y + k) % 5 == 0 ? kTransparent : GifPixelType(((x / 3 + y / 2) * 7 + k) % 200);
            ok = EGifPutLine(gif, line.data(), w) == GIF_OK;
        }
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    if (!ok) return {};
    return {out};
}

struct Class {
    const char* name;
    std::vector<Bytes> (*files)();
};
constexpr Class kClasses[] = {
    {"TableAnimations", TableAnimations},
    {"SmallTransparentFrames", SmallTransparentFrames},
};

// What the control keeps from start to start.
struct Control {
    qintar::DecodedGif gif;
    qintar::FrameComposer composer;
    qintar::PixelBuffer frame;
};

void Mix(std::uint64_t& digest, const qintar::Argb* pixels, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) digest = (digest ^ pixels[i]) * 0x100000001B3u;
}

// One start, as the control's load and its timer run it: frame 1 decoded and shown, the other frames decoded in the
// delayed pass, then every frame composed in turn. digest, when given, takes every composed picture.
void Start(Control& c, const Bytes& bytes, std::uint64_t* digest) {
    c.composer.Clear();
    if (qintar::LoadGifData(bytes, c.gif, qintar::LoadMode::RunFirstFrame) == 0) return;
    c.composer.Reset(c.gif);
    for (std::size_t k = 0; k < c.gif.FrameCount(); ++k) {
        if (k == 1) qintar::DecodeRemainingFrames(bytes, c.gif);
        if (c.composer.HasCanvas()) {
            c.composer.Before(c.gif, k);
            c.composer.Draw(c.gif, k);
            benchmark::DoNotOptimize(c.composer.Pixels());
            if (digest != nullptr)
                Mix(*digest, c.composer.Pixels(), std::size_t{c.composer.Width()} * c.composer.Height());
            c.composer.After(c.gif, k);
        } else {
            qintar::FramePixels(c.gif, k, c.frame);
            benchmark::DoNotOptimize(c.frame.data());
            if (digest != nullptr) Mix(*digest, c.frame.data(), c.frame.size());
        }
    }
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
    Control control;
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
        Control control;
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
