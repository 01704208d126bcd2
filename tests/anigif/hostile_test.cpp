// Truncated, corrupted and hostile files: each fails to load or decodes cleanly, never more than the limits allow.
#include "anigif/film_strip.h"
#include "anigif/gif_limits.h"
#include "gif_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace qintar {
namespace {

using testing::GifBuilder;
using testing::ImageSpec;
using testing::SimpleImage;

// An image descriptor declaring a size, with a few bytes of code data that decode into little of it.
GifBuilder& Declared(GifBuilder& b, std::uint16_t left, std::uint16_t top, std::uint16_t w, std::uint16_t h) {
    // Separator 0x2C, then left, top, width and height. Packed byte 0 means no local colour table
    // and no interlacing. The minimum code size is 2, followed by one 2-byte sub-block and the
    // terminating size byte 0.
    b.Raw({0x2C}).Word(left).Word(top).Word(w).Word(h).Raw({0x00, 0x02, 0x02, 0x4C, 0x01, 0x00});
    return b;
}

// frames is the count LoadGifData must return and error is the LoadError it must leave in the
// result.
struct Hostile {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::size_t frames;  // 0: the load fails
    LoadError error;
};

std::vector<Hostile> HostileCases() {
    std::vector<Hostile> cases;
    {
        GifBuilder b;
        b.Header(1, "GIF89a", 65535, 65535);
        Declared(b, 0, 0, 65535, 65535).Trailer();
        // Pads the file to 100 bytes with trailer bytes: the declared size alone must make the
        // load fail, whatever data follows.
        b.bytes.resize(100, 0x3B);
        cases.push_back({"65535 x 65535 in 100 bytes", b.bytes, 0, LoadError::TooLarge});
    }
    {
        GifBuilder b;
        b.Header(1, "GIF89a", 65535, 65535).Image(SimpleImage(3, 3, 1)).Trailer();
        // A huge logical screen by itself is not refused: the 3 x 3 frame loads.
        cases.push_back({"huge logical screen, small frame", b.bytes, 1, LoadError::None});
    }
    {
        GifBuilder b;
        ImageSpec s = SimpleImage(5, 5, 2);
        s.left = 50;
        s.top = 60;
        b.Header(2, "GIF89a", 10, 10).Image(s).Trailer();
        // Loads as one frame. FrameOutsideTheScreenGrowsTheImage checks that the image grows to 55
        // x 65.
        cases.push_back({"frame outside the logical screen", b.bytes, 1, LoadError::None});
    }
    {
        GifBuilder b;
        b.Header(2);
        // The frame's right and bottom edges reach 65536, and the load is expected to fail as
        // TooLarge.
        Declared(b, 65535, 65535, 1, 1).Trailer();
        cases.push_back({"frame at 65535, 65535", b.bytes, 0, LoadError::TooLarge});
    }
    {
        GifBuilder b;
        b.Header(2);
        // Each frame alone holds only 16384 pixels, but the image grows to cover both, 16384 x
        // 16384, which is over the pixel limit.
        Declared(b, 0, 0, 16384, 1);
        Declared(b, 0, 0, 1, 16384).Trailer();
        cases.push_back({"image over the pixel limit", b.bytes, 0, LoadError::TooLarge});
    }
    {
        GifBuilder b;
        b.Header(2);
        // Nine frames of 16 million pixels each must overflow the strip's limit.
        for (int k = 0; k < 9; ++k) Declared(b, 0, 0, 4000, 4000);
        cases.push_back({"strip over its limit", b.Trailer().bytes, 0, LoadError::TooLarge});
    }
    {
        // The limit is on the frames side by side, though these would take little one after the other.
        GifBuilder b;
        b.Header(2);
        Declared(b, 0, 0, 4000, 4000);
        // The eight 4000 x 1 frames hold only 32000 pixels between them, yet the case still
        // expects TooLarge.
        for (int k = 0; k < 8; ++k) Declared(b, 0, 0, 4000, 1);
        cases.push_back(
            {"thin frames beside a large one, side by side over the limit", b.Trailer().bytes, 0, LoadError::TooLarge});
    }
    {
        GifBuilder b;
        b.Header(2);
        // A frame with zero width counts for nothing, so a file with no other frame fails.
        Declared(b, 0, 0, 0, 5).Trailer();
        cases.push_back({"only a zero-width frame", b.bytes, 0, LoadError::TooLarge});
    }
    {
        GifBuilder b;
        b.Header(2).Image(SimpleImage(4, 4, 2));
        Declared(b, 0, 0, 0, 0);
        Declared(b, 3, 3, 7, 0);
        b.Image(SimpleImage(4, 4, 2, 3)).Trailer();
        // Zero-size frames still count: the two real frames and the two empty ones make 4.
        cases.push_back({"zero-size frames among others", b.bytes, 4, LoadError::None});
    }
    {
        GifBuilder b;
        b.Header(2);
        // The loop runs from 0 to kMaxFrames inclusive, which gives kMaxFrames + 1 frames.
        for (std::size_t k = 0; k <= kMaxFrames; ++k) b.Image(SimpleImage(1, 1, 2));
        cases.push_back({"one frame too many", b.Trailer().bytes, 0, LoadError::TooManyFrames});
    }
    {
        GifBuilder b;
        b.Header(2);
        for (std::size_t k = 0; k < kMaxFrames; ++k) b.Image(SimpleImage(1, 1, 2));
        cases.push_back({"as many frames as allowed", b.Trailer().bytes, kMaxFrames, LoadError::None});
    }
    {
        GifBuilder b;
        b.Header(2).Image(SimpleImage(8, 8, 2)).Trailer();
        // The last code sub-block ends just before the terminator and trailer bytes, so this flips
        // a byte among the final codes. The frame is kept with what was decoded before the bad
        // code.
        b.bytes[b.bytes.size() - 5] ^= 0xFF;  // codes past the table
        cases.push_back({"a code past the table", b.bytes, 1, LoadError::None});
    }
    {
        GifBuilder b;
        ImageSpec s = SimpleImage(8, 8, 2);
        // A minimum code size of 0 is one the decoder refuses, yet the frame still counts and the
        // load reports no error.
        s.codeSizeByte = 0;
        b.Header(2).Image(s).Trailer();
        cases.push_back({"code size 0", b.bytes, 1, LoadError::None});
    }
    {
        GifBuilder b;
        ImageSpec s = SimpleImage(8, 8, 2);
        s.lzw.endCode = false;
        b.Header(2).Image(s);
        // Without a trailer the file ends with the terminator; cutting 3 bytes removes it and the
        // last two code bytes.
        b.bytes.resize(b.bytes.size() - 3);
        cases.push_back({"data cut inside the sub-blocks", b.bytes, 1, LoadError::None});
    }
    {
        GifBuilder b;
        // A sub-block declares 200 bytes, but only the 2 bytes 1 and 2 follow, with no terminator
        // and no trailer.
        b.Header(2).Raw({0x2C}).Word(0).Word(0).Word(2).Word(2).Raw({0, 2, 200, 1, 2});
        cases.push_back({"a sub-block longer than the data", b.bytes, 1, LoadError::None});
    }
    {
        GifBuilder b;
        // A control extension (label 0xF9, size 4, transparency flag set) cut after its delay
        // bytes; with no image the result is NoFrames.
        b.Header(2).Raw({0x21, 0xF9, 4, 0x01, 0, 0});
        cases.push_back({"cut inside a control extension", b.bytes, 0, LoadError::NoFrames});
    }
    {
        // A valid GIF at the start, zero-filled to one byte past kMaxGifBytes: the whole input is
        // refused, frame included.
        std::vector<std::uint8_t> big(kMaxGifBytes + 1, 0);
        GifBuilder b;
        b.Header(2).Image(SimpleImage(2, 2, 2)).Trailer();
        std::copy(b.bytes.begin(), b.bytes.end(), big.begin());
        cases.push_back({"input over the size limit", std::move(big), 0, LoadError::NoFrames});
    }
    return cases;
}

TEST(Hostile, FailOrDecodeCleanly) {
    for (const auto& c : HostileCases()) {
        DecodedGif gif;
        EXPECT_EQ(LoadGifData(c.bytes, gif), c.frames) << c.name;
        EXPECT_EQ(gif.error, c.error) << c.name;
        // A failed load must leave both the strip and the stream empty, not partly filled.
        if (c.frames == 0) {
            EXPECT_TRUE(gif.strip.IsEmpty()) << c.name;
            EXPECT_TRUE(gif.stream.frames.empty()) << c.name;
        } else {
            EXPECT_LE(gif.strip.Size(), kMaxStripBytes) << c.name;
        }
    }
}

// The size limit is on pixels, not on a side: a long thin frame is a small image.
TEST(Hostile, LongThinFramesDecode) {
    // 65535 x 2 holds 131070 pixels, which is far below the limits even though a side is at its
    // maximum.
    for (const auto& [w, h] : {std::pair<std::uint16_t, std::uint16_t>{65535, 2}, {2, 65535}, {65535, 1}}) {
        GifBuilder b;
        const ImageSpec s = SimpleImage(w, h, 2, 11);
        // The logical screen is set to the frame's size, so the image size checked next comes from
        // the frame alone.
        b.Header(2, "GIF89a", w, h).Image(s).Trailer();
        DecodedGif gif;
        ASSERT_EQ(LoadGifData(b.bytes, gif), 1u) << w << " x " << h;
        EXPECT_EQ(gif.stream.imageWidth, w);
        EXPECT_EQ(gif.stream.imageHeight, h);
        ASSERT_NE(gif.FrameIndexes(0), nullptr);
        // The frame's indexes are compared row by row against the source pixels.
        EXPECT_TRUE(std::equal(s.pixels.begin(), s.pixels.end(), gif.FrameIndexes(0))) << w << " x " << h;
    }
}

TEST(Hostile, FrameOutsideTheScreenGrowsTheImage) {
    GifBuilder b;
    ImageSpec s = SimpleImage(5, 5, 2);
    s.left = 50;
    s.top = 60;
    b.Header(2, "GIF89a", 10, 10).Image(s).Trailer();
    DecodedGif gif;
    ASSERT_EQ(LoadGifData(b.bytes, gif), 1u);
    // The frame's offset plus its size: 50 + 5 and 60 + 5.
    EXPECT_EQ(gif.stream.imageWidth, 55u);
    EXPECT_EQ(gif.stream.imageHeight, 65u);
}

TEST(Hostile, BadCodesKeepWhatWasDecoded) {
    // Codes stop after the first row: the rest of the frame is index 0.
    const auto pixels = testing::TestPixels(16, 4, 2, 5);
    ImageSpec s;
    s.width = 16;
    s.height = 4;
    // Only the first row, 16 pixels, is encoded. With no end code, these codes run straight into
    // the bytes appended below.
    s.pixels.assign(pixels.begin(), pixels.begin() + 16);
    s.lzw.endCode = false;
    GifBuilder good;
    good.Header(2).Image(s);
    // Declare 4 rows, give codes for 1 row then a code past the table (7 bits of ones at 3-bit width is > next).
    GifBuilder b;
    // Descriptor for 16 x 4, packed byte 0, minimum code size 2; the codes follow in sub-blocks.
    b.Header(2).Raw({0x2C}).Word(0).Word(0).Word(16).Word(4).Raw({0, 2});
    auto codes = testing::LzwEncode(s.pixels, 2, s.lzw);
    codes.push_back(0xFF);
    codes.push_back(0xFF);
    b.SubBlocks(codes).Trailer();
    DecodedGif gif;
    ASSERT_EQ(LoadGifData(b.bytes, gif), 1u);
    const std::uint8_t* indexes = gif.FrameIndexes(0);
    ASSERT_NE(indexes, nullptr);
    for (std::uint32_t x = 0; x < 16; ++x) EXPECT_EQ(indexes[x], s.pixels[x]);
    // Pixels 16 to 63, the 48 that no code reached, must be 0.
    for (std::uint32_t i = 16; i < 64; ++i) EXPECT_EQ(indexes[i], 0) << i;
}

// Three frames, 12, 13 and 14 pixels wide by 9 high, over a 3-bit global table, after a loop and a
// comment extension. The second frame is interlaced and the third has a local table.
std::vector<std::uint8_t> SampleAnimation() {
    GifBuilder b;
    b.Header(3).Loop(2).Comment("c");
    for (int k = 0; k < 3; ++k) {
        ImageSpec s = SimpleImage(std::uint16_t(12 + k), 9, 3, std::uint32_t(k));
        s.interlaced = k == 1;
        s.localBits = k == 2 ? 3 : 0;
        b.Gce(k, 4, k).Image(s);
    }
    return b.Trailer().bytes;
}

TEST(Hostile, EveryTruncation) {
    const auto whole = SampleAnimation();
    std::size_t last = 0;
    // Every prefix from 0 bytes to the whole file is loaded; the frame count may only rise as n
    // grows, and the whole file gives 3.
    for (std::size_t n = 0; n <= whole.size(); ++n) {
        const std::vector<std::uint8_t> part(whole.begin(), whole.begin() + std::ptrdiff_t(n));
        DecodedGif gif;
        const std::size_t frames = LoadGifData(part, gif);
        EXPECT_GE(frames, last) << n;  // cutting later never loses a frame
        last = frames;
    }
    EXPECT_EQ(last, 3u);
}

// The inputs with which the fuzzer once found a fault (fuzz/regressions/gif_fuzzer/), one test each: each loads
// without harm, and a file whose name ends in ".<N>-frames.gif" loads exactly N frames.
std::vector<std::filesystem::path> RegressionInputs() {
    std::vector<std::filesystem::path> files;
    // Notes (.md) are skipped. Sorting gives the test instances a fixed order.
    for (const auto& entry : std::filesystem::directory_iterator(QINTAR_GIF_REGRESSIONS_DIR))
        if (entry.is_regular_file() && entry.path().extension() != ".md") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

class Regression : public ::testing::TestWithParam<std::filesystem::path> {};

TEST_P(Regression, LoadsWithoutHarmAndAsNamed) {
    std::ifstream in(GetParam(), std::ios::binary);
    ASSERT_TRUE(in) << GetParam();
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    DecodedGif gif;
    const std::size_t frames = LoadGifData(bytes, gif);
    // The limits must hold whatever the file, including when its name states no frame count.
    EXPECT_LE(frames, kMaxFrames);
    EXPECT_LE(gif.strip.Size(), kMaxStripBytes);
    if (frames == 0) {
        EXPECT_TRUE(gif.strip.IsEmpty());
    }
    std::smatch named;
    const std::string name = GetParam().filename().string();
    // For example, a name ending ".2-frames.gif" makes named[1] "2", so exactly 2 frames are
    // expected.
    if (std::regex_search(name, named, std::regex(R"(\.(\d+)-frames\.gif$)"))) {
        EXPECT_EQ(frames, std::stoul(named[1].str()));
    }
}

// Each test instance is named after its file, with every character that is not a letter or digit
// replaced by '_', e.g. "x.1-frames.gif" becomes "x_1_frames_gif".
INSTANTIATE_TEST_SUITE_P(GifFuzzer, Regression, ::testing::ValuesIn(RegressionInputs()), [](const auto& info) {
    std::string name = info.param.filename().string();
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

}  // namespace
}  // namespace qintar
