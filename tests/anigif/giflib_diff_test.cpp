// Our decoder against giflib: on every file both accept, the frames must agree on rectangle, palette indexes, colour
// table, delay, disposal, transparency and the loop count.
#include "anigif/film_strip.h"
#include "gif_builder.h"
#include "giflib_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace qintar {
namespace {

using testing::GifBuilder;
using testing::ImageSpec;
using testing::SimpleImage;

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Compares every frame; returns false (with failures recorded) on a difference.
void ExpectSameAsGiflib(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    SCOPED_TRACE(name);
    // The reference decode must accept the file, and LoadGifData must return the same number of
    // frames.
    const testing::ReferenceGif ref = testing::DecodeWithGiflib(bytes);
    ASSERT_TRUE(ref.ok) << "giflib refuses the file";
    DecodedGif ours;
    ASSERT_EQ(LoadGifData(bytes, ours), ref.frames.size());
    EXPECT_EQ(ours.stream.loops, std::uint32_t(ref.loops));
    FrameRenderer renderer;
    for (std::size_t k = 0; k < ref.frames.size(); ++k) {
        SCOPED_TRACE("frame " + std::to_string(k + 1));
        const auto& r = ref.frames[k];
        const GifFrame& f = ours.stream.frames[k];
        EXPECT_EQ(f.left, std::uint32_t(r.left));
        EXPECT_EQ(f.top, std::uint32_t(r.top));
        ASSERT_EQ(f.width, std::uint32_t(r.width));
        ASSERT_EQ(f.height, std::uint32_t(r.height));
        EXPECT_EQ(f.hasControlExtension, r.hasControlExtension);
        EXPECT_EQ(int(f.delayCs), r.delayCs);
        EXPECT_EQ(int(f.disposalField), r.disposal);
        // A clear transparency flag compares as -1, whatever index byte the frame holds.
        EXPECT_EQ(f.transparencyFlag ? int(f.transparentIndex) : -1, r.transparent);
        // Collects the colours of the table in the frame's palette slot, in order, and compares
        // them with the reference's colour list.
        std::vector<std::uint32_t> colours;
        for (std::uint32_t i = 0; i < ours.stream.ColourCount(f.paletteSlot); ++i)
            colours.push_back(ours.stream.Colour(f.paletteSlot, i));
        EXPECT_EQ(colours, r.colors);
        // The frame's place in the strip.
        const std::uint8_t* indexes = ours.FrameIndexes(k);
        ASSERT_NE(indexes, nullptr);
        const std::vector<std::uint8_t> fromStrip(indexes, indexes + std::size_t{f.width} * f.height);
        EXPECT_TRUE(fromStrip == r.pixels) << "palette indexes differ";
        std::vector<std::uint8_t> alone;
        renderer.DecodeFrame(bytes, ours.stream, k, alone);
        EXPECT_TRUE(alone == r.pixels) << "DecodeFrame differs";
    }
}

TEST(GiflibDifferential, ImageMagickCorpus) {
    const std::filesystem::path dir = QINTAR_GIF_CORPUS_DIR;
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".gif") continue;
        ExpectSameAsGiflib(ReadFile(entry.path()), entry.path().filename().string());
        ++files;
    }
    // The corpus directory comes from the build, and at least 30 .gif files must be checked.
    EXPECT_GE(files, 30);
}

// GIFs that ship in Debian packages: Tk's images (libtk8.6), documentation icons and pictures.
TEST(GiflibDifferential, RealWorldGifs) {
    const char* dirs[] = {"/usr/share/tcltk/tk8.6/images", "/usr/share/qt6/doc/global/template/images",
                          "/usr/share/doc/cmake-data", "/usr/share/doc/libxslt1-dev/html",
                          "/usr/share/doc/cscope/contrib/webcscope/icons"};
    int files = 0;
    for (const char* dir : dirs) {
        std::error_code ec;
        // The error_code form leaves a missing directory with no entries rather than throwing.
        // Files the reference refuses are skipped, and with nothing checked the test is skipped.
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
            if (entry.path().extension() != ".gif") continue;
            const auto bytes = ReadFile(entry.path());
            if (!testing::DecodeWithGiflib(bytes).ok) continue;
            ExpectSameAsGiflib(bytes, entry.path().string());
            ++files;
        }
    }
    if (files == 0) GTEST_SKIP() << "no real-world GIFs installed";
}

// Streams written for the cases an everyday encoder rarely produces.
struct BuiltCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
};

std::vector<BuiltCase> BuiltCases() {
    std::vector<BuiltCase> cases;
    // Each case is closed with the trailer when it is added.
    auto add = [&](const char* name, GifBuilder& b) { cases.push_back({name, b.Trailer().bytes}); };

    for (int bits = 1; bits <= 8; ++bits) {
        GifBuilder b;
        ImageSpec s = SimpleImage(61, 37, bits, std::uint32_t(bits));
        // For bits = 1 this writes code size 1, where the builder's default would choose 2.
        s.lzw.minCodeSize = bits;  // a 1-bit image with 1-bit codes, which common encoders never write
        add("code size 1..8", b.Header(bits).Image(s));
    }
    {
        GifBuilder b;
        ImageSpec s = SimpleImage(300, 200, 8, 5);
        // After code 4095 no entries are added and codes stay 12 bits wide until the end.
        s.lzw.clearWhenFull = false;  // the table stays full: codes keep 12 bits and add nothing
        add("full table without clear", b.Header(8).Image(s));
    }
    {
        GifBuilder b;
        ImageSpec s = SimpleImage(300, 200, 4, 6);
        // With the default options a clear code follows as soon as the table reaches 4096 entries.
        add("clear at full table", b.Header(4).Image(s));
    }
    {
        GifBuilder b;
        ImageSpec s = SimpleImage(50, 40, 3, 7);
        s.lzw.clearFirst = false;
        add("no leading clear", b.Header(3).Image(s));
    }
    {
        GifBuilder b;
        ImageSpec s = SimpleImage(50, 40, 8, 8);
        s.lzw.subBlockSize = 1;
        add("sub-blocks of one byte", b.Header(8).Image(s));
    }
    {
        GifBuilder b;
        ImageSpec s;
        s.width = 64;
        s.height = 64;
        s.pixels.assign(64 * 64, 3);  // one long run: every code is the one being defined (KwKwK)
        add("single colour", b.Header(2).Image(s));
    }
    // Heights around 8 and 16 leave some of the four interlace passes empty or short. For h = 5
    // the row order is 0, 4, 2, 1, 3.
    for (int h : {1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 17}) {
        GifBuilder b;
        ImageSpec s = SimpleImage(7, std::uint16_t(h), 4, std::uint32_t(h));
        s.interlaced = true;
        add("interlaced", b.Header(4).Image(s));
    }
    {
        GifBuilder b;
        b.Header(2).Loop(5);
        for (int k = 0; k < 5; ++k) {
            ImageSpec s =
                SimpleImage(std::uint16_t(10 + k), std::uint16_t(8 + k), k == 1 || k == 3 ? 5 : 2, std::uint32_t(k));
            s.localBits = (k == 1 || k == 3) ? 5 : 0;
            s.left = std::uint16_t(k * 3);
            s.top = std::uint16_t(k);
            // Frames k = 1 and 3 use 5-bit local tables and 5-bit pixels, the rest the 2-bit
            // global table. The disposal field is k and the delay k * 7, and only k = 2 has
            // transparency, with index 1.
            b.Gce(k, std::uint16_t(k * 7), k == 2 ? 1 : -1).Image(s);
        }
        add("local tables on frames 2 and 4", b);
    }
    {
        GifBuilder b;
        b.Header(4);
        // Disposal fields 4 to 7 go past 3. Each transparent index d stays below the 16 colours.
        for (int d = 0; d < 8; ++d) b.Gce(d, std::uint16_t(d), d).Image(SimpleImage(9, 5, 4, std::uint32_t(d)));
        add("every disposal field", b);
    }
    {
        GifBuilder b;
        // Sizes of 1 and 255 on each axis, under a GIF87a header.
        b.Header(8, "GIF87a").Image(SimpleImage(1, 1)).Image(SimpleImage(255, 1, 8, 2)).Image(SimpleImage(1, 255));
        add("tiny and odd sizes", b);
    }
    {
        GifBuilder b;
        b.Header(3).Comment("made for tests").Raw({0x21, 0x01, 12, 0, 0, 0, 0, 8, 0, 8, 0, 8, 8, 0, 0, 0});
        b.Gce(1, 3).Image(SimpleImage(20, 20, 3, 9));
        add("comment and plain-text blocks", b);
    }
    return cases;
}

TEST(GiflibDifferential, BuiltStreams) {
    for (const auto& c : BuiltCases()) ExpectSameAsGiflib(c.bytes, c.name);
}

// Random well-formed animations: sizes, code sizes, interlace, local tables, control extensions, sub-block sizes.
TEST(GiflibDifferential, RandomStreams) {
    // A fixed seed makes every run write the same 300 streams.
    std::mt19937 rng(20261214);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int n = 0; n < 300; ++n) {
        GifBuilder b;
        const int globalBits = pick(0, 8);
        b.Header(globalBits, pick(0, 1) ? "GIF89a" : "GIF87a");
        if (pick(0, 3) == 0) b.Loop(std::uint16_t(pick(0, 65535)));
        const int frames = pick(1, 4);
        for (int k = 0; k < frames; ++k) {
            // Without a global table every frame gets a local one. The pixels and the transparent
            // index are kept below 2 ^ bits of the table the frame uses.
            const int localBits = (globalBits == 0 || pick(0, 2) == 0) ? pick(1, 8) : 0;
            const int bits = localBits ? localBits : globalBits;
            ImageSpec s =
                SimpleImage(std::uint16_t(pick(1, 90)), std::uint16_t(pick(1, 70)), bits, std::uint32_t(rng()));
            s.localBits = localBits;
            s.left = std::uint16_t(pick(0, 40));
            s.top = std::uint16_t(pick(0, 40));
            s.interlaced = pick(0, 2) == 0;
            s.lzw.clearWhenFull = pick(0, 1) == 0;
            s.lzw.clearFirst = pick(0, 3) != 0;
            // Half of the streams use 255-byte sub-blocks, the rest a random size from 1 to 254.
            s.lzw.subBlockSize = pick(0, 1) ? 255 : pick(1, 254);
            if (pick(0, 1)) b.Gce(pick(0, 7), std::uint16_t(pick(0, 500)), pick(0, 1) ? pick(0, (1 << bits) - 1) : -1);
            b.Image(s);
        }
        ExpectSameAsGiflib(b.Trailer().bytes, "random " + std::to_string(n));
        // Stops at the first stream with a failure, leaving the remaining streams unchecked.
        if (::testing::Test::HasFailure()) break;
    }
}

}  // namespace
}  // namespace qintar
