// Composing decoded frames into colours, as the animated picture control paints them, against giflib's frames
// composed the way a program on giflib does it. Decoding is not timed: each file is decoded once before the runs,
// so the figures are the colour stage alone, in nanoseconds per frame pixel, for each class of file.
//
//   compose_bench [--benchmark_repetitions=N --benchmark_enable_random_interleaving=true]
//
// With repetitions the runs of both sides alternate, and the ratios are paired repetition by repetition.
#include "anigif/compose.h"
#include "anigif/film_strip.h"
#include "bench_ratios.h"
#include "gif_corpus.h"

#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using gif_corpus::Bytes;
using gif_corpus::Class;

std::vector<Bytes> LargeAnimations() {
    std::vector<Bytes> files = gif_corpus::LargeAnimation();
    for (auto& f : gif_corpus::BigAnimation()) files.push_back(std::move(f));
    return files;
}

constexpr Class kClasses[] = {
    {"RealWorld", gif_corpus::RealWorld},
    {"Generated", gif_corpus::ImageMagickCorpus},
    {"LargeAnimation", LargeAnimations},
    {"Still4000", gif_corpus::Still4000},
};

// Ours: the film strip as the loader leaves it, painted frame after frame: onto the canvas with each frame's
// disposal where the animation needs one, else each frame straight into colours.
struct Ours {
    qintar::DecodedGif gif;
    qintar::FrameComposer composer;

    bool Load(const Bytes& bytes) { return qintar::LoadGifData(bytes, gif) > 0 && composer.Reset(gif); }
    std::size_t Pixels() const {
        std::size_t n = 0;
        for (const auto& f : gif.stream.frames) n += std::size_t{f.width} * f.height;
        return n;
    }
    void Compose() {
        for (std::size_t k = 0; k < gif.FrameCount(); ++k) {
            if (composer.HasCanvas()) {
                benchmark::DoNotOptimize(composer.Show(gif, k));
            } else {
                composer.FramesChanged();  // made afresh at every pass, as a frame not shown before
                benchmark::DoNotOptimize(composer.Frame(gif, k));
            }
        }
    }
};

// giflib's decoded frames (DGifSlurp) composed as gif2rgb and most programs on giflib do: a colour per index for
// the frame's table, every pixel but the transparent index onto a canvas of the screen's size, then the disposal.
struct Giflib {
    struct Close {
        void operator()(GifFileType* g) const {
            int error = 0;
            DGifCloseFile(g, &error);
        }
    };
    std::unique_ptr<GifFileType, Close> gif;
    std::vector<std::uint32_t> canvas;
    std::vector<std::uint32_t> saved;

    bool Load(const Bytes& bytes) {
        gif_corpus::Memory m{&bytes, 0};
        int error = 0;
        gif.reset(DGifOpen(&m, gif_corpus::ReadMemory, &error));
        if (!gif || DGifSlurp(gif.get()) != GIF_OK) return false;
        canvas.assign(std::size_t(gif->SWidth) * std::size_t(gif->SHeight), 0);
        return true;
    }
    std::size_t Pixels() const {
        std::size_t n = 0;
        for (int i = 0; i < gif->ImageCount; ++i)
            n += std::size_t(gif->SavedImages[i].ImageDesc.Width) * std::size_t(gif->SavedImages[i].ImageDesc.Height);
        return n;
    }
    void Compose() {
        const int sw = gif->SWidth;
        const int sh = gif->SHeight;
        for (int i = 0; i < gif->ImageCount; ++i) {
            const SavedImage& img = gif->SavedImages[i];
            const GifImageDesc& d = img.ImageDesc;
            GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
            DGifSavedExtensionToGCB(gif.get(), i, &gcb);
            const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
            std::uint32_t colors[256];
            std::fill(colors, colors + 256, 0xFF000000u);
            for (int c = 0; map && c < map->ColorCount && c < 256; ++c)
                colors[c] = 0xFF000000u | (std::uint32_t(map->Colors[c].Red) << 16) |
                            (std::uint32_t(map->Colors[c].Green) << 8) | map->Colors[c].Blue;
            const int w = std::min(d.Width, sw - d.Left);
            const int h = std::min(d.Height, sh - d.Top);
            if (d.Left < 0 || d.Top < 0 || w <= 0 || h <= 0) continue;
            if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
                saved.clear();
                for (int y = 0; y < h; ++y) {
                    const std::uint32_t* row = canvas.data() + std::size_t(d.Top + y) * std::size_t(sw) + d.Left;
                    saved.insert(saved.end(), row, row + w);
                }
            }
            for (int y = 0; y < h; ++y) {
                const GifByteType* src = img.RasterBits + std::size_t(y) * std::size_t(d.Width);
                std::uint32_t* dst = canvas.data() + std::size_t(d.Top + y) * std::size_t(sw) + d.Left;
                for (int x = 0; x < w; ++x)
                    if (src[x] != gcb.TransparentColor) dst[x] = colors[src[x]];
            }
            benchmark::DoNotOptimize(canvas.data());
            if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
                for (int y = 0; y < h; ++y) {
                    std::uint32_t* row = canvas.data() + std::size_t(d.Top + y) * std::size_t(sw) + d.Left;
                    std::fill(row, row + w, 0u);
                }
            } else if (gcb.DisposalMode == DISPOSE_PREVIOUS && saved.size() == std::size_t(w) * std::size_t(h)) {
                for (int y = 0; y < h; ++y)
                    std::copy_n(saved.data() + std::size_t(y) * std::size_t(w), w,
                                canvas.data() + std::size_t(d.Top + y) * std::size_t(sw) + d.Left);
            }
        }
    }
};

template <typename Side> void BM_Compose(benchmark::State& state, const Class* cls) {
    std::vector<std::unique_ptr<Side>> gifs;
    std::size_t pixels = 0;
    for (const Bytes& bytes : cls->files()) {
        auto side = std::make_unique<Side>();
        if (!side->Load(bytes)) continue;
        side->Compose();  // the buffers made and touched once, as a control that has shown the image before
        pixels += side->Pixels();
        gifs.push_back(std::move(side));
    }
    if (pixels == 0) {
        state.SkipWithError("no files");
        return;
    }
    for (auto _ : state)
        for (auto& g : gifs) g->Compose();
    state.counters["pixels"] = double(pixels);
}

std::vector<double> PerPixel(const std::vector<double>& times, double pixels) {
    std::vector<double> ns;
    for (double t : times) ns.push_back(t / pixels);  // times are in ns
    return ns;
}

void PrintSpread(const char* what, std::vector<double> v, const char* unit) {
    std::sort(v.begin(), v.end());
    std::printf("  %-28s min %.3f  median %.3f  max %.3f %s (%zu runs)\n", what, v.front(), v[v.size() / 2], v.back(),
                unit, v.size());
}

}  // namespace

int main(int argc, char** argv) {
    for (const Class& c : kClasses) {
        benchmark::RegisterBenchmark((std::string(c.name) + "/ours").c_str(), BM_Compose<Ours>, &c);
        benchmark::RegisterBenchmark((std::string(c.name) + "/giflib").c_str(), BM_Compose<Giflib>, &c);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("composing into colours, nanoseconds per frame pixel:\n");
    for (const Class& c : kClasses) {
        const auto ours = reporter.times.find(std::string(c.name) + "/ours");
        const auto ref = reporter.times.find(std::string(c.name) + "/giflib");
        if (ours == reporter.times.end() || ref == reporter.times.end()) continue;
        const double pixels = reporter.pixels[std::string(c.name) + "/ours"];
        std::printf("%s (%.0f pixels a pass):\n", c.name, pixels);
        PrintSpread("ours", PerPixel(ours->second, pixels), "ns");
        PrintSpread("giflib + its compositing", PerPixel(ref->second, reporter.pixels[ref->first]), "ns");
        std::vector<double> ratios;
        for (std::size_t i = 0; i < ours->second.size() && i < ref->second.size(); ++i)
            ratios.push_back(ref->second[i] / reporter.pixels[ref->first] / (ours->second[i] / pixels));
        PrintSpread("paired giflib / ours", ratios, "x");
    }
    benchmark::Shutdown();
    return 0;
}
