// The control's interface: property writes and their notices, the Action state machine's refusals, each way of
// loading, a failed load, sizing after a load, persistence, the read of a path, reportOver, the mouse events and the
// exported frame.
#include "anigif/compose.h"
#include "control_support.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>

namespace qintar {
namespace {

using testing::ManualClock;
using Bytes = std::vector<std::uint8_t>;

Bytes Frames(int count, std::uint16_t w = 12, std::uint16_t h = 8) {
    testing::GifBuilder b;
    b.Header(4);
    for (int k = 0; k < count; ++k) b.Gce(1, 10, -1).Image(testing::SimpleImage(w, h, 4, std::uint32_t(k + 1)));
    return b.Trailer().bytes;
}

// Records the notices of persisted properties.
struct Notices {
    std::vector<QString> names;
    explicit Notices(ucAniGIF& c) {
        QObject::connect(&c, &ucAniGIF::PropertyChanged, [this](const QString& n) { names.push_back(n); });
    }
    std::vector<QString> Take() { return std::exchange(names, {}); }
};

TEST(Control, PropertyWrites) {
    ucAniGIF c;
    Notices notices(c);
    EXPECT_EQ(c.Stretch(), 1);
    EXPECT_EQ(c.MinFrameDelay(), 50);
    EXPECT_EQ(c.DelayAnimation(), 1);

    struct Write {
        std::function<void()> write;
        std::function<int()> read;
        int value;
        std::vector<QString> notices;
    } writes[] = {
        {[&] { c.SetStretch(5); }, [&] { return c.Stretch(); }, 1, {}},
        {[&] { c.SetStretch(-1); }, [&] { return c.Stretch(); }, 1, {}},
        {[&] { c.SetStretch(1); }, [&] { return c.Stretch(); }, 1, {}},
        {[&] { c.SetStretch(2); }, [&] { return c.Stretch(); }, 2, {"Stretch"}},
        {[&] { c.SetMinFrameDelay(5); }, [&] { return c.MinFrameDelay(); }, 10, {"Delay"}},
        {[&] { c.SetMinFrameDelay(40000); }, [&] { return c.MinFrameDelay(); }, 32700, {"Delay"}},
        {[&] { c.SetMinFrameDelay(32700); }, [&] { return c.MinFrameDelay(); }, 32700, {}},
        {[&] { c.SetLoops(-3); }, [&] { return c.Loops(); }, 3, {"Loops"}},
        {[&] { c.SetLoops(3); }, [&] { return c.Loops(); }, 3, {}},
        {[&] { c.SetDelayAnimation(4); }, [&] { return c.DelayAnimation(); }, 1, {}},
        {[&] { c.SetDelayAnimation(3); }, [&] { return c.DelayAnimation(); }, 3, {"DelayAnimation"}},
        // With nothing shown Mirrored is stored and notified, also unchanged.
        {[&] { c.SetMirrored(1); }, [&] { return c.Mirrored(); }, 1, {"Mirrored"}},
        {[&] { c.SetMirrored(1); }, [&] { return c.Mirrored(); }, 1, {"Mirrored"}},
        {[&] { c.SetMirrored(4); }, [&] { return c.Mirrored(); }, 1, {}},
        {[&] { c.SetEnabled(false); }, [&] { return int(c.Enabled()); }, 0, {"Enabled"}},
        {[&] { c.SetMousePointer(11); }, [&] { return c.MousePointer(); }, 11, {}},
        {[&] { c.SetMouseIcon(QPixmap()); }, [&] { return c.MousePointer(); }, 0, {"MouseIcon"}},
    };
    for (std::size_t i = 0; i < std::size(writes); ++i) {
        writes[i].write();
        EXPECT_EQ(writes[i].read(), writes[i].value) << "write " << i;
        EXPECT_EQ(notices.Take(), writes[i].notices) << "write " << i;
    }
}

TEST(Control, ActionRefusedWithNothingShownAndInDesignMode) {
    ucAniGIF empty;
    for (int a : {1, 3, 4}) {
        empty.SetAction(a);
        EXPECT_EQ(empty.Action(), ucAniGIF::kStop);
        EXPECT_EQ(empty.curFrame(), 0);
    }
    EXPECT_EQ(empty.LoopsRemaining(), -1);
    EXPECT_EQ(empty.FrameCount(), 0);

    ucAniGIF design;
    design.SetDesignMode(true);
    ASSERT_TRUE(design.LoadAnimatedGIF_Array(Frames(3)));
    EXPECT_EQ(design.FrameCount(), 3);
    for (int a : {1, 3, 4, 0}) {
        design.SetAction(a);
        EXPECT_EQ(design.curFrame(), 1);
        EXPECT_EQ(design.Action(), ucAniGIF::kStop);
    }
}

// Every way in ends in the same load: what each hands over, and what is left when it finds nothing.
TEST(Control, LoadingPaths) {
    QTemporaryDir dir;
    const Bytes gif = Frames(2);
    const QString path = dir.filePath("a.gif");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testing::ToQBytes(gif));
    }
    ucAniGIF c;
    ManualClock clock;
    clock.Attach(c);
    EXPECT_TRUE(c.LoadAnimatedGIF_File(path));
    EXPECT_EQ(c.FrameCount(), 2);
    // A missing file loads what the control still holds: nothing, once a load has completed in run mode.
    clock.Advance(20);
    EXPECT_FALSE(c.LoadAnimatedGIF_File(dir.filePath("missing.gif")));
    EXPECT_EQ(c.curFrame(), 0);
    EXPECT_FALSE(c.LoadAnimatedGIF_File(dir.path()));  // a folder is no file
    EXPECT_FALSE(c.LoadAnimatedGIF_Array(Bytes{}));

    // An array's raw memory, whatever its elements: 2 x 256 elements of 16 bits are 1024 bytes, the GIF and zeros
    // after its trailer. In design mode the data stays held, so the persisted "GIF" shows exactly what was taken.
    ucAniGIF design;
    design.SetDesignMode(true);
    std::int16_t grid[2][256] = {};
    const Bytes one = Frames(1);
    ASSERT_LE(one.size(), sizeof grid);
    std::memcpy(grid, one.data(), one.size());
    EXPECT_TRUE(design.LoadAnimatedGIF_Array(grid));
    PropertyBag bag;
    design.WriteProperties(bag);
    EXPECT_EQ(bag.ReadProperty("GIF").toByteArray(), QByteArray(reinterpret_cast<const char*>(grid), sizeof grid));
    std::int16_t twoByN[2][5] = {};
    EXPECT_FALSE(design.LoadAnimatedGIF_Array(twoByN));  // 20 bytes that are no GIF
    EXPECT_EQ(design.curFrame(), 0);
    std::uint8_t cube[2][2][2] = {};  // three dimensions: as an empty array, the data held is loaded again
    EXPECT_TRUE(design.LoadAnimatedGIF_Array(grid));
    EXPECT_TRUE(design.LoadAnimatedGIF_Array(cube));
    EXPECT_EQ(design.curFrame(), 1);
}

// A still hands out its frame as it shows it, in run and in design mode, mirrored before or after the load: its
// indexes, which it keeps only as colours, decoded again from its data and flipped as the frame is.
TEST(Control, StillPictureOut) {
    const Bytes bytes = Frames(1, 40, 30);
    const auto ref = testing::DecodeWithGiflib(bytes);
    ASSERT_EQ(ref.frames.size(), 1u);
    for (const bool design : {false, true})
        for (const bool before : {false, true})
            for (const int mirrored : {0, 1, 2, 3}) {
                SCOPED_TRACE(std::string(design ? "design" : "run") + (before ? ", mirrored before" : ", after") +
                             ", mirrored " + std::to_string(mirrored));
                ucAniGIF c;
                c.SetDesignMode(design);
                if (before) c.SetMirrored(mirrored);
                ASSERT_TRUE(c.LoadAnimatedGIF_Array(bytes));
                if (!before) c.SetMirrored(mirrored);
                const GifPicture picture = c.AnimatedGIF();
                ASSERT_FALSE(picture.IsNull());
                const auto out = testing::DecodeWithGiflib(Bytes(picture.Bytes().begin(), picture.Bytes().end()));
                ASSERT_EQ(out.frames.size(), 1u);
                std::vector<std::uint8_t> want(40 * 30);
                for (int y = 0; y < 30; ++y)
                    for (int x = 0; x < 40; ++x)
                        want[std::size_t(y * 40 + x)] =
                            ref.frames[0]
                                .pixels[std::size_t((mirrored & 2 ? 29 - y : y) * 40 + (mirrored & 1 ? 39 - x : x))];
                EXPECT_EQ(out.frames[0].pixels, want);
            }
}

TEST(Control, PictureInAndOut) {
    ucAniGIF source;
    ManualClock clock;
    clock.Attach(source);
    source.SetDelayAnimation(0);
    ASSERT_TRUE(source.LoadAnimatedGIF_Array(Frames(3, 20, 10)));
    source.SetAction(ucAniGIF::kStep);
    // The frame shown, as a one-frame GIF with that frame's indexes.
    const GifPicture picture = source.AnimatedGIF();
    ASSERT_FALSE(picture.IsNull());
    EXPECT_EQ(picture.Width(), 20);
    EXPECT_EQ(picture.Height(), 10);
    const auto ref = testing::DecodeWithGiflib(Frames(3, 20, 10));
    const auto out = testing::DecodeWithGiflib(Bytes(picture.Bytes().begin(), picture.Bytes().end()));
    ASSERT_EQ(out.frames.size(), 1u);
    EXPECT_EQ(out.frames[0].pixels, ref.frames[1].pixels);
    // Mirrored, the exported frame is mirrored.
    source.SetMirrored(1);
    const QByteArray mirroredGif = source.AnimatedGIF().Bytes();
    const auto mirrored = testing::DecodeWithGiflib(Bytes(mirroredGif.begin(), mirroredGif.end()));
    ASSERT_EQ(mirrored.frames.size(), 1u);
    EXPECT_EQ(mirrored.frames[0].pixels[0], ref.frames[1].pixels[19]);

    // Written to another control, the picture is loaded; none empties it.
    ucAniGIF target;
    Notices notices(target);
    target.SetAnimatedGIF(picture);
    EXPECT_EQ(target.FrameCount(), 1);
    EXPECT_EQ(notices.Take(), std::vector<QString>{"AnimatedGIF"});
    target.SetAnimatedGIF(GifPicture());
    EXPECT_EQ(target.curFrame(), 0);

    // In design mode the control takes the image's size whatever Stretch is, and Stretch keeps its value.
    ucAniGIF design;
    design.SetDesignMode(true);
    design.resize(300, 144);
    design.SetStretch(2);
    design.SetAnimatedGIF(picture);
    EXPECT_EQ(design.size(), QSize(20, 10));
    EXPECT_EQ(design.Stretch(), 2);
}

// A load that fails leaves the control empty and stopped, and nothing of the previous animation is painted.
TEST(Control, FailedLoadLeavesTheControlEmpty) {
    QWidget table;
    table.resize(40, 30);
    table.setAutoFillBackground(true);
    QPalette pal;
    pal.setColor(QPalette::Window, QColor(0, 0, 255));
    table.setPalette(pal);
    auto* c = new ucAniGIF(&table);
    ManualClock clock;
    clock.Attach(*c);
    c->setGeometry(0, 0, 40, 30);
    table.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(c->LoadAnimatedGIF_Array(Frames(4, 40, 30)));
    c->SetLoops(0);
    clock.Advance(250);
    ASSERT_EQ(c->curFrame(), 3);
    QCoreApplication::processEvents();
    Bytes broken = Frames(2, 40, 30);
    broken.resize(12);  // cut inside the header
    EXPECT_FALSE(c->LoadAnimatedGIF_Array(broken));
    EXPECT_EQ(c->curFrame(), 0);
    EXPECT_EQ(c->FrameCount(), 0);
    EXPECT_EQ(c->Action(), ucAniGIF::kStop);
    EXPECT_FALSE(clock.TimerActive());
    // What the window shows (the offscreen screen hands out the window's backing store as it is).
    QCoreApplication::processEvents();
    const QImage shown = table.screen()->grabWindow(table.winId()).toImage();
    ASSERT_EQ(shown.size(), QSize(40, 30));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(shown.pixel(x, y), qRgb(0, 0, 255)) << x << "," << y;
}

// After a load, Stretch 1, 3 and 4 size the control to the painted size (top left stays).
TEST(Control, SizeAfterLoad) {
    const Bytes square = Frames(1, 100, 100);
    struct Case {
        int stretch;
        QSize size;
    } cases[] = {{0, {300, 144}}, {1, {144, 144}}, {2, {300, 144}}, {3, {100, 100}}, {4, {100, 100}}};
    for (const auto& c : cases) {
        ucAniGIF control;
        control.setGeometry(7, 9, 300, 144);
        control.SetStretch(c.stretch);
        ASSERT_TRUE(control.LoadAnimatedGIF_Array(square));
        EXPECT_EQ(control.geometry(), QRect(QPoint(7, 9), c.size)) << "stretch " << c.stretch;
    }
    // A stretch change on a single frame keeps it shown at the new size, not playing.
    ucAniGIF control;
    control.resize(300, 144);
    ASSERT_TRUE(control.LoadAnimatedGIF_Array(Frames(1, 375, 180)));
    EXPECT_EQ(control.size(), QSize(300, 144));
    control.resize(500, 250);
    control.SetStretch(3);
    EXPECT_EQ(control.size(), QSize(375, 180));
    EXPECT_EQ(control.curFrame(), 1);
    EXPECT_EQ(control.Action(), ucAniGIF::kStop);
}

// A 65535 x 2 picture is small: it loads, and a control filling 300 x 144 with it paints its colours.
TEST(Control, LongThinPicture) {
    testing::GifBuilder b;
    testing::ImageSpec s = testing::SimpleImage(65535, 2, 1, 3);
    std::fill(s.pixels.begin(), s.pixels.end(), 1);
    ucAniGIF c;
    c.resize(300, 144);
    c.SetStretch(2);
    ASSERT_TRUE(c.LoadAnimatedGIF_Array(b.Header(1).Image(s).Trailer().bytes));
    EXPECT_EQ(c.ActualWidth(), 65535);
    EXPECT_EQ(c.ActualHeight(), 2);
    const QImage shown = testing::Rendered(c, QSize(300, 144), 0xFF000000u);
    EXPECT_EQ(shown.pixel(150, 70), 0xFF000000u | testing::TestColor(1));
}

TEST(Control, StretchArithmetic) {
    struct Case {
        int stretch, w, h;
        StretchResult expected;
    } cases[] = {
        {1, 300, 144, {300, 144, 0.8f, 0.8f}},
        {2, 300, 144, {300, 144, 0.8f, 0.8f}},
        {3, 300, 144, {300, 144, 0.8f, 0.8f}},
        {3, 500, 250, {375, 180, 1, 1}},
        {1, 500, 250, {500, 240, 500.0f / 375, 500.0f / 375}},
        {0, 200, 300, {200, 180, 1, 1}},
        {4, 10, 10, {375, 180, 1, 1}},
        {2, 500, 250, {500, 250, 500.0f / 375, 250.0f / 180}},
        {7, 500, 250, {500, 240, 500.0f / 375, 500.0f / 375}},
    };
    for (const auto& c : cases) {
        const StretchResult r = CalcStretch(c.stretch, c.w, c.h, 375, 180);
        EXPECT_EQ(r.width, c.expected.width) << c.stretch << " " << c.w;
        EXPECT_EQ(r.height, c.expected.height) << c.stretch << " " << c.w;
        EXPECT_FLOAT_EQ(r.scaleX, c.expected.scaleX) << c.stretch << " " << c.w;
        EXPECT_FLOAT_EQ(r.scaleY, c.expected.scaleY) << c.stretch << " " << c.w;
    }
    const StretchResult none = CalcStretch(1, 300, 144, 0, 180);  // no pixels: nothing to divide by
    EXPECT_EQ(none.width, 300);
    EXPECT_FLOAT_EQ(none.scaleX, 1);
}

TEST(Control, Persistence) {
    // Only what differs from its default is written; the data only while held (design mode).
    ucAniGIF design;
    design.SetDesignMode(true);
    ASSERT_TRUE(design.LoadAnimatedGIF_Array(Frames(3)));
    design.SetLoops(2);
    design.SetStretch(3);
    design.SetMirrored(2);
    PropertyBag bag;
    design.WriteProperties(bag);
    EXPECT_EQ(bag.Contents().keys(), (QStringList{"GIF", "Loops", "Mirror", "Stretch"}));

    ucAniGIF restored;
    ManualClock clock;
    clock.Attach(restored);
    restored.ReadProperties(bag);
    EXPECT_EQ(restored.FrameCount(), 3);
    EXPECT_EQ(restored.Loops(), 2);
    EXPECT_EQ(restored.Stretch(), 3);
    EXPECT_EQ(restored.Mirrored(), 2);

    // A stored "DelayLoad" of -1 reads as 1; a load that finds nothing keeps the loop count it left.
    PropertyBag odd;
    odd.WriteProperty("DelayLoad", -1);
    odd.WriteProperty("Loops", 7);
    ucAniGIF c;
    c.SetDelayAnimation(0);
    c.ReadProperties(odd);
    EXPECT_EQ(c.DelayAnimation(), 1);
    EXPECT_EQ(c.Loops(), 0);

    // A save in run mode after the frames were decoded holds no picture data.
    clock.Advance(20);
    PropertyBag after;
    restored.WriteProperties(after);
    EXPECT_TRUE(after.ReadProperty("GIF").toByteArray().isEmpty());
}

// Runs the event loop until the control reports the end of a read of a path.
struct RemoteOutcome {
    int failures = 0;
    std::vector<std::pair<float, float>> completes;
};
RemoteOutcome ReadPath(ucAniGIF& c, const QString& path, bool cancel = false) {
    RemoteOutcome o;
    QEventLoop loop;
    auto a = QObject::connect(&c, &ucAniGIF::RemoteLoadFailure, [&] {
        ++o.failures;
        loop.quit();
    });
    auto b = QObject::connect(&c, &ucAniGIF::RemoteLoadComplete, [&](float w, float h, bool* Cancel) {
        o.completes.push_back({w, h});
        *Cancel = cancel;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);  // anything after it would come at once
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    c.LoadAnimatedGIF_Remote(path);
    loop.exec();
    QObject::disconnect(a);
    QObject::disconnect(b);
    return o;
}

TEST(Control, ReadOfAPath) {
    QTemporaryDir dir;
    auto file = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return dir.filePath(name);
    };
    ucAniGIF c;
    const QByteArray gif = testing::ToQBytes(Frames(2, 33, 22));
    {
        const RemoteOutcome o = ReadPath(c, file("good.gif", gif));
        EXPECT_EQ(o.failures, 0);
        EXPECT_EQ(o.completes, (std::vector<std::pair<float, float>>{{0, 0}}));  // the builder's screen is 0 x 0
        EXPECT_EQ(c.FrameCount(), 2);
    }
    {
        const RemoteOutcome o = ReadPath(c, QUrl::fromLocalFile(file("url.gif", gif)).toString(), true);
        EXPECT_EQ(o.completes.size(), 1u);  // cancelled: nothing loaded, the control keeps what it shows
        EXPECT_EQ(c.FrameCount(), 2);
    }
    EXPECT_EQ(ReadPath(c, file("short.gif", gif.left(14))).failures, 1);
    EXPECT_EQ(ReadPath(c, dir.filePath("missing.gif")).failures, 1);
    EXPECT_EQ(ReadPath(c, file("png.gif", QByteArray("\x89PNG\r\n\x1a\n0123456789", 18))).failures, 1);
    {
        // 15 bytes of a GIF87A header: passes the test and reports the screen; the load then fails quietly.
        QByteArray head("GIF87A\x2c\x01\x96\x00\x00\x00\x00\x00\x00", 15);
        const RemoteOutcome o = ReadPath(c, file("head.gif", head));
        EXPECT_EQ(o.failures, 0);
        EXPECT_EQ(o.completes, (std::vector<std::pair<float, float>>{{300, 150}}));
        EXPECT_EQ(c.curFrame(), 0);
    }
}

TEST(Control, ReportOverAtEveryPaintOfTheLastFrame) {
    ucAniGIF c;
    c.resize(12, 8);
    c.show();
    QCoreApplication::processEvents();
    std::vector<int> reports;
    QObject::connect(&c, &ucAniGIF::reportOver, [&](int frame) { reports.push_back(frame); });
    ASSERT_TRUE(c.LoadAnimatedGIF_Array(Frames(1)));
    QCoreApplication::processEvents();
    reports.clear();
    c.Refresh();
    c.Refresh();
    EXPECT_EQ(reports, (std::vector<int>{1, 1}));
}

TEST(Control, MouseEvents) {
    ucAniGIF c;
    c.resize(50, 40);
    std::vector<std::string> log;
    auto record = [&](const char* name) {
        return [&log, name](int button, int shift, float x, float y) {
            log.push_back(std::string(name) + " " + std::to_string(button) + " " + std::to_string(shift) + " " +
                          std::to_string(int(x)) + "," + std::to_string(int(y)));
        };
    };
    QObject::connect(&c, &ucAniGIF::MouseDown, record("down"));
    QObject::connect(&c, &ucAniGIF::MouseUp, record("up"));
    QObject::connect(&c, &ucAniGIF::MouseMove, record("move"));
    QObject::connect(&c, &ucAniGIF::Click, [&] { log.push_back("click"); });
    auto send = [&](QEvent::Type type, QPointF p, Qt::MouseButton b, Qt::MouseButtons held, Qt::KeyboardModifiers m) {
        QMouseEvent e(type, p, c.mapToGlobal(p), b, held, m);
        QCoreApplication::sendEvent(&c, &e);
    };
    send(QEvent::MouseButtonPress, {10.7, 5.2}, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    send(QEvent::MouseMove, {12.5, 6.9}, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    send(QEvent::MouseButtonRelease, {12.5, 6.9}, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
    send(QEvent::MouseButtonPress, {1, 1}, Qt::RightButton, Qt::RightButton, Qt::AltModifier);
    send(QEvent::MouseButtonRelease, {1, 1}, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(log, (std::vector<std::string>{"down 1 1 10,5", "move 1 0 12,6", "up 1 2 12,6", "click", "down 2 4 1,1",
                                             "up 2 0 1,1"}));
    // A press let go away from the control is no click; a double click is one click.
    log.clear();
    send(QEvent::MouseButtonPress, {3, 3}, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    send(QEvent::MouseButtonRelease, {60, 3}, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    send(QEvent::MouseButtonPress, {3, 3}, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    send(QEvent::MouseButtonRelease, {3, 3}, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    send(QEvent::MouseButtonDblClick, {3, 3}, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    send(QEvent::MouseButtonRelease, {3, 3}, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(log, (std::vector<std::string>{"down 1 0 3,3", "up 1 0 60,3", "down 1 0 3,3", "up 1 0 3,3", "click",
                                             "down 1 0 3,3", "up 1 0 3,3"}));
}

}  // namespace
}  // namespace qintar
