// Frame export: one frame of the film strip as a complete one-image GIF89a file, its palette indexes compressed by
// our own LZW encoder. The file carries the frame's colour table and transparent index, placed at 0,0 at its own
// size; not its position, delay, disposal or the animation's loop count.
#pragma once

#include "anigif/film_strip.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qintar {

// Packs LZW codes, least significant bit first, into data sub-blocks of at most 254 bytes appended to an output.
class GifCodeWriter {
public:
    explicit GifCodeWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    int width = 9;  // bits per code

    // Appends code at the current width; -1 writes out whatever is pending as a last, shorter sub-block.
    void WriteCode(int code);

private:
    std::vector<std::uint8_t>& out_;
    std::array<std::uint8_t, 255> block_{};  // byte 0 the length, 1 to 254 the data
    std::size_t fill_ = 1;
    std::uint32_t bits_ = 0;
    int bitCount_ = 0;
};

// Frame k (0-based) of the decoded animation as a GIF89a file: header with a 256-entry global colour table (the
// frame's colours, the rest black), a graphic control extension only when the frame is transparent, the image
// descriptor, LZW minimum code size 8, the data sub-blocks, terminator and trailer. Empty when there is no such frame
// in the strip or the frame has no pixels.
std::vector<std::uint8_t> FrameToGif(const DecodedGif& gif, std::size_t k);
// The same with the frame's indexes (width x height, rows top to bottom) given.
std::vector<std::uint8_t> FrameToGif(const DecodedGif& gif, std::size_t k, const std::uint8_t* indexes);

}  // namespace qintar
