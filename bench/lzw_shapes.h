// GIF files whose image data takes the shapes other encoders give it, for the benchmarks: codes in short sub-blocks
// (1 byte, a few bytes, sizes that change from block to block), small code sizes whose table fills up and is kept
// (the clear deferred), clears every few codes (codes kept short), and tables filled and cleared many times. Each is
// an animation of full frames that change from frame to frame, written with the tests' encoder
// (tests/anigif/gif_builder.h), whose choices a file sets.
#pragma once

#include "gif_builder.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace lzw_shapes {

struct File {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

struct Shape {
    const char* name;
    int bits;  // colour table and minimum code size
    std::uint16_t width, height;
    int frames;
    qintar::testing::LzwOptions lzw;
    bool transparent;  // index 0 transparent, every frame disposal 2
};

// Pixels of frame k: bands that cross at an angle and move with k, a little noise, runs where the bands are wide.
inline std::vector<std::uint8_t> FramePixels(const Shape& s, int k) {
    std::vector<std::uint8_t> px(std::size_t(s.width) * s.height);
    const std::uint32_t mask = (1u << s.bits) - 1;
    std::uint32_t seed = 2463534242u + std::uint32_t(k) * 977u;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            std::uint32_t v = std::uint32_t((x + 3 * k) / 6 + (y + 2 * k) / 9) ^ std::uint32_t(((x ^ y) >> 4) & 3);
            if ((seed & 31) == 0) v += seed >> 8;  // noise on one pixel in 32
            px[std::size_t(y) * s.width + std::size_t(x)] = std::uint8_t(v & mask);
        }
    return px;
}

inline std::vector<std::uint8_t> Encode(const Shape& s) {
    qintar::testing::GifBuilder b;
    b.Header(s.bits, "GIF89a", s.width, s.height).Loop(0);
    for (int k = 0; k < s.frames; ++k) {
        b.Gce(s.transparent ? 2 : 1, 4, s.transparent ? 0 : -1);
        qintar::testing::ImageSpec image;
        image.width = s.width;
        image.height = s.height;
        image.pixels = FramePixels(s, k);
        image.lzw = s.lzw;
        image.lzw.minCodeSize = s.bits < 2 ? 2 : s.bits;
        b.Image(image);
    }
    b.Trailer();
    return b.bytes;
}

// The files, each named by its shape.
inline std::vector<File> Files() {
    using Options = qintar::testing::LzwOptions;
    const Shape shapes[] = {
        {"blocks_1_bits_8", 8, 200, 150, 6, Options{.subBlockSize = 1}, false},
        {"blocks_1_bits_2", 2, 200, 150, 6, Options{.subBlockSize = 1}, false},
        {"blocks_1_bits_4_transparent", 4, 160, 120, 8, Options{.subBlockSize = 1}, true},
        {"blocks_5_bits_4", 4, 200, 150, 6, Options{.subBlockSize = 5}, false},
        {"blocks_32_bits_8", 8, 200, 150, 6, Options{.subBlockSize = 32}, false},
        {"deferred_clear_bits_2", 2, 320, 240, 4, Options{.clearWhenFull = false}, false},
        {"deferred_clear_bits_4", 4, 320, 240, 4, Options{.clearWhenFull = false}, false},
        {"deferred_clear_bits_8", 8, 320, 240, 4, Options{.clearWhenFull = false}, false},
        {"deferred_clear_bits_4_blocks_1", 4, 200, 150, 4, Options{.clearWhenFull = false, .subBlockSize = 1}, false},
        {"clear_every_2_codes_bits_2", 2, 200, 150, 4, Options{.clearEvery = 2}, false},
        {"clear_every_14_codes_bits_4", 4, 200, 150, 4, Options{.clearEvery = 14}, false},
        {"clear_every_254_codes_bits_8", 8, 200, 150, 4, Options{.clearEvery = 254}, false},
        {"full_tables_bits_2", 2, 320, 240, 4, Options{}, false},
        {"full_tables_bits_4", 4, 320, 240, 4, Options{}, false},
    };
    std::vector<File> files;
    for (const Shape& s : shapes) files.push_back({s.name, Encode(s)});
    return files;
}

}  // namespace lzw_shapes
