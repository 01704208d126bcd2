// Painting, frame by frame, against pictures composed independently: giflib decodes the frames and the test's own
// compositor builds what each frame must look like (control_support.h). Every disposal, transparency, the canvas
// rules, mirroring and each stretch mode, over the ImageMagick corpus and streams built for the odd cases.
#include "anigif/gif_limits.h"
#include "control_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>

namespace qintar {
namespace {

using testing::Animation;
using testing::Compose;
using testing::FrameSpec;
using testing::ManualClock;
using testing::ReferenceAnimation;

constexpr QRgb kBackground = 0xFFFF00FFu;  // what lies under the control; shows through its holes

struct Source {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

std::vector<Source> BuiltSources() {
    std::vector<Source> s;
    s.push_back({"disposal 2 on frame 3 leaves a hole under frame 4", Animation({{0, 0, 40, 30, 1, -1, 1},
                                                                                 {5, 5, 20, 10, 1, -1, 2},
                                                                                 {10, 8, 25, 15, 2, -1, 3},
                                                                                 {12, 10, 10, 10, 1, 0, 4}})});
    s.push_back({"disposal 3 at left 13, width 32",
                 Animation({{0, 0, 64, 20, 1, 3, 1}, {13, 2, 32, 12, 3, 5, 2}, {20, 5, 30, 10, 1, 9, 3}})});
    s.push_back({"disposal 3 on frame 1 counts as 0", Animation({{0, 0, 20, 20, 3, -1, 1}, {5, 5, 8, 8, 1, -1, 2}})});
    s.push_back({"frame 1 transparent", Animation({{0, 0, 30, 20, 1, 2, 1}, {4, 4, 10, 10, 0, -1, 2}})});
    s.push_back({"frame 1 smaller, no transparency: black where nothing painted",
                 Animation({{0, 0, 10, 10, 1, -1, 1}, {10, 5, 20, 15, 1, -1, 2}})});
    s.push_back({"frame 1 smaller, a later frame transparent",
                 Animation({{0, 0, 10, 10, 1, -1, 1}, {10, 5, 20, 15, 1, 6, 2}})});
    s.push_back({"frame 1 full size, a later frame transparent",
                 Animation({{0, 0, 30, 20, 1, -1, 1}, {10, 5, 20, 15, 1, 6, 2}})});
    s.push_back({"every frame disposal 2, some transparent",
                 Animation({{0, 0, 30, 20, 2, 1, 1}, {5, 5, 20, 10, 2, -1, 2}, {0, 0, 30, 20, 2, 3, 3}})});
    s.push_back({"disposals 2 and 3 mixed, transparent", Animation({{0, 0, 30, 30, 2, 4, 1},
                                                                    {3, 3, 20, 20, 3, 5, 2},
                                                                    {6, 6, 20, 20, 1, 6, 3},
                                                                    {0, 0, 10, 30, 3, 7, 4},
                                                                    {10, 10, 20, 20, 2, 8, 5}})});
    s.push_back({"frames the size of the image, transparent, disposals 2 and 3", Animation({{0, 0, 24, 16, 2, 3, 1},
                                                                                            {0, 0, 24, 16, 3, 5, 2},
                                                                                            {0, 0, 24, 16, 3, 2, 3},
                                                                                            {0, 0, 24, 16, 2, 7, 4},
                                                                                            {0, 0, 24, 16, 1, 1, 5},
                                                                                            {0, 0, 24, 16, 3, 4, 6}})});
    s.push_back({"index 7 transparent, then opaque in the next frame",
                 Animation({{0, 0, 16, 16, 1, 7, 7}, {0, 0, 16, 16, 1, -1, 7}})});
    s.push_back({"local colour tables",
                 Animation({{0, 0, 20, 20, 1, -1, 1, 3}, {2, 2, 10, 10, 1, 2, 2}, {4, 4, 12, 12, 1, 1, 3, 5}})});
    {
        // A 2-colour table with indexes up to 255, and a transparent index past the table.
        testing::GifBuilder b;
        b.Header(1);
        for (int k = 0; k < 2; ++k) {
            testing::ImageSpec img = testing::SimpleImage(24, 12, 8, std::uint32_t(20 + k));
            img.lzw.minCodeSize = 8;
            img.left = std::uint16_t(k * 4);
            b.Gce(1, 10, k == 1 ? 200 : -1).Image(img);
        }
        s.push_back({"indexes past the colour table", b.Trailer().bytes});
    }
    {
        testing::GifBuilder b;
        b.Header(4);
        for (int k = 0; k < 3; ++k) {
            testing::ImageSpec img = testing::SimpleImage(17, std::uint16_t(9 + k), 4, std::uint32_t(30 + k));
            img.interlaced = true;
            img.top = std::uint16_t(k);
            b.Gce(k == 1 ? 2 : 1, 10, k == 2 ? 3 : -1).Image(img);
        }
        s.push_back({"interlaced frames", b.Trailer().bytes});
    }
    return s;
}

std::vector<Source> AllSources(bool withLarge) {
    std::vector<Source> all = BuiltSources();
    for (const auto& path : testing::CorpusFiles()) {
        if (path.filename() == "big_anim.gif") continue;  // the decode benchmark's file; large_animation stands for it
        if (!withLarge && path.filename() == "large_animation.gif") continue;
        all.push_back({path.filename().string(), testing::ReadBytes(path)});
    }
    return all;
}

// A control on a clock that never moves, loaded with the bytes; frames advance only by stepping.
struct Loaded {
    ucAniGIF control;
    ManualClock clock;
    Loaded(const std::vector<std::uint8_t>& bytes, QSize size, int stretch, int mirrored = 0) {
        clock.Attach(control);
        control.resize(size);
        control.SetStretch(stretch);
        control.SetMirrored(mirrored);
        ok = control.LoadAnimatedGIF_Array(bytes);
    }
    bool ok = false;
};

// Steps through every frame and compares each painting with the reference.
void ExpectFrames(const Source& src, QSize controlSize, int stretch, int mirrored, double sx, double sy,
                  QSize paintedSize) {
    SCOPED_TRACE(src.name + " stretch " + std::to_string(stretch) + " mirrored " + std::to_string(mirrored) +
                 " control " + std::to_string(controlSize.width()) + "x" + std::to_string(controlSize.height()));
    const testing::ReferenceGif ref = testing::DecodeWithGiflib(src.bytes);
    ASSERT_TRUE(ref.ok);
    const ReferenceAnimation expected = Compose(ref);
    Loaded l(src.bytes, controlSize, stretch, mirrored);
    ASSERT_TRUE(l.ok);
    ASSERT_EQ(l.control.FrameCount(), int(ref.frames.size()));
    EXPECT_EQ(l.control.size(), paintedSize);
    const QSize stage = controlSize.expandedTo(paintedSize) + QSize(3, 3);
    for (std::size_t k = 0; k < ref.frames.size(); ++k) {
        if (k > 0) l.control.SetAction(ucAniGIF::kStep);
        ASSERT_EQ(l.control.curFrame(), int(k + 1));
        const QImage got = testing::Rendered(l.control, stage, kBackground);
        const QImage want = testing::Expected(expected, k, stage, kBackground, l.control.size(), sx, sy, mirrored);
        const std::string diff = testing::FirstDifference(got, want);
        ASSERT_EQ(diff, "") << "frame " << k + 1;
        // Painting the same frame again gives the same picture.
        if (k == 1) {
            ASSERT_EQ(testing::FirstDifference(testing::Rendered(l.control, stage, kBackground), want), "");
        }
    }
}

TEST(Painting, ComposedFramesMatchTheReference) {
    for (const auto& src : AllSources(true)) {
        const auto ref = testing::DecodeWithGiflib(src.bytes);
        ASSERT_TRUE(ref.ok) << src.name;
        const ReferenceAnimation a = Compose(ref);
        const QSize size(a.width, a.height);
        ExpectFrames(src, size, 0, 0, 1, 1, size);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST(Painting, MirroredFramesMatchTheReference) {
    for (const auto& src : AllSources(false)) {
        const auto ref = testing::DecodeWithGiflib(src.bytes);
        const ReferenceAnimation a = Compose(ref);
        const QSize size(a.width, a.height);
        for (int mirrored : {1, 2, 3}) {
            ExpectFrames(src, size, 0, mirrored, 1, 1, size);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

// Frames the timer advances without a paint (the table minimised during an animation) are composed all the same:
// the next frame painted shows what painting every frame shows. The control is never shown, so stepping paints
// nothing; every second or third frame is painted, over two runs.
TEST(Painting, FramesAdvancedWithoutAPaint) {
    struct Case {
        Source src;
        int mirrored;
    };
    std::vector<Case> cases;
    // Frame 2's disposal makes a hole at (10,5) that frame 3 does not cover.
    cases.push_back({{"disposal 2 on frame 2",
                      Animation({{0, 0, 40, 30, 1, -1, 1}, {5, 3, 20, 12, 2, -1, 2}, {25, 16, 10, 10, 1, 0, 3}})},
                     0});
    const auto table = testing::ReadBytes(std::filesystem::path(QINTAR_PICTURES_DIR) / "421.gif");
    cases.push_back({{"421.gif", table}, 0});
    cases.push_back({{"421.gif mirrored", table}, 1});
    for (const auto& src : BuiltSources()) cases.push_back({src, 0});
    for (const Case& c : cases) {
        const auto ref = testing::DecodeWithGiflib(c.src.bytes);
        ASSERT_TRUE(ref.ok) << c.src.name;
        const ReferenceAnimation a = Compose(ref);
        const QSize size(a.width, a.height);
        const int frames = int(ref.frames.size());
        for (int stride : {2, 3}) {
            SCOPED_TRACE(c.src.name + ", every " + std::to_string(stride) + " frames painted");
            Loaded l(c.src.bytes, size, 0, c.mirrored);
            ASSERT_TRUE(l.ok);
            for (int step = 1; step <= 2 * frames; ++step) {
                l.control.SetAction(ucAniGIF::kStep);
                if (step % stride != 0) continue;
                const int k = step % frames;
                ASSERT_EQ(l.control.curFrame(), k + 1);
                ASSERT_EQ(testing::FirstDifference(
                              testing::Rendered(l.control, size, kBackground),
                              testing::Expected(a, std::size_t(k), size, kBackground, size, 1, 1, c.mirrored)),
                          "")
                    << "frame " << k + 1;
            }
        }
    }
}

// Mirroring a shown animation flips the frames and the canvas as they are: what follows is the mirrored animation.
TEST(Painting, MirroringWhilePlayingFlipsFramesAndCanvas) {
    for (const auto& src : BuiltSources()) {
        SCOPED_TRACE(src.name);
        const auto ref = testing::DecodeWithGiflib(src.bytes);
        const ReferenceAnimation a = Compose(ref);
        if (ref.frames.size() < 3) continue;
        const QSize size(a.width, a.height);
        Loaded l(src.bytes, size, 0);
        testing::Rendered(l.control, size, kBackground);  // frame 1 painted, unmirrored
        l.control.SetAction(ucAniGIF::kStep);
        testing::Rendered(l.control, size, kBackground);  // frame 2
        l.control.SetMirrored(3);
        EXPECT_EQ(l.control.Action(), ucAniGIF::kPause);
        // The frame shown, repainted, is the mirrored frame.
        ASSERT_EQ(testing::FirstDifference(testing::Rendered(l.control, size, kBackground),
                                           testing::Expected(a, 1, size, kBackground, size, 1, 1, 3)),
                  "");
        for (std::size_t k = 2; k < ref.frames.size(); ++k) {
            l.control.SetAction(ucAniGIF::kStep);
            ASSERT_EQ(testing::FirstDifference(testing::Rendered(l.control, size, kBackground),
                                               testing::Expected(a, k, size, kBackground, size, 1, 1, 3)),
                      "")
                << "frame " << k + 1;
        }
        // And back: the frames are as they were decoded.
        l.control.SetMirrored(0);
        l.control.SetAction(ucAniGIF::kRewind);
        EXPECT_EQ(testing::FirstDifference(testing::Rendered(l.control, size, kBackground),
                                           testing::Expected(a, 0, size, kBackground, size, 1, 1)),
                  "");
    }
}

// A still's colours are made once and kept for its repaints: mirroring it, or loading another still, paints anew.
TEST(Painting, StillRepaintedAfterMirroringAndReloading) {
    const Source one{"still", Animation({{0, 0, 30, 20, 1, -1, 1}})};
    const Source two{"another still", Animation({{0, 0, 30, 20, 1, -1, 2}})};
    const auto a = Compose(testing::DecodeWithGiflib(one.bytes));
    const auto b = Compose(testing::DecodeWithGiflib(two.bytes));
    const QSize size(a.width, a.height);
    Loaded l(one.bytes, size, 0);
    ASSERT_TRUE(l.ok);
    for (int mirrored : {0, 0, 1, 3, 2, 0}) {
        l.control.SetMirrored(mirrored);
        EXPECT_EQ(testing::FirstDifference(testing::Rendered(l.control, size, kBackground),
                                           testing::Expected(a, 0, size, kBackground, size, 1, 1, mirrored)),
                  "")
            << "mirrored " << mirrored;
    }
    ASSERT_TRUE(l.control.LoadAnimatedGIF_Array(two.bytes));
    EXPECT_EQ(testing::FirstDifference(testing::Rendered(l.control, size, kBackground),
                                       testing::Expected(b, 0, size, kBackground, size, 1, 1)),
              "");
}

// Each stretch mode, in a control smaller and one larger than the image: 0 and 4 paint 1:1, 1 fits keeping the
// proportions, 2 fills, 3 fits but never enlarges.
TEST(Painting, EachStretchMode) {
    for (const auto& src : AllSources(false)) {
        const auto ref = testing::DecodeWithGiflib(src.bytes);
        const ReferenceAnimation a = Compose(ref);
        const int w = a.width, h = a.height;
        for (const QSize control : {QSize(std::max(1, w * 4 / 5), std::max(1, h * 3 / 5)), QSize(2 * w + 3, h + 5)}) {
            const float rx = float(control.width()) / float(w), ry = float(control.height()) / float(h);
            const float fit = std::min(rx, ry);
            const float never = (rx > 1 && ry > 1) ? 1.0f : fit;
            auto R = [](double v) { return int(std::nearbyint(v)); };
            ExpectFrames(src, control, 0, 0, 1, 1, control);  // after a load only modes 1, 3 and 4 size the control
            ExpectFrames(src, control, 1, 0, fit, fit, QSize(R(double(fit) * w), R(double(fit) * h)));
            ExpectFrames(src, control, 2, 0, rx, ry, control);
            ExpectFrames(src, control, 3, 0, never, never, QSize(R(double(never) * w), R(double(never) * h)));
            ExpectFrames(src, control, 4, 0, 1, 1, QSize(w, h));
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

// One control plays animation after animation, as the table's does, larger and smaller ones in turn, with the table's
// mirroring: each shows its own frames, nothing of what the one before it showed.
TEST(Painting, OneControlAnimationAfterAnimation) {
    std::vector<Source> sources = AllSources(false);
    for (int id = 420; id <= 426; ++id)
        sources.push_back({std::to_string(id) + ".gif", testing::ReadBytes(std::filesystem::path(QINTAR_PICTURES_DIR) /
                                                                           (std::to_string(id) + ".gif"))});
    ucAniGIF control;
    ManualClock clock;
    clock.Attach(control);
    control.SetStretch(4);  // the image's size, 1:1
    for (int pass = 0; pass < 2; ++pass) {
        control.SetMirrored(pass);
        for (std::size_t i = 0; i < sources.size(); ++i) {
            const Source& src = sources[pass == 0 ? i : sources.size() - 1 - i];
            SCOPED_TRACE(src.name + " pass " + std::to_string(pass + 1));
            const testing::ReferenceGif ref = testing::DecodeWithGiflib(src.bytes);
            ASSERT_TRUE(ref.ok);
            const ReferenceAnimation expected = Compose(ref);
            ASSERT_TRUE(control.LoadAnimatedGIF_Array(src.bytes));
            const QSize stage(expected.width + 3, expected.height + 3);
            for (std::size_t k = 0; k < ref.frames.size(); ++k) {
                if (k > 0) control.SetAction(ucAniGIF::kStep);
                ASSERT_EQ(control.curFrame(), int(k + 1));
                const QImage want = testing::Expected(expected, k, stage, kBackground, control.size(), 1, 1, pass);
                ASSERT_EQ(testing::FirstDifference(testing::Rendered(control, stage, kBackground), want), "")
                    << "frame " << k + 1;
            }
        }
    }
}

// An animation of frames the size of the picture, bands of 16 colours; frame 2 transparent where its index is 0.
std::vector<std::uint8_t> Bands(std::uint16_t width, std::uint16_t height, int frames) {
    testing::GifBuilder b;
    b.Header(4);
    for (int k = 0; k < frames; ++k) {
        testing::ImageSpec image;
        image.width = width;
        image.height = height;
        image.pixels.resize(std::size_t{width} * height);
        for (std::size_t i = 0; i < image.pixels.size(); ++i)
            image.pixels[i] = std::uint8_t((i % width / 64 + i / width / 64 + std::size_t(k)) % 16);
        b.Gce(1, 10, k == 1 ? 0 : -1).Image(image);
    }
    return b.Trailer().bytes;
}

// Memory from animation to animation: a large block stays while different animations follow one another, so that
// showing the large one again finds it in place (a still takes the canvas's block for its colours), and is given back
// kKeepMs after the load that first did without it,
// however many loads came since, whether the animation then shown has a canvas or not. Every picture stays right
// when the blocks under the animation shown are given back.
TEST(Painting, LargeBlocksKeptForAWhileThenGivenBack) {
    const auto large = Bands(1100, 1000, 4);  // a canvas and a strip of 4.4 MB each
    const auto still = Bands(2400, 1000, 1);  // its colours 9.6 MB
    const auto small = Animation({{0, 0, 40, 30, 1, -1, 1}, {5, 5, 20, 10, 1, -1, 2}, {10, 8, 25, 15, 2, -1, 3}});
    const auto smallStill = Animation({{0, 0, 20, 20, 1, -1, 1}});
    ucAniGIF control;
    ManualClock clock;
    clock.Attach(control);
    control.SetStretch(4);  // the image's size, 1:1
    const auto show = [&](const std::vector<std::uint8_t>& bytes, bool check) {
        ASSERT_TRUE(control.LoadAnimatedGIF_Array(bytes));
        const QSize stage(control.width() + 3, control.height() + 3);
        if (!check) {
            testing::Rendered(control, stage, kBackground);  // the first paint
            return;
        }
        const ReferenceAnimation expected = Compose(testing::DecodeWithGiflib(bytes));
        for (std::size_t k = 0; k < expected.pictures.size(); ++k) {
            if (k > 0) control.SetAction(ucAniGIF::kStep);
            ASSERT_EQ(
                testing::FirstDifference(testing::Rendered(control, stage, kBackground),
                                         testing::Expected(expected, k, stage, kBackground, control.size(), 1, 1)),
                "")
                << "frame " << k + 1;
        }
    };
    const std::size_t bound = kKeptBytes;

    show(large, false);
    const std::size_t held = control.HeldBytes();
    ASSERT_GT(held, 2 * bound);
    clock.Advance(1000);
    show(small, true);
    EXPECT_EQ(control.HeldBytes(), held) << "kept for the next animation";
    show(smallStill, true);
    EXPECT_EQ(control.HeldBytes(), held) << "a still's colours made in the canvas's block";
    clock.Advance(1000);
    show(large, false);
    EXPECT_EQ(control.HeldBytes(), held) << "found in place";
    clock.Advance(1000);
    show(small, false);
    clock.Advance(kKeepMs - 3001);
    EXPECT_EQ(control.HeldBytes(), held);
    clock.Advance(1);
    EXPECT_LT(control.HeldBytes(), bound) << "given back " << kKeepMs << " ms after the first load";
    show(small, true);

    // The loads that follow do not put the giving back off, with or without a canvas.
    for (const auto& [first, then] : {std::pair{&still, &smallStill}, std::pair{&still, &small},
                                      std::pair{&large, &smallStill}, std::pair{&large, &small}}) {
        SCOPED_TRACE(std::string(first == &still ? "still" : "animation") + ", then a small " +
                     (then == &small ? "animation" : "still"));
        clock.Advance(kKeepMs);  // the last round's timer has run out
        show(*first, false);
        ASSERT_GT(control.HeldBytes(), 2 * bound);
        clock.Advance(kKeepMs - 2000);
        show(*then, false);
        clock.Advance(1000);
        show(*then, false);
        EXPECT_GT(control.HeldBytes(), 2 * bound);
        clock.Advance(1000);
        EXPECT_LT(control.HeldBytes(), bound);
        show(*then, true);
    }
}

}  // namespace
}  // namespace qintar
