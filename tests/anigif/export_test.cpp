// Frame export: the exact bytes of small frames, and every frame of the corpus exported and read back by giflib with
// the same indexes, colour table and transparency as the frame it came from.
#include "anigif/gif_export.h"
#include "gif_builder.h"
#include "giflib_reference.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace qintar {
namespace {

using testing::GifBuilder;
using testing::ImageSpec;
using testing::SimpleImage;
using Bytes = std::vector<std::uint8_t>;

Bytes Slice(const Bytes& b, std::size_t from, std::size_t n) {
    return Bytes(b.begin() + std::ptrdiff_t(from), b.begin() + std::ptrdiff_t(from + n));
}

DecodedGif Load(const Bytes& bytes) {
    DecodedGif gif;
    EXPECT_GT(LoadGifData(bytes, gif), 0u);
    return gif;
}

Bytes OnePixel(int globalBits, int transparent) {
    ImageSpec s;
    s.width = s.height = 1;
    s.pixels = {0};
    GifBuilder b;
    b.Header(globalBits);
    if (transparent >= 0) b.Gce(0, 0, transparent);
    return b.Image(s).Trailer().bytes;
}

TEST(Export, ExactBytesOfSmallFrames) {
    {
        const Bytes out = FrameToGif(Load(OnePixel(8, -1)), 0);
        ASSERT_EQ(out.size(), 799u);
        EXPECT_EQ(Slice(out, 0, 13), (Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x87, 0, 0}));
        EXPECT_EQ(Slice(out, 13, 3), (Bytes{0x00, 0xFF, 0x00}));  // the test table's colour 0
        EXPECT_EQ(Slice(out, 781, 10), (Bytes{0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0x00}));
        // Code size 8, then the codes 256, 0 and 257 at 9 bits in one sub-block, terminator and trailer.
        EXPECT_EQ(Slice(out, 791, 8), (Bytes{8, 0x04, 0x00, 0x01, 0x04, 0x04, 0x00, 0x3B}));
    }
    {
        const Bytes out = FrameToGif(Load(OnePixel(8, 5)), 0);
        ASSERT_EQ(out.size(), 807u);
        EXPECT_EQ(Slice(out, 781, 8), (Bytes{0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x05, 0x00}));
        EXPECT_EQ(out[789], 0x2C);
    }
    {
        // A palette of 4 entries: 12 colour bytes, the rest of the 256-entry table zero, the packed byte still 0x87.
        const Bytes out = FrameToGif(Load(OnePixel(2, -1)), 0);
        EXPECT_EQ(out[10], 0x87);
        for (int i = 0; i < 4; ++i) {
            const std::uint32_t c = testing::TestColor(i);
            EXPECT_EQ(Slice(out, 13 + 3 * std::size_t(i), 3),
                      (Bytes{std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)}));
        }
        EXPECT_EQ(Slice(out, 25, 756), Bytes(756, 0));
    }
}

// Code data of exactly 254 bytes fill one sub-block, with no empty one after it.
TEST(Export, DataFillingOneSubBlockExactly) {
    for (std::uint16_t w = 150; w < 260; ++w) {
        GifBuilder b;
        ImageSpec s = SimpleImage(w, 1, 8, 99);
        std::mt19937 rng(w);
        for (auto& p : s.pixels) p = std::uint8_t(rng());  // noise: about one code a pixel
        const Bytes out = FrameToGif(Load(b.Header(8).Image(s).Trailer().bytes), 0);
        if (out.size() != 792 + 1 + 254 + 2) continue;
        EXPECT_EQ(out[792], 254);
        EXPECT_EQ(Slice(out, out.size() - 2, 2), (Bytes{0x00, 0x3B}));
        return;
    }
    FAIL() << "no width gave 254 bytes of code data";
}

// Every frame exported and read back by giflib: the frame's own indexes, its colour table (then zeros to 256
// entries), its transparent index, placed at 0,0.
void ExpectRoundTrip(const Bytes& source, const std::string& name) {
    SCOPED_TRACE(name);
    const testing::ReferenceGif ref = testing::DecodeWithGiflib(source);
    ASSERT_TRUE(ref.ok);
    DecodedGif gif;
    ASSERT_EQ(LoadGifData(source, gif), ref.frames.size());
    for (std::size_t k = 0; k < ref.frames.size(); ++k) {
        SCOPED_TRACE("frame " + std::to_string(k + 1));
        const Bytes out = FrameToGif(gif, k);
        const testing::ReferenceGif back = testing::DecodeWithGiflib(out);
        ASSERT_TRUE(back.ok);
        ASSERT_EQ(back.frames.size(), 1u);
        const auto& was = ref.frames[k];
        const auto& got = back.frames[0];
        EXPECT_EQ(got.left, 0);
        EXPECT_EQ(got.top, 0);
        ASSERT_EQ(got.width, was.width);
        ASSERT_EQ(got.height, was.height);
        EXPECT_TRUE(got.pixels == was.pixels) << "indexes differ";
        std::vector<std::uint32_t> colors = was.colors;
        colors.resize(256, 0);
        EXPECT_EQ(got.colors, colors);
        EXPECT_EQ(got.transparent, was.transparent);
        // Our own decoder reads it the same way.
        DecodedGif again;
        ASSERT_EQ(LoadGifData(out, again), 1u);
        ASSERT_NE(again.FrameIndexes(0), nullptr);
        ASSERT_TRUE(std::equal(was.pixels.begin(), was.pixels.end(), again.FrameIndexes(0)));
    }
}

TEST(Export, CorpusFramesReadBackByGiflib) {
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(QINTAR_GIF_CORPUS_DIR)) {
        if (e.path().extension() != ".gif") continue;
        std::ifstream in(e.path(), std::ios::binary);
        ExpectRoundTrip(Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()},
                        e.path().filename().string());
        ++files;
    }
    EXPECT_GE(files, 30);
}

// Colour tables of 1 to 8 bits, frames of different heights side by side in the strip, transparency, and pictures
// that fill the code table many times over: runs that compress, and noise that does not (the output grows past its
// first estimate).
TEST(Export, BuiltFramesReadBackByGiflib) {
    for (int bits = 1; bits <= 8; ++bits) {
        GifBuilder b;
        b.Header(bits);
        for (int k = 0; k < 3; ++k) {
            ImageSpec s = SimpleImage(std::uint16_t(31 + 7 * k), std::uint16_t(40 - 9 * k), bits, std::uint32_t(k));
            s.lzw.minCodeSize = bits;
            b.Gce(1, 5, k == 1 ? (1 << bits) - 1 : -1).Image(s);
        }
        ExpectRoundTrip(b.Trailer().bytes, "colour table of " + std::to_string(bits) + " bits");
    }
    {
        GifBuilder b;
        ExpectRoundTrip(b.Header(8).Image(SimpleImage(500, 400, 8, 3)).Trailer().bytes, "runs, many full tables");
    }
    {
        ImageSpec s = SimpleImage(400, 300, 8, 4);
        std::mt19937 rng(4);
        for (auto& p : s.pixels) p = std::uint8_t(rng());
        GifBuilder b;
        ExpectRoundTrip(b.Header(8).Image(s).Trailer().bytes, "noise");
    }
    {
        ImageSpec s;
        s.width = 300;
        s.height = 300;
        s.pixels.assign(300 * 300, 0);  // index 0 everywhere: key 0 in the hash table
        GifBuilder b;
        ExpectRoundTrip(b.Header(2).Image(s).Trailer().bytes, "one colour");
    }
}

TEST(Export, NothingForAFrameWithoutPixels) {
    GifBuilder b;
    b.Header(2).Image(SimpleImage(4, 4, 2));
    b.Raw({0x2C}).Word(0).Word(0).Word(0).Word(3).Raw({0x00, 0x02, 0x02, 0x4C, 0x01, 0x00});
    DecodedGif gif;
    ASSERT_EQ(LoadGifData(b.Trailer().bytes, gif), 2u);
    EXPECT_FALSE(FrameToGif(gif, 0).empty());
    EXPECT_TRUE(FrameToGif(gif, 1).empty());
    EXPECT_TRUE(FrameToGif(gif, 2).empty());
}

}  // namespace
}  // namespace qintar
