// gif_rgba FILE...: the animation control's path through GIF files (bench/control_path.h), under the client's malloc
// setting, on the driver of the reference decoder's program (its common.h: GIFREPS=N loads every file N times,
// GIFTIME=1 prints the time of a pass, the number of composed pictures is printed). One decoded animation is kept and
// each file is loaded into it, as the control holds it; GIFFRESH=1 makes a new one for every load. Every composed
// picture goes to the hook both sides share (frame_dump.h; GIFDUMP=FILE writes it, as the whole picture in RGBA).
// bench/gif_reference.py runs this program and the reference's side by side.
#include "control_path.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "call_times.h"
#include "common.h"
#include "frame_dump.h"

namespace {

std::unique_ptr<control_path::Control> control;

// The picture of frame k as a whole picture in RGBA: the canvas, or the frame alone at its place, transparent around.
void Dump(const qintar::Argb* pixels, std::size_t k) {
    const qintar::DecodedGif& gif = control->gif;
    const std::uint32_t width = gif.stream.imageWidth;
    const std::uint32_t height = gif.stream.imageHeight;
    std::vector<qintar::Argb> whole(std::size_t{width} * height, qintar::kTransparentPixel);
    if (control->composer.HasCanvas()) {
        std::copy_n(pixels, whole.size(), whole.begin());
    } else if (pixels != nullptr && !control->frame.empty()) {
        const qintar::GifFrame& f = gif.stream.frames[k];
        for (std::uint32_t y = 0; y < f.height; ++y)
            std::copy_n(pixels + std::size_t{y} * f.width, f.width,
                        whole.begin() + std::ptrdiff_t(std::size_t{f.top + y} * width + f.left));
    }
    std::vector<std::uint8_t> rgba(whole.size() * 4);
    for (std::size_t i = 0; i < whole.size(); ++i) {
        const qintar::Argb p = whole[i];
        rgba[4 * i] = std::uint8_t(p >> 16);
        rgba[4 * i + 1] = std::uint8_t(p >> 8);
        rgba[4 * i + 2] = std::uint8_t(p);
        rgba[4 * i + 3] = std::uint8_t(p >> 24);
    }
    std::uint32_t flags = gif.canvas == qintar::CanvasKind::Canvas ? FRAME_DUMP_BLACK_CANVAS : 0;
    if (gif.FrameCount() > 1 && (gif.stream.frames[0].disposalField & 3) == 3) flags |= FRAME_DUMP_FIRST_KEPT;
    frame_dump_rgba(rgba.data(), width, height, flags);
}

// One start of the control on the file's bytes.
int Load(const uint8_t* data, size_t n) {
    static const bool fresh = [] {
        // The client's own setting (its main): every block from 128 KiB up is a mapping of its own.
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        return std::getenv("GIFFRESH") != nullptr && std::atoi(std::getenv("GIFFRESH")) != 0;
    }();
    if (!control || fresh) control = std::make_unique<control_path::Control>();
    const bool loaded = control->Start(std::span(data, n), [](const qintar::Argb* pixels, std::size_t, std::size_t k) {
        if (frame_dump_wanted()) Dump(pixels, k);
    });
    return loaded ? 0 : 1;
}

}  // namespace

// Timed load by load as the reference's program is (call_times.h).
int decode_one(const uint8_t* data, size_t n) { return call_times_timed(Load, data, n); }
