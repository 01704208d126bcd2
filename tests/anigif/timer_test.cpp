// The control's timer, on a clock the test moves: each frame for its own delay, the floor under short delays, loops
// and the end of the last one, the delayed load of frames 2 on, and handlers that act inside a tick.
#include "control_support.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

namespace qintar {
namespace {

using testing::ManualClock;
using Bytes = std::vector<std::uint8_t>;
using Shown = std::vector<std::pair<long, int>>;  // (time, frame shown after the tick)

// Frames with these delays in hundredths, each a different picture.
Bytes WithDelays(std::initializer_list<int> delaysCs) {
    testing::GifBuilder b;
    b.Header(4);
    std::uint32_t seed = 1;
    for (int d : delaysCs) b.Gce(1, std::uint16_t(d), -1).Image(testing::SimpleImage(12, 8, 4, seed++));
    return b.Trailer().bytes;
}

const Bytes kFourFrames = WithDelays({0, 3, 8, 10});  // 0, 30, 80 and 100 ms

struct Player {
    ucAniGIF control;
    ManualClock clock;
    Shown shown;
    std::vector<long> ended;
    explicit Player(int delayAnimation = 1) {
        clock.Attach(control);
        control.resize(12, 8);
        control.SetDelayAnimation(delayAnimation);
        clock.afterTick = [this] { shown.push_back({clock.now, control.curFrame()}); };
        QObject::connect(&control, &ucAniGIF::LoopsEnded, [this] { ended.push_back(clock.now); });
    }
    bool Load(const Bytes& bytes, int loops) {
        const bool ok = control.LoadAnimatedGIF_Array(bytes);
        control.SetLoops(loops);
        return ok;
    }
};

TEST(AnimationTimer, EachFrameForItsDelayThenBlankAfterTheLastLoop) {
    struct Case {
        int loops;
        Shown shown;
        std::vector<int> intervals;
    } cases[] = {
        // Frame 1 shows from the load on; the other frames are decoded 20 ms later and playing starts.
        {1, {{20, 1}, {70, 2}, {120, 3}, {200, 4}, {300, 0}}, {20, 50, 50, 80, 100}},
        {2,
         {{20, 1}, {70, 2}, {120, 3}, {200, 4}, {300, 1}, {350, 2}, {400, 3}, {480, 4}, {580, 0}},
         {20, 50, 50, 80, 100, 50, 50, 80, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("loops " + std::to_string(c.loops));
        Player p;
        ASSERT_TRUE(p.Load(kFourFrames, c.loops));
        EXPECT_EQ(p.control.curFrame(), 1);
        EXPECT_EQ(p.control.Action(), ucAniGIF::kPlay);
        EXPECT_EQ(p.control.LoopsRemaining(), c.loops);
        p.clock.Advance(5000);
        EXPECT_EQ(p.shown, c.shown);
        EXPECT_EQ(p.clock.intervals, c.intervals);
        EXPECT_EQ(p.ended, std::vector<long>{c.shown.back().first});
        // Stopped and blank: nothing to count, export or restart until the next load.
        EXPECT_EQ(p.control.Action(), ucAniGIF::kStop);
        EXPECT_EQ(p.control.FrameCount(), 0);
        EXPECT_EQ(p.control.LoopsRemaining(), -1);
        EXPECT_TRUE(p.control.AnimatedGIF().IsNull());
        p.control.SetAction(ucAniGIF::kPlay);
        p.control.SetAction(ucAniGIF::kRewind);
        EXPECT_EQ(p.control.Action(), ucAniGIF::kStop);
        EXPECT_FALSE(p.clock.TimerActive());
    }
}

TEST(AnimationTimer, LoopsCountedAtEachWrap) {
    Player p;
    ASSERT_TRUE(p.Load(kFourFrames, 2));
    p.clock.Advance(300);  // the first wrap
    EXPECT_EQ(p.control.curFrame(), 1);
    EXPECT_EQ(p.control.LoopsRemaining(), 1);

    Player endless;
    ASSERT_TRUE(endless.Load(kFourFrames, 0));
    endless.clock.Advance(60000);
    EXPECT_TRUE(endless.ended.empty());
    EXPECT_EQ(endless.control.LoopsRemaining(), 0);
    EXPECT_EQ(endless.control.Action(), ucAniGIF::kPlay);

    // The loop count set during playback applies at the next wrap, also when it is already reached.
    Player cut;
    ASSERT_TRUE(cut.Load(kFourFrames, 3));
    cut.clock.Advance(600);  // two runs done
    cut.control.SetLoops(1);
    cut.clock.Advance(1000);
    EXPECT_EQ(cut.ended, std::vector<long>{860});
}

// No delay gives a frame less than MinFrameDelay, and no interval is ever shorter than 10 ms.
TEST(AnimationTimer, ShortDelaysAreFloored) {
    {
        Player p;
        ASSERT_TRUE(p.Load(WithDelays({0, 1, 3, 8}), 1));
        p.clock.Advance(1000);
        EXPECT_EQ(p.clock.intervals, (std::vector<int>{20, 50, 50, 50, 80}));
    }
    {
        Player p;
        p.control.SetMinFrameDelay(1);
        EXPECT_EQ(p.control.MinFrameDelay(), 10);
        ASSERT_TRUE(p.Load(WithDelays({0, 1, 3}), 1));
        p.clock.Advance(1000);
        EXPECT_EQ(p.clock.intervals, (std::vector<int>{20, 10, 10, 30}));
    }
    {
        // A stored delay of 0 is read as the floor too.
        Player p;
        PropertyBag bag;
        bag.WriteProperty("GIF", testing::ToQBytes(WithDelays({0, 0})));
        bag.WriteProperty("Delay", 0);
        p.control.ReadProperties(bag);
        EXPECT_EQ(p.control.MinFrameDelay(), 10);
        p.clock.Advance(100);
        for (int interval : p.clock.intervals) EXPECT_GE(interval, 10);
    }
}

TEST(AnimationTimer, DelayedLoadOfTheOtherFrames) {
    struct Case {
        int delayAnimation;
        std::vector<int> intervalsBy20ms;  // started by the load and within the first 20 ms
        int actionAfter20ms;
    } cases[] = {
        {0, {50}, ucAniGIF::kPlay},      // everything decoded in the load, playing at once
        {1, {20, 50}, ucAniGIF::kPlay},  // frames 2 on 20 ms later, then playing
        {2, {20}, ucAniGIF::kStop},      // decoded 20 ms later, not started
        {3, {20}, ucAniGIF::kStop},
    };
    Player reference(0);
    ASSERT_TRUE(reference.Load(kFourFrames, 0));
    reference.control.SetAction(ucAniGIF::kStep);
    const QImage frame2 = testing::Rendered(reference.control, QSize(12, 8), 0xFF00FF00u);
    for (const auto& c : cases) {
        SCOPED_TRACE("DelayAnimation " + std::to_string(c.delayAnimation));
        Player p(c.delayAnimation);
        ASSERT_TRUE(p.Load(kFourFrames, 0));
        EXPECT_EQ(p.control.curFrame(), 1);
        p.clock.Advance(20);
        EXPECT_EQ(p.clock.intervals, c.intervalsBy20ms);
        EXPECT_EQ(p.control.Action(), c.actionAfter20ms);
        EXPECT_EQ(p.control.curFrame(), 1);
        p.control.SetAction(ucAniGIF::kStep);
        EXPECT_EQ(testing::FirstDifference(testing::Rendered(p.control, QSize(12, 8), 0xFF00FF00u), frame2), "");
    }
}

// A pause or stop while frames 2 on wait for the delayed load keeps them: the first start decodes them.
TEST(AnimationTimer, PauseBeforeTheDelayedLoadKeepsTheFrames) {
    Player reference(0);
    ASSERT_TRUE(reference.Load(kFourFrames, 0));
    std::vector<QImage> frames;
    for (int k = 0; k < 4; ++k) {
        if (k > 0) reference.control.SetAction(ucAniGIF::kStep);
        frames.push_back(testing::Rendered(reference.control, QSize(12, 8), 0xFF00FF00u));
    }

    Player p;
    ASSERT_TRUE(p.Load(kFourFrames, 0));
    p.clock.Advance(5);
    p.control.SetAction(ucAniGIF::kPause);  // what hiding the control does
    EXPECT_EQ(p.control.Action(), ucAniGIF::kPause);
    p.clock.Advance(1000);
    EXPECT_EQ(p.control.curFrame(), 1);
    EXPECT_TRUE(p.shown.empty());
    p.control.SetAction(ucAniGIF::kPlay);
    EXPECT_EQ(p.clock.intervals, (std::vector<int>{20, 50}));
    for (int k = 1; k < 4; ++k) {
        p.clock.Advance(p.clock.intervals.back());
        ASSERT_EQ(p.control.curFrame(), k + 1);
        EXPECT_EQ(testing::FirstDifference(testing::Rendered(p.control, QSize(12, 8), 0xFF00FF00u), frames[k]), "")
            << "frame " << k + 1;
    }
}

TEST(AnimationTimer, StartsAndStops) {
    // Play while playing changes nothing, not even the pending interval.
    Player p;
    ASSERT_TRUE(p.Load(kFourFrames, 0));
    p.clock.Advance(100);  // frame 2, due at 120
    const auto started = p.clock.intervals.size();
    p.control.SetAction(ucAniGIF::kPlay);
    EXPECT_EQ(p.clock.intervals.size(), started);
    p.clock.Advance(20);
    EXPECT_EQ(p.control.curFrame(), 3);

    // Pause, step, rewind.
    p.control.SetAction(ucAniGIF::kPause);
    EXPECT_FALSE(p.clock.TimerActive());
    p.control.SetAction(ucAniGIF::kStep);
    p.control.SetAction(ucAniGIF::kStep);
    EXPECT_EQ(p.control.curFrame(), 1);  // step on the last frame shows frame 1, paused
    EXPECT_EQ(p.control.Action(), ucAniGIF::kPause);
    p.control.SetAction(ucAniGIF::kRewind);
    EXPECT_EQ(p.control.Action(), ucAniGIF::kPlay);
    EXPECT_EQ(p.clock.intervals.back(), 50);

    // Stop blanks the control; play afterwards is refused until a new load.
    p.control.SetAction(ucAniGIF::kStop);
    EXPECT_EQ(p.control.curFrame(), 0);
    p.control.SetAction(ucAniGIF::kPlay);
    EXPECT_EQ(p.control.curFrame(), 0);
    EXPECT_FALSE(p.clock.TimerActive());

    // One frame never starts the frame timer.
    Player single(0);
    ASSERT_TRUE(single.Load(WithDelays({5}), 0));
    single.control.SetAction(ucAniGIF::kPlay);
    EXPECT_EQ(single.control.Action(), ucAniGIF::kStop);
    EXPECT_TRUE(single.clock.intervals.empty());
    EXPECT_EQ(single.control.curFrame(), 1);
}

// Every load starts from a clean state: a replaced, failed or released animation never ticks again.
TEST(AnimationTimer, ReplacedDataNeverTicks) {
    Player p;
    ASSERT_TRUE(p.Load(kFourFrames, 3));
    p.clock.Advance(400);  // second run, frame 3
    p.control.SetAction(ucAniGIF::kPause);
    ASSERT_TRUE(p.Load(kFourFrames, 1));  // loops counted from 0 again
    p.clock.Advance(5000);
    EXPECT_EQ(p.ended.size(), 1u);
    EXPECT_EQ(p.shown.back(), (std::pair<long, int>{400 + 300, 0}));

    ASSERT_TRUE(p.Load(kFourFrames, 0));
    p.clock.Advance(100);
    const Bytes junk = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B};
    EXPECT_FALSE(p.control.LoadAnimatedGIF_Array(junk));
    EXPECT_FALSE(p.clock.TimerActive());
    EXPECT_EQ(p.control.Action(), ucAniGIF::kStop);
    EXPECT_EQ(p.control.curFrame(), 0);
}

// Handlers run inside the tick; what they do to the control wins over the tick's own next step.
TEST(AnimationTimer, HandlersInsideATick) {
    {
        // A new animation loaded when the last loop ends plays on its own.
        Player p;
        QObject::connect(&p.control, &ucAniGIF::LoopsEnded, [&] {
            if (p.ended.size() == 1) p.Load(WithDelays({4, 4}), 1);
        });
        ASSERT_TRUE(p.Load(kFourFrames, 1));
        p.clock.Advance(5000);
        EXPECT_EQ(p.ended, (std::vector<long>{300, 300 + 20 + 50 + 50}));
    }
    {
        // A pause at the last frame's paint stops the playing.
        Player p;
        p.control.show();
        QCoreApplication::processEvents();  // exposed: repaints paint at once
        QObject::connect(&p.control, &ucAniGIF::reportOver, [&](int frame) {
            EXPECT_EQ(frame, 4);
            p.control.SetAction(ucAniGIF::kPause);
        });
        ASSERT_TRUE(p.Load(kFourFrames, 0));
        p.clock.Advance(5000);
        EXPECT_EQ(p.control.curFrame(), 4);
        EXPECT_EQ(p.control.Action(), ucAniGIF::kPause);
        EXPECT_FALSE(p.clock.TimerActive());
    }
}

TEST(AnimationTimer, HidingPausesShowingResumes) {
    QWidget table;
    table.resize(100, 100);
    auto* control = new ucAniGIF(&table);
    ManualClock clock;
    clock.Attach(*control);
    table.show();
    ASSERT_TRUE(control->LoadAnimatedGIF_Array(kFourFrames));
    clock.Advance(100);  // frame 2
    control->hide();
    EXPECT_EQ(control->Action(), ucAniGIF::kPause);
    clock.Advance(1000);
    EXPECT_EQ(control->curFrame(), 2);
    control->show();
    EXPECT_EQ(control->Action(), ucAniGIF::kPlay);
    EXPECT_EQ(clock.intervals.back(), 50);  // frame 2's whole delay again
    clock.Advance(50);
    EXPECT_EQ(control->curFrame(), 3);
}

// The program's own timer: a short animation plays to its end on the event loop.
TEST(AnimationTimer, QtTimerPlaysToTheEnd) {
    ucAniGIF control;
    control.SetMinFrameDelay(10);
    ASSERT_TRUE(control.LoadAnimatedGIF_Array(WithDelays({1, 1, 1})));
    control.SetLoops(2);
    QEventLoop loop;
    QObject::connect(&control, &ucAniGIF::LoopsEnded, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(control.curFrame(), 0);
    EXPECT_EQ(control.Action(), ucAniGIF::kStop);
}

}  // namespace
}  // namespace qintar
