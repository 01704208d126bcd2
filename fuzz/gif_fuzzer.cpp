// libFuzzer target: any bytes through the GIF stream reader and the frame decoder, as a load does it, in run and
// design mode, plus decoding each frame on its own.
#include "anigif/film_strip.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    qintar::DecodedGif gif;
    if (qintar::LoadGifData(bytes, gif) > 0) {
        // Touch every pixel of every frame, as painting does.
        unsigned sum = 0;
        for (const auto& f : gif.stream.frames)
            for (std::uint32_t y = 0; y < f.height; ++y)
                for (std::uint32_t x = 0; x < f.width; ++x) sum += gif.strip.Row(y)[f.stripX + x];
        if (sum == 0xFFFFFFFFu)  // keeps the loop from being optimised away
            __builtin_trap();
        qintar::FrameRenderer renderer;
        std::vector<std::uint8_t> pixels;
        for (std::size_t k = 0; k < gif.FrameCount() && k < 64; ++k) renderer.DecodeFrame(bytes, gif.stream, k, pixels);
    }
    qintar::DecodedGif design;
    qintar::LoadGifData(bytes, design, qintar::LoadMode::Design);
    qintar::DecodedGif later;
    if (qintar::LoadGifData(bytes, later, qintar::LoadMode::RunFirstFrame) > 0)
        qintar::DecodeRemainingFrames(bytes, later);
    return 0;
}
