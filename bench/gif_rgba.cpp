// gif_rgba FILE...: the animation control's path through GIF files (bench/control_path.h), on the driver both sides of
// bench/gif_reference.py share (gif_driver.h: the client's malloc setting, the files read before the first load,
// GIFREPS=N loads every file N times, GIFTIME=1 prints the time of a pass, each load recorded). One decoded animation
// is kept and each file is loaded into it, as the control holds it; GIFFRESH=1 makes a new one for every load. Every
// composed picture goes to the hook both sides share (frame_dump.h; GIFDUMP=FILE writes it, as the whole picture in
// RGBA). bench/gif_reference.py runs this program and the reference's side by side.
#include "control_path.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "gif_driver.h"
// After the driver, which includes the reference's common.h first.
#include "frame_dump.h"

namespace {

// The control and what it keeps, made before the first load as the client makes it with the table window (and as the
// reference's program has its decoder and buffers in static storage).
std::unique_ptr<control_path::Control> control = std::make_unique<control_path::Control>();

// The picture of frame k as a whole picture in RGBA: the canvas, or the frame alone at its place, transparent around.
void Dump(const qintar::Argb* pixels, std::size_t k) {
    const qintar::DecodedGif& gif = control->gif;
    const std::uint32_t width = gif.stream.imageWidth;
    const std::uint32_t height = gif.stream.imageHeight;
    std::vector<qintar::Argb> whole(std::size_t{width} * height, qintar::kTransparentPixel);
    if (control->composer.HasCanvas()) {
        std::copy_n(pixels, whole.size(), whole.begin());
    } else if (pixels != nullptr) {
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

}  // namespace

// One start of the control on the file's bytes: the program's decode_one, which the driver calls.
int decode_one(const uint8_t* data, size_t n) {
    static const bool fresh = std::getenv("GIFFRESH") != nullptr && std::atoi(std::getenv("GIFFRESH")) != 0;
    if (fresh) control = std::make_unique<control_path::Control>();
    const bool loaded = control->Start(std::span(data, n), [](const qintar::Argb* pixels, std::size_t, std::size_t k) {
        if (frame_dump_wanted()) Dump(pixels, k);
    });
    return loaded ? 0 : 1;
}
