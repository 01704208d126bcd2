// The frame display and the table's panes: frames are bounded before they are
// decoded and a bad frame keeps the last picture; the own camera's start on
// the table window; seat 3's pane swaps the top-right decoration.
#include "video/widgets/video_display.h"
#include "table/table_video_panes.h"
#include "video/camera/camera_source.h"
#include "video/camera/frame_codec.h"
#include "video/camera/test_pattern.h"
#include "video/library/qt_video_library.h"
#include "video/library/relay_wire.h"
#include "video/peer/peer_video.h"

#include "support/due_timers.h"
#include "support/started_table.h"
#include "video_fakes.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QListWidget>

#include <algorithm>
#include <memory>
#include <ostream>

namespace qintar {
namespace {

// Serialises the image into the returned array through a QBuffer, so a test can build a frame of
// any size and format without files. The result of save is not checked.
QByteArray Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Compares only red, green and blue, each within the tolerance, and ignores alpha. With the
// default of 40, (200,10,10) is near (230,40,5) because the gaps are 30, 30 and 5, but it is not
// near (241,10,10).
bool Near(QColor a, QColor b, int tolerance = 40) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// A good test-pattern frame is shown first, so every rejected frame below can be checked against a
// known picture. That picture must come out at camera size and carry ann's colour at the centre of
// the account mark.
TEST(VideoDisplayTest, AFrameIsBoundedBeforeItIsDecoded) {
    VideoDisplay display;
    const QByteArray good = EncodeFrame(TestPatternImage("ann", 1));
    ASSERT_FALSE(good.isEmpty());
    // A good frame has to be accepted before the bad ones; otherwise checking that a bad frame
    // kept the picture would prove nothing.
    ASSERT_TRUE(display.ShowFrame(good));
    // Kept so that each rejected frame can be compared against the picture it must leave in place.
    const QImage shown = display.Picture();
    EXPECT_EQ(shown.size(), QSize(kCameraWidth, kCameraHeight));
    EXPECT_TRUE(Near(shown.pixelColor(AccountMarkRect().center()), AccountColour("ann")));

    // One pixel past the maximum width, so only the width bound can refuse it. The height of 8
    // keeps the image small.
    QImage wide(kMaxFrameWidth + 1, 8, QImage::Format_RGB32);
    wide.fill(Qt::red);
    // Exactly at both maxima. As a PNG it must be refused for its format alone, and as a JPEG it
    // must be accepted at the end, which shows both bounds include the maximum.
    QImage fine(kMaxFrameWidth, kMaxFrameHeight, QImage::Format_RGB32);
    fine.fill(Qt::blue);
    // A third of a valid JPEG: its beginning is intact but its data stops early.
    QByteArray truncated = good.left(good.size() / 3);
    // Each case carries its name, so a failing expectation reports which frame got through. The
    // byte-cap case is the good frame plus kMaxFrameBytes zero bytes, so it exceeds the cap
    // whatever the cap is. The noise case is 500 copies of one byte.
    const struct {
        const char* name;
        QByteArray frame;
    } bad[] = {
        {"empty", {}},
        {"wider than 640", Encoded(wide, "JPG")},
        {"not a JPEG", Encoded(fine, "PNG")},
        {"over the byte cap", good + QByteArray(kMaxFrameBytes, '\0')},
        {"noise", QByteArray(500, '\x5a')},
    };
    // Every rejection must both return false and leave the previously shown picture exactly as it
    // was.
    for (const auto& c : bad) {
        EXPECT_FALSE(display.ShowFrame(c.frame)) << c.name;
        EXPECT_EQ(display.Picture(), shown) << c.name;
    }
    // The picture may change here, which is why this frame comes after the loop that compares
    // against shown.
    display.ShowFrame(truncated);  // decodes partly or not at all; never crashes
    // A frame of exactly the maximum width and height is accepted after all the failures, so the
    // display stays usable.
    EXPECT_TRUE(display.ShowFrame(Encoded(fine, "JPG")));
}

// A hostile peer's damaged frames do not flood standard error: the decoder's
// own complaints are off, and the count is told at most once a minute.
TEST(VideoDisplayTest, DamagedFramesAreCountedNotEachPrinted) {
    VideoDisplay display;
    const QByteArray good = EncodeFrame(TestPatternImage("ann", 1));
    QByteArray damaged = good;
    // Overwrites every seventh byte from offset 200 up to two bytes before the end, leaving the
    // first 200 bytes and the last two unchanged.
    for (qsizetype i = 200; i < damaged.size() - 2; i += 7) damaged[i] = '\xff';
    QByteArray header = good;
    // Scrambles bytes 2 to 39 and keeps the first two bytes, so the frame starts like the
    // original.
    for (qsizetype i = 2; i < 40; ++i) header[i] = '\x5a';
    ::testing::internal::CaptureStderr();
    // 300 rounds of three kinds of damage make 900 bad frames, so a message per frame would far
    // exceed the one newline allowed below.
    for (int i = 0; i < 300; ++i) {
        display.ShowFrame(good.left(good.size() / 2));
        display.ShowFrame(damaged);
        display.ShowFrame(header);
    }
    const std::string errors = ::testing::internal::GetCapturedStderr();
    // At most one line may reach standard error over all 900 failures.
    EXPECT_LE(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;

    // The counter is driven directly with times in seconds, so the once-a-minute rule is checked
    // without waiting.
    UndecodableFrames count;
    // The first failure is reported at once, in the singular.
    EXPECT_EQ(count.Count(100.0), std::optional<std::string>("qintar: 1 video frame could not be decoded"));
    // The failures at 101 to 149 seconds, 49 of them, are counted silently.
    for (int i = 1; i < 50; ++i) EXPECT_FALSE(count.Count(100.0 + i)) << i;
    // At 160, sixty seconds after the first report, the report covers the 49 silent failures plus
    // this one, 50 in all, in the plural and with "since the last report".
    EXPECT_EQ(count.Count(160.0),
              std::optional<std::string>("qintar: 50 video frames could not be decoded since the last report"));
    // 219 is 59 seconds after the report at 160, so nothing is reported yet.
    EXPECT_FALSE(count.Count(219.0));
    // The total counts every call, reported or not: 1 + 49 + 1 + 1 = 52.
    EXPECT_EQ(count.Total(), 52);
}

// ---------------------------------------------------------------------------------------------------------------
// The camera, chosen at run time

class CapturedFrames final : public VideoLibraryEvents {
public:
    void PeerServerStatus(std::int16_t) override {}
    void SlotStateChanged(std::int16_t, std::int16_t) override {}
    void FrameReceived(std::int16_t, const VideoFrame&) override {}
    // Only captured frames are kept; the other callbacks do nothing, since these tests look only
    // at the camera's own output.
    void FrameCaptured(const VideoFrame& frame) override { frames.push_back(frame); }
    std::vector<VideoFrame> frames;
};

// "pattern" and "none" pick those kinds and an empty setting means no camera. A path is taken as a
// device without checking that it exists.
TEST(CameraTest, TheSettingPicksTheSourceAndNoDeviceMeansNoCamera) {
    EXPECT_EQ(ChooseCamera("pattern", true).Source, CameraChoice::Kind::Pattern);
    EXPECT_EQ(ChooseCamera("none", true).Source, CameraChoice::Kind::None);
    EXPECT_EQ(ChooseCamera("", true).Source, CameraChoice::Kind::None);
    const CameraChoice device = ChooseCamera("/dev/qintar-no-such-camera", true);
    ASSERT_EQ(device.Source, CameraChoice::Kind::Device);

    // A missing device shows only when capture starts: InitCapture is called first, then
    // StartCapture must return nonzero.
    QtVideoLibrary missing(device);
    missing.InitCapture();
    EXPECT_NE(missing.StartCapture(), 0);
    // With no camera chosen, starting also fails with a nonzero result.
    QtVideoLibrary none(ChooseCamera("none", true));
    none.InitCapture();
    EXPECT_NE(none.StartCapture(), 0);
}

TEST(CameraTest, ThePatternCameraSendsFramesNamingTheAccount) {
    QtVideoLibrary library(ChooseCamera("pattern", true));
    CapturedFrames events;
    library.SetEvents(&events);
    QImage preview;
    library.SetPreview([&](const QImage& picture) { preview = picture; });
    // The relay address is set so that the login below has somewhere to go.
    library.SetRelayHost("127.0.0.1");
    library.SetRelayPort(1);  // nothing listens: the login fails, the camera does not care
    // Gives the library the account whose colour the pattern is expected to carry, which is
    // checked below.
    library.PeerLogin("ann");
    library.InitCapture();
    // Zero means the camera started; a second start while it runs must fail.
    ASSERT_EQ(library.StartCapture(), 0);
    EXPECT_NE(library.StartCapture(), 0);  // in use
    QElapsedTimer clock;
    clock.start();
    // Pumps the Qt event loop in 20 ms slices until three frames arrive.
    while (events.frames.size() < 3 && clock.elapsed() < 180000)  // the cap only ends a broken test
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_GE(events.frames.size(), 3u);
    EXPECT_FALSE(preview.isNull());
    // Decoding the captured frame back into an image shows it is a valid frame.
    const std::optional<QImage> first = DecodeFrame(events.frames[0]);
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(Near(first->pixelColor(AccountMarkRect().center()), AccountColour("ann")));
    // Frames 0 and 2 must differ, so the pattern changes over time rather than repeating one
    // image.
    EXPECT_NE(events.frames[0], events.frames[2]);  // it moves
    library.StopCapture();
    library.CloseCapture();
    // The count at the moment capture stops; any later frame would come from a timer left running.
    const std::size_t stopped = events.frames.size();
    ASSERT_TRUE(testing::WaitForTimersDueWithin(300));  // three frames' time
    // No frame may arrive while every timer due within 300 ms runs.
    EXPECT_EQ(events.frames.size(), stopped);
}

// ---------------------------------------------------------------------------------------------------------------

class TablePanesTest : public StartedTable {
protected:
    // The base setup must run first to build form and state. The panes need the form and PeerVideo
    // needs the panes, so the order of construction matters. The status list is cleared so each
    // test counts only the lines it causes.
    void SetUp() override {
        StartedTable::SetUp();
        panes = std::make_unique<TableVideoPanes>(*form, state);
        video = std::make_unique<PeerVideo>(state.Video, state, library, *panes);
        form->Sysmsg[0]->clear();
    }
    // Declared before library, because library holds a reference to it and members are built in
    // declaration order.
    std::vector<std::string> log;
    RecordingLibrary library{log};
    // Members are destroyed in reverse order, so video goes before the panes and library it uses.
    std::unique_ptr<TableVideoPanes> panes;
    std::unique_ptr<PeerVideo> video;
};

// Runs every TablePanesTest under each screen set-up from BothScreens; expected sizes use Scale()
// to follow the scale.
INSTANTIATE_TEST_SUITE_P(BothScales, TablePanesTest, BothScreens(), ScreenName);

TEST_P(TablePanesTest, WithoutACameraTheStatusLineSaysSo) {
    // Makes every StartCapture of the recording library return 1, a failure the camera start must
    // handle.
    library.startResult = 1;
    EXPECT_FALSE(video->StartOwnCamera(true));
    EXPECT_FALSE(state.Video.OwnCameraOn);
    EXPECT_TRUE(form->vcap1->isHidden());
    EXPECT_TRUE(form->PicLocal[0]->isHidden());
    // Exactly one status line, holding the no-camera text.
    ASSERT_EQ(form->Sysmsg[0]->count(), 1);
    EXPECT_EQ(form->Sysmsg[0]->item(0)->text(), QString::fromUtf8(kNoCameraText));
}

TEST_P(TablePanesTest, ARunningCameraShowsOverTheOwnPortraitUnderItsBar) {
    EXPECT_TRUE(video->StartOwnCamera(true));
    EXPECT_TRUE(state.Video.OwnCameraOn);
    EXPECT_FALSE(form->vcap1->isHidden());
    EXPECT_FALSE(form->PicLocal[0]->isHidden());
    // The camera control shares the own portrait's top-left corner and width but is 7 scaled units
    // shorter, leaving room for the bar at its foot.
    const QRectF tou = form->DesignRect({FormControl::Tou, 0});
    const QRectF cam = form->DesignRect({FormControl::vcap1, 0});
    EXPECT_EQ(cam.topLeft(), tou.topLeft());
    EXPECT_DOUBLE_EQ(cam.width(), tou.width());
    EXPECT_DOUBLE_EQ(cam.height(), tou.height() - 7 * Scale());
    // The order of pic1's children is their stacking order in Qt, so a later index lies in front.
    const QObjectList& order = form->pic1->children();
    EXPECT_GT(order.indexOf(form->PicLocal[0]), order.indexOf(form->vcap1));  // the bar lies in front
    // Pictures brought forward later pass under the windowed controls, which keep their order.
    for (QWidget* picture : std::initializer_list<QWidget*>{form->Location, form->Tou[0], form->cardImage0[3]})
        form->BringToFront(picture);
    // After three pictures are brought forward, the bar still lies in front of the camera and the
    // camera in front of the portrait.
    EXPECT_GT(order.indexOf(form->PicLocal[0]), order.indexOf(form->vcap1));
    EXPECT_GT(order.indexOf(form->vcap1), order.indexOf(form->Tou[0]));
    // The camera's picture stands clear of the bar over the control's foot.
    form->vcap1->ShowImage(TestPatternImage("me", 1));
    // PictureRect is in vcap1's own coordinates; moving it by vcap1's position puts it in the
    // parent's coordinates, where the bar's geometry is.
    const QRect picture = form->vcap1->PictureRect().translated(form->vcap1->pos());
    EXPECT_EQ(picture.width(), form->vcap1->width());
    // The picture's bottom edge must not reach below the bar's top.
    EXPECT_LE(picture.bottom(), form->PicLocal[0]->geometry().top());

    video->StopOwnCamera();
    EXPECT_TRUE(video->StartOwnCamera(false));  // the own seating: the picture in front
    // With false, the camera control ends in front of the bar, the reverse of the order checked
    // after the first start.
    EXPECT_GT(order.indexOf(form->vcap1), order.indexOf(form->PicLocal[0]));
}

TEST_P(TablePanesTest, SeatThreesPaneSwapsTheTopRightDecoration) {
    // The decoration before any seat video, compared against both while video shows and after it
    // is cleared.
    const QImage plain = form->img_RDinglan->pixmap().toImage();
    // Slot 2 is bound to cat and seat 3 holds cat, so a frame arriving on slot 2 must land in seat
    // 3's pane.
    state.Seats[3].Account = "cat";
    library.Bind(2, "cat", 15);
    video->FrameReceived(2, EncodeFrame(TestPatternImage("cat", 1)));
    // Seat 3's pane, its frame and its bar must all show.
    for (QWidget* w : std::initializer_list<QWidget*>{form->vshow1[3], form->ImgKuang[3], form->PicLocal[3]})
        EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
    const QImage video3 = form->img_RDinglan->pixmap().toImage();
    // Below scale 1.0 the small picture is expected.
    const QString expected = Scale() >= 1.0 ? "top_right_video" : "top_right_video_small";
    // The resource is converted to the shown image's format, so pixels are compared rather than
    // formats.
    EXPECT_EQ(video3, QImage(QStringLiteral(":/design/%1.png").arg(expected)).convertToFormat(video3.format()));
    EXPECT_NE(video3, plain);
    EXPECT_TRUE(Near(form->vshow1[3]->Picture().pixelColor(AccountMarkRect().center()), AccountColour("cat")));

    // Clearing the seat hides the pane and its bar and brings back the plain decoration.
    video->ClearSeatVideo(3);
    EXPECT_TRUE(form->vshow1[3]->isHidden());
    EXPECT_TRUE(form->PicLocal[3]->isHidden());
    EXPECT_EQ(form->img_RDinglan->pixmap().toImage(), plain);
}

}  // namespace
}  // namespace qintar
