// The film strip: its size, each frame's place, the composition surfaces chosen, and frames placed in it.
#include "anigif/film_strip.h"
#include "anigif/compose.h"
#include "gif_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace qintar {
namespace {

using testing::GifBuilder;
using testing::ImageSpec;
using testing::SimpleImage;

struct FrameDesc {
    std::uint16_t w, h;
    int disposal = 0;
    int transparent = -1;
    std::uint16_t left = 0, top = 0;
};

std::vector<std::uint8_t> Animation(std::initializer_list<FrameDesc> frames) {
    GifBuilder b;
    b.Header(4);
    for (const auto& f : frames) {
        ImageSpec s = SimpleImage(f.w, f.h, 4, f.w * 31u + f.h);
        s.left = f.left;
        s.top = f.top;
        b.Gce(f.disposal, 5, f.transparent).Image(s);
    }
    return b.Trailer().bytes;
}

TEST(FilmStrip, CanvasDecision) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool designMode;
        CanvasKind canvas;
    } cases[] = {
        {"one frame", Animation({{10, 10, 1, 3}}), false, CanvasKind::None},
        {"design mode", Animation({{10, 10, 1}, {10, 10, 1, 3}}), true, CanvasKind::None},
        {"every frame disposal 2, some transparent", Animation({{10, 10, 2, 1}, {10, 10, 2}, {8, 8, 2, 3}}), false,
         CanvasKind::None},
        {"disposals 2 and 1", Animation({{10, 10, 2}, {10, 10, 1}}), false, CanvasKind::CanvasWithMask},
        {"disposal 3 on a later frame", Animation({{10, 10, 1}, {10, 10, 3}}), false, CanvasKind::CanvasWithMask},
        {"frame 1 transparent", Animation({{10, 10, 1, 2}, {10, 10, 0}}), false, CanvasKind::CanvasWithMask},
        {"only frame 3 transparent, frame 1 full size", Animation({{10, 10, 1}, {10, 10, 1}, {10, 10, 1, 4}}), false,
         CanvasKind::Canvas},
        {"only frame 3 transparent, frame 1 narrower", Animation({{9, 10, 1}, {10, 10, 1}, {10, 10, 1, 4}}), false,
         CanvasKind::CanvasWithMask},
        {"no transparency, disposals 0 and 1", Animation({{10, 10, 0}, {4, 4, 1, -1, 2, 2}}), false,
         CanvasKind::Canvas},
        {"disposal 3 on frame 1 counts as 0", Animation({{10, 10, 3}, {10, 10, 1}}), false, CanvasKind::Canvas},
    };
    for (const auto& c : cases) {
        DecodedGif gif;
        ASSERT_GT(LoadGifData(c.bytes, gif, c.designMode ? LoadMode::Design : LoadMode::Run), 0u) << c.name;
        EXPECT_EQ(gif.canvas, c.canvas) << c.name;
    }
}

// Each frame's indexes at its own size, as decoding the frame alone gives them.
void ExpectFramesAsDecodedAlone(const std::vector<std::uint8_t>& bytes, const DecodedGif& gif, std::size_t frames) {
    FrameRenderer renderer;
    for (std::size_t k = 0; k < frames; ++k) {
        std::vector<std::uint8_t> px;
        renderer.DecodeFrame(bytes, gif.stream, k, px);
        const std::uint8_t* indexes = gif.FrameIndexes(k);
        ASSERT_NE(indexes, nullptr) << k;
        EXPECT_TRUE(std::equal(px.begin(), px.end(), indexes)) << k;
    }
}

TEST(FilmStrip, FramesOneAfterAnother) {
    const auto bytes = Animation({{40, 12}, {30, 20, 0, -1, 5, 5}, {50, 7}});
    DecodedGif gif;
    ASSERT_EQ(LoadGifData(bytes, gif), 3u);
    EXPECT_EQ(gif.strip.Size(), 40u * 12 + 30 * 20 + 50 * 7);
    EXPECT_EQ(gif.stream.frames[0].stripOffset, 0u);
    EXPECT_EQ(gif.stream.frames[1].stripOffset, 480u);
    EXPECT_EQ(gif.stream.frames[2].stripOffset, 1080u);
    EXPECT_EQ(gif.renderedFrames, 3u);
    ExpectFramesAsDecodedAlone(bytes, gif, 3);
    // Design mode: frame 1 alone, in a strip of its size; the frame list stays whole.
    DecodedGif design;
    ASSERT_EQ(LoadGifData(bytes, design, LoadMode::Design), 3u);
    EXPECT_EQ(design.strip.Size(), 480u);
    EXPECT_EQ(design.renderedFrames, 1u);
    DecodeRemainingFrames(bytes, design);
    EXPECT_EQ(design.renderedFrames, 1u);
    ExpectFramesAsDecodedAlone(bytes, design, 1);
    EXPECT_EQ(design.FrameIndexes(1), nullptr);
    // Frame 1 first, the rest later: the same frames in the end, none of frames 2 and 3 before.
    DecodedGif later;
    ASSERT_EQ(LoadGifData(bytes, later, LoadMode::RunFirstFrame), 3u);
    EXPECT_EQ(later.renderedFrames, 1u);
    EXPECT_EQ(later.strip.Size(), gif.strip.Size());
    EXPECT_EQ(later.FrameIndexes(1), nullptr);
    EXPECT_EQ(later.FrameIndexes(2), nullptr);
    DecodeRemainingFrames(bytes, later);
    EXPECT_EQ(later.renderedFrames, 3u);
    ExpectFramesAsDecodedAlone(bytes, later, 3);
}

// An animation with a colour table of its own on every frame (2 to 256 entries, a few frames' indexes past their
// table's end) and a loop block, and no global table.
std::vector<std::uint8_t> OwnTables(int frames) {
    GifBuilder b;
    b.Header(0).Loop(3);
    for (int k = 0; k < frames; ++k) {
        const int bits = 1 + k % 8;
        ImageSpec s = SimpleImage(std::uint16_t(9 + k), 7, bits, std::uint32_t(k));
        s.localBits = bits;
        if (k % 3 == 0) {  // indexes up to 15 in a table of 2 to 16 entries
            s.lzw.minCodeSize = 4;
            for (std::size_t i = 0; i < s.pixels.size(); ++i) s.pixels[i] = std::uint8_t(i % 16);
        }
        b.Gce(k % 4, 3, k % 2 ? k : -1).Image(s);
    }
    return b.Trailer().bytes;
}

// One frame of w x h whose few codes fill only its first pixels (the rest stays index 0): a large strip, quickly.
std::vector<std::uint8_t> Sparse(std::uint16_t w, std::uint16_t h) {
    GifBuilder b;
    b.Header(2).Raw({0x2C}).Word(0).Word(0).Word(w).Word(h).Raw({0x00, 0x02, 0x02, 0x4C, 0x01, 0x00});
    return b.Trailer().bytes;
}

// What a load of the bytes into a new DecodedGif gives: the stream's records and tables, the canvas, each frame's
// indexes and colours.
void ExpectAsLoadedAfresh(const std::vector<std::uint8_t>& bytes, const DecodedGif& gif) {
    DecodedGif fresh;
    ASSERT_EQ(LoadGifData(bytes, fresh), gif.FrameCount());
    const GifStream& a = gif.stream;
    const GifStream& b = fresh.stream;
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.spans, b.spans);
    ASSERT_EQ(a.tables.size(), b.tables.size());
    for (std::uint32_t i = 0; i < a.tables.size(); ++i) {
        ASSERT_EQ(a.ColourCount(i), b.ColourCount(i)) << i;
        EXPECT_TRUE(std::ranges::equal(a.TableBytes(i), b.TableBytes(i))) << i;
    }
    EXPECT_EQ(std::tie(a.hasGlobalTable, a.lastPalette, a.imageWidth, a.imageHeight, a.loops, a.hasLoopBlock),
              std::tie(b.hasGlobalTable, b.lastPalette, b.imageWidth, b.imageHeight, b.loops, b.hasLoopBlock));
    EXPECT_EQ(gif.canvas, fresh.canvas);
    for (std::size_t k = 0; k < gif.FrameCount(); ++k) {
        EXPECT_EQ(ColoursOfFrame(a, a.frames[k]), ColoursOfFrame(b, b.frames[k])) << k;
        const std::size_t n = std::size_t{a.frames[k].width} * a.frames[k].height;
        EXPECT_TRUE(std::equal(gif.FrameIndexes(k), gif.FrameIndexes(k) + n, fresh.FrameIndexes(k))) << k;
    }
}

// One DecodedGif serves load after load, as the control's does, its lists and strip refilled: each load shows its
// own frames, records and colour tables, never what an earlier, larger or smaller, animation left in the memory.
TEST(FilmStrip, LoadAfterLoadKeepsNothingOfTheLastOne) {
    const auto large = Animation({{60, 40}, {50, 30, 0, 2, 3, 3}, {60, 40, 1}});
    const auto small = Animation({{20, 10}, {10, 10, 0, -1, 4, 0}});
    const auto square = Animation({{30, 30}, {30, 30}});
    const auto manyTables = OwnTables(24);
    const auto fewTables = OwnTables(5);
    // Strips over 4 MiB, whose block a strip of less than half its size does not keep.
    const auto huge = Sparse(2400, 2000);
    const auto half = Sparse(2000, 1400);
    const std::pair<const std::vector<std::uint8_t>*, std::size_t> loads[] = {
        {&large, 3},  {&small, 2}, {&manyTables, 24}, {&large, 3},       {&fewTables, 5},
        {&square, 2}, {&small, 2}, {&fewTables, 5},   {&manyTables, 24}, {&huge, 1},
        {&half, 1},   {&huge, 1},  {&large, 3},       {&huge, 1},        {&square, 2}};
    DecodedGif gif;
    for (const auto& [bytes, frames] : loads) {
        ASSERT_EQ(LoadGifData(*bytes, gif), frames);
        ExpectFramesAsDecodedAlone(*bytes, gif, frames);
        ExpectAsLoadedAfresh(*bytes, gif);
    }
    // A failed load leaves no frames, and the next one decodes in full.
    ASSERT_EQ(LoadGifData(std::vector<std::uint8_t>{1, 2, 3}, gif), 0u);
    EXPECT_TRUE(gif.strip.IsEmpty());
    EXPECT_EQ(gif.FrameIndexes(0), nullptr);
    ASSERT_EQ(LoadGifData(large, gif), 3u);
    ExpectFramesAsDecodedAlone(large, gif, 3);
}

// The memory kept from animation to animation: a block grows when an animation needs more, from the heap to a mapping
// of its own (from 128 KiB) and to huge pages (from 4 MiB), and gives back all but what is still needed, which stays
// as it was, down each of those steps.
TEST(FilmStrip, KeptBlockGrowsAndGivesBackAllButWhatIsNeeded) {
    KeptBlock block;
    const auto fill = [&block] {
        for (std::size_t i = 0; i < block.Capacity(); i += 61) block.Data()[i] = std::uint8_t(i / 61 * 7 + 1);
    };
    const auto holds = [&block](std::size_t n) {
        for (std::size_t i = 0; i < n; i += 61)
            if (block.Data()[i] != std::uint8_t(i / 61 * 7 + 1)) return false;
        return true;
    };
    for (const std::size_t size : {std::size_t{100}, std::size_t{64} << 10, std::size_t{200} << 10,
                                   std::size_t{3} << 20, std::size_t{9} << 20, std::size_t{11} << 20}) {
        ASSERT_TRUE(block.Reserve(size)) << size;
        EXPECT_GE(block.Capacity(), size);
        fill();  // every byte can be written
    }
    ASSERT_TRUE(block.Reserve(5));
    EXPECT_GE(block.Capacity(), std::size_t{11} << 20) << "a smaller need keeps the block";
    for (const std::size_t size :
         {std::size_t{9} << 20, std::size_t{5} << 20, std::size_t{1} << 20, std::size_t{100} << 10, std::size_t{10}}) {
        SCOPED_TRACE(size);
        fill();
        const std::size_t before = block.Capacity();
        block.ShrinkTo(size);
        EXPECT_GE(block.Capacity(), size);
        EXPECT_LT(block.Capacity(), before);
        EXPECT_TRUE(holds(size));
    }
    block.ShrinkTo(0);
    EXPECT_EQ(block.Capacity(), 0u);
    EXPECT_EQ(block.Data(), nullptr);
    ASSERT_TRUE(block.Reserve(300 << 10));
    fill();
    EXPECT_TRUE(holds(300 << 10));
}

TEST(FilmStrip, InterlacedRows) {
    // Row order of the data for each height, as the four passes give it.
    for (std::uint32_t h = 1; h <= 40; ++h) {
        const auto order = testing::InterlaceOrder(int(h));
        ASSERT_EQ(order.size(), h);
        for (std::uint32_t i = 0; i < h; ++i) {
            EXPECT_EQ(InterlacedRow(i, h), std::uint32_t(order[i])) << h << " " << i;
            EXPECT_EQ(InterlacedSource(std::uint32_t(order[i]), h), i) << h << " " << i;
        }
    }
}

TEST(FilmStrip, UndecodableFrameStaysBlank) {
    GifBuilder b;
    b.Header(4).Image(SimpleImage(6, 4, 4, 1));
    ImageSpec bad = SimpleImage(6, 4, 4, 2);
    bad.codeSizeByte = 11;  // codes of a size no GIF has
    b.Image(bad).Image(SimpleImage(6, 4, 4, 3)).Trailer();
    DecodedGif gif;
    ASSERT_EQ(LoadGifData(b.bytes, gif), 3u);
    bool frame1Set = false, frame3Set = false;
    for (std::uint32_t i = 0; i < 24; ++i) {
        EXPECT_EQ(gif.FrameIndexes(1)[i], 0);
        frame1Set = frame1Set || gif.FrameIndexes(0)[i] != 0;
        frame3Set = frame3Set || gif.FrameIndexes(2)[i] != 0;
    }
    EXPECT_TRUE(frame1Set);
    EXPECT_TRUE(frame3Set);
}

}  // namespace
}  // namespace qintar
