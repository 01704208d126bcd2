// The film strip: its size, each frame's column, the composition surfaces chosen, and frames placed in it.
#include "anigif/film_strip.h"
#include "gif_builder.h"

#include <gtest/gtest.h>

#include <algorithm>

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

TEST(FilmStrip, FramesSideBySide) {
    const auto bytes = Animation({{40, 12}, {30, 20, 0, -1, 5, 5}, {50, 7}});
    DecodedGif gif;
    ASSERT_EQ(LoadGifData(bytes, gif), 3u);
    EXPECT_EQ(gif.strip.Width(), 120u);
    EXPECT_EQ(gif.strip.Height(), 20u);
    EXPECT_EQ(gif.stream.frames[0].stripX, 0u);
    EXPECT_EQ(gif.stream.frames[1].stripX, 40u);
    EXPECT_EQ(gif.stream.frames[2].stripX, 70u);
    EXPECT_EQ(gif.renderedFrames, 3u);
    // Each frame's pixels at its place; below a short frame the strip stays 0.
    FrameRenderer renderer;
    for (std::size_t k = 0; k < 3; ++k) {
        std::vector<std::uint8_t> px;
        renderer.DecodeFrame(bytes, gif.stream, k, px);
        const GifFrame& f = gif.stream.frames[k];
        for (std::uint32_t y = 0; y < gif.strip.Height(); ++y)
            for (std::uint32_t x = 0; x < f.width; ++x)
                ASSERT_EQ(gif.strip.Row(y)[f.stripX + x], y < f.height ? px[y * f.width + x] : 0) << k;
    }
    // Design mode: frame 1 alone, in a strip of its size; the frame list stays whole.
    DecodedGif design;
    ASSERT_EQ(LoadGifData(bytes, design, LoadMode::Design), 3u);
    EXPECT_EQ(design.strip.Width(), 40u);
    EXPECT_EQ(design.strip.Height(), 12u);
    EXPECT_EQ(design.renderedFrames, 1u);
    DecodeRemainingFrames(bytes, design);
    EXPECT_EQ(design.renderedFrames, 1u);
    // Frame 1 first, the rest later: the same strip in the end, nothing of frames 2 and 3 before.
    DecodedGif later;
    ASSERT_EQ(LoadGifData(bytes, later, LoadMode::RunFirstFrame), 3u);
    EXPECT_EQ(later.renderedFrames, 1u);
    EXPECT_EQ(later.strip.Width(), 120u);
    for (std::uint32_t y = 0; y < later.strip.Height(); ++y)
        for (std::uint32_t x = 40; x < 120; ++x) ASSERT_EQ(later.strip.Row(y)[x], 0);
    DecodeRemainingFrames(bytes, later);
    EXPECT_EQ(later.renderedFrames, 3u);
    for (std::uint32_t y = 0; y < later.strip.Height(); ++y)
        ASSERT_TRUE(std::equal(later.strip.Row(y), later.strip.Row(y) + 120, gif.strip.Row(y))) << y;
}

TEST(FilmStrip, InterlacedRows) {
    // Row order of the data for each height, as the four passes give it.
    for (std::uint32_t h = 1; h <= 40; ++h) {
        const auto order = testing::InterlaceOrder(int(h));
        ASSERT_EQ(order.size(), h);
        for (std::uint32_t i = 0; i < h; ++i) EXPECT_EQ(InterlacedRow(i, h), std::uint32_t(order[i])) << h << " " << i;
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
    for (std::uint32_t y = 0; y < 4; ++y)
        for (std::uint32_t x = 0; x < 6; ++x) {
            EXPECT_EQ(gif.strip.Row(y)[6 + x], 0);
            frame1Set = frame1Set || gif.strip.Row(y)[x] != 0;
            frame3Set = frame3Set || gif.strip.Row(y)[12 + x] != 0;
        }
    EXPECT_TRUE(frame1Set);
    EXPECT_TRUE(frame3Set);
}

}  // namespace
}  // namespace qintar
