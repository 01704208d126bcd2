// The animation control's path through a GIF file, for the benchmarks: what `ucAniGIF` keeps from load to load (the
// decoded animation and the canvas, whose block also takes a frame's colours) and what a load and the frame timer do
// with it. A start loads frame 1 and composes it (the first paint), decodes the other frames (the delayed load), then
// composes them in turn (the timer's paints), onto the canvas with each frame's disposal where the animation needs a
// canvas, else each frame straight into colours. Every composed picture is handed to a callback with its frame's
// number. The memory stays from start to start as the control keeps it: the control gives back what the animation shown
// does not need only kKeepMs after a load (gif_limits.h), and the starts here follow one another well within that.
#pragma once

#include "anigif/compose.h"
#include "anigif/film_strip.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace control_path {

struct Control {
    qintar::DecodedGif gif;
    qintar::FrameComposer composer;

    // One start. picture(pixels, count, k) sees every composed picture, 32-bit ARGB (the canvas, or frame k alone where
    // there is none); false when the file does not load.
    template <typename Picture> bool Start(std::span<const std::uint8_t> bytes, Picture&& picture) {
        // The control's ClearGif: the memory stays for the next animation.
        gif.Clear();
        composer.Clear();
        // Frame 1 painted as it decodes (the control's FirstPaint, not mirrored).
        qintar::FirstPaint firstPaint(composer, true);
        if (qintar::LoadGifData(bytes, gif, qintar::LoadMode::RunFirstFrame, &firstPaint) == 0) {
            // A failed load leaves the control empty, its large blocks released.
            gif.Release();
            composer.Release();
            return false;
        }
        firstPaint.Finish();
        for (std::size_t k = 0; k < gif.FrameCount(); ++k) {
            if (k == 1) qintar::DecodeRemainingFrames(bytes, gif);
            if (composer.HasCanvas()) {
                picture(composer.Show(gif, k), std::size_t{composer.Width()} * composer.Height(), k);
            } else {
                const qintar::GifFrame& f = gif.stream.frames[k];
                const qintar::Argb* pixels = composer.Frame(gif, k);  // frame 1's made as it decoded
                picture(pixels, pixels != nullptr ? std::size_t{f.width} * f.height : 0, k);
            }
        }
        return true;
    }
};

}  // namespace control_path
