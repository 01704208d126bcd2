// Around the video panes, offscreen at both screen scales: the twenty pane
// buttons, blocking and ImgShow, the zoom windows, the card over a pane, the
// photos and the music-box plug-in against the tunecase stand-in.
#include "table/pane_bar.h"
#include "../video/video_fakes.h"
#include "platform/endpoints/runtime_folder.h"
#include "platform/endpoints/window_endpoint.h"
#include "services/picture_resources.h"
#include "support/mouse.h"
#include "support/started_table.h"
#include "table/design_picture.h"
#include "table/table_plugin_host.h"
#include "table/table_video_panes.h"
#include "video/album/photo_album.h"
#include "video/camera/frame_codec.h"
#include "video/camera/test_pattern.h"
#include "video/plugin/plugin_launch.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

namespace qintar {
namespace {

using testing::Click;
using testing::MoveOver;
using testing::Press;
using testing::Release;

QImage Pic(const QPixmap& p) { return p.toImage().convertToFormat(QImage::Format_ARGB32); }
QImage Res(int id) { return QPixmap::fromImage(ResourceImage(id)).toImage().convertToFormat(QImage::Format_ARGB32); }
QImage Shown(ImageControl* c) { return Pic(c->pixmap()); }

void Wait(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
}

class FakeCard final : public PaneCard {
public:
    bool shown = false;
    int view = -1;
    QPoint at;
    bool CardShown() const override { return shown; }
    QSize CardSize() const override { return {220, 331}; }
    void ShowCard(int v, const PlayerInfo&, QPoint p) override {
        shown = true;
        view = v;
        at = p;
    }
};

class PaneBarTest : public StartedTable {
protected:
    void SetUp() override {
        StartedTable::SetUp();
        form->move(40, 30);
        form->show();
        panes = std::make_unique<TableVideoPanes>(*form, state);
        video = std::make_unique<PeerVideo>(state.Video, state, library, *panes);
        zooms = std::make_unique<ZoomWindows>(*form, state, video->Video());
        panes->SetZoomWindows(zooms.get());
        PaneBarHooks hooks;
        hooks.OpenFolder = [this](const QString& f) { opened << f; };
        hooks.LaunchPlugin = [this] { ++launches; };
        hooks.Now = [] { return QDateTime(QDate(2010, 9, 11), QTime(8, 5, 3)); };
        hooks.PhotoFolder = photos.path() + "/photo";
        bar = std::make_unique<PaneBar>(*form, state, *video, *zooms, card, hooks);
        // The others' first frames open their panes; the own camera's frame is the own bar's.
        for (int k = 1; k <= 4; ++k) {
            state.Seats[k].Account = "p" + std::to_string(k);
            library.Bind(k, state.Seats[k].Account, 15);
            video->FrameReceived(static_cast<std::int16_t>(k), Frame(k));
        }
        video->FrameCaptured(EncodeFrame(TestPatternImage("own", 0)));
    }
    static VideoFrame Frame(int k, int n = 0) { return EncodeFrame(TestPatternImage("p", 10 * n + k)); }
    double SX() const { return state.View.ScreenScaleX; }
    double SY() const { return state.View.ScreenScaleY; }

    std::vector<std::string> log;
    RecordingLibrary library{log};
    std::unique_ptr<TableVideoPanes> panes;
    std::unique_ptr<PeerVideo> video;
    std::unique_ptr<ZoomWindows> zooms;
    FakeCard card;
    QTemporaryDir photos;
    QStringList opened;
    int launches = 0;
    std::unique_ptr<PaneBar> bar;
};

INSTANTIATE_TEST_SUITE_P(BothScales, PaneBarTest, BothScreens(), ScreenName);

TEST_P(PaneBarTest, EachClickDoesWhatItsButtonSays) {
    bar->ImCmdClick(0);  // album: the folder is made and opened
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(QFileInfo(opened[0]).isDir());
    bar->ImCmdClick(3);  // music box
    EXPECT_EQ(launches, 1);
    for (int k = 0; k <= 4; ++k) {  // zoom buttons 1, 5, 9, 13, 17 open their seat's window
        bar->ImCmdClick(k == 0 ? 1 : 4 * k + 1);
        EXPECT_TRUE(zooms->Shown(k)) << k;
        EXPECT_EQ(zooms->ZoomSeat, k);
    }
    bar->ImCmdClick(2);  // photos of the own frame and seat 2
    bar->ImCmdClick(10);
    EXPECT_EQ(QDir(photos.path() + "/photo").entryList(QDir::Files).size(), 2);
    // Add friend and indexes outside the bars do nothing.
    for (int i : {7, 11, 15, 19, -1, 20, 400}) bar->ImCmdClick(i);
    EXPECT_EQ(launches, 1);
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(QDir(photos.path() + "/photo").entryList(QDir::Files).size(), 2);
    for (int k = 1; k <= 4; ++k) EXPECT_FALSE(video->Video().PaneBlocked[k]);
    // Real clicks reach the handlers too.
    Click(form->ImCmd[4]);
    EXPECT_TRUE(video->Video().PaneBlocked[1]);
}

TEST_P(PaneBarTest, HoverPicturesTipsAndTheirRestore) {
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(Shown(form->ImCmd[i]) == Res(PaneButtonPicture(i))) << i;
    const char* seatTips[] = {"屏蔽", "放大", "照相", "加为好友"};
    for (int i = 4; i < 20; ++i) EXPECT_EQ(form->ImCmd[i]->toolTip(), QString::fromUtf8(seatTips[i % 4]));
    EXPECT_TRUE(form->ImCmd[0]->toolTip().isEmpty());

    bar->ImCmdMouseMove(3);
    EXPECT_TRUE(bar->ImCmdHover[3]);
    EXPECT_TRUE(Shown(form->ImCmd[3]) == Res(857));
    EXPECT_TRUE(bar->Tiplbl->isVisible());
    EXPECT_EQ(bar->Tiplbl->text(), QStringLiteral("星河乐匣"));
    const QRectF own = form->DesignRect({FormControl::PicLocal, 0});
    const QRectF b3 = form->DesignRect({FormControl::ImCmd, 3});
    EXPECT_DOUBLE_EQ(bar->TipRect.width(), 54 * SX());  // 42.1875 at the small scale
    EXPECT_DOUBLE_EQ(bar->TipRect.left(), own.left() + b3.left() + b3.width());
    EXPECT_DOUBLE_EQ(bar->TipRect.top() - own.top(), 10 * SY());  // 7.8125 at the small scale
    EXPECT_EQ(bar->Tiplbl->height(), 14);
    bar->ImCmdMouseMove(1);
    EXPECT_DOUBLE_EQ(bar->TipRect.width(), 28 * SX());  // 21.875 at the small scale
    EXPECT_EQ(bar->Tiplbl->text(), QStringLiteral("放大"));
    bar->ImCmdMouseMove(19);  // add friend: hover picture all the same, no tip change
    EXPECT_TRUE(Shown(form->ImCmd[19]) == Res(859));
    EXPECT_EQ(bar->Tiplbl->text(), QStringLiteral("放大"));

    // Moving over any bar's background restores the buttons of all five bars.
    bar->PicLocalMouseMove();
    EXPECT_FALSE(bar->Tiplbl->isVisible());
    for (int i = 0; i < 20; ++i) {
        EXPECT_FALSE(bar->ImCmdHover[i]);
        EXPECT_TRUE(Shown(form->ImCmd[i]) == Res(PaneButtonPicture(i))) << i;
    }
    // A real pointer move over a button is the button's, not its bar's.
    MoveOver(form->ImCmd[9]);
    EXPECT_TRUE(bar->ImCmdHover[9]);
}

TEST_P(PaneBarTest, BlockHidesThePaneAndImgShowOpensItAgain) {
    const QImage plain = Pic(DesignPixmap("top_right"));
    const QImage video3 = Pic(DesignPixmap(SX() >= 1 ? "top_right_video" : "top_right_video_small"));
    bar->ImCmdClick(13);  // seat 3's zoom window, shrunk to small
    zooms->Window(3)->ImgCmdClick(2);
    ASSERT_EQ(zooms->Window(3)->CurrentSize(), ZoomSize::Small);
    const QSize small = zooms->Window(3)->size();

    VideoDisplay* pane = form->vshow1[3];
    ASSERT_TRUE(pane->Picture() == *DecodeFrame(Frame(3)));  // opened by its first frame
    video->FrameReceived(3, Frame(3, 1));                    // the open pane paints what arrives
    EXPECT_TRUE(pane->Picture() == *DecodeFrame(Frame(3, 1)));

    Click(form->ImCmd[12]);  // the block button
    EXPECT_TRUE(video->Video().PaneBlocked[3]);
    EXPECT_TRUE(form->PicLocal[3]->isHidden() && pane->isHidden() && form->ImgKuang[3]->isHidden());
    EXPECT_TRUE(form->ImgShow[3]->isVisible());
    EXPECT_TRUE(Shown(form->img_RDinglan) == plain);
    ASSERT_NE(zooms->Window(3), nullptr);  // hidden, not closed
    EXPECT_FALSE(zooms->Shown(3));
    bar->ImCmdClick(12);  // already blocked: nothing
    EXPECT_TRUE(form->ImgShow[3]->isVisible());
    // The seat's frames keep coming and are no longer painted, in the pane or the zoom window.
    const int painted = pane->FramesShown();
    const int zoomPainted = zooms->Window(3)->vshow1->FramesShown();
    const QImage blocked = pane->Picture();
    for (int n = 2; n <= 4; ++n) video->FrameReceived(3, Frame(3, n));
    EXPECT_EQ(pane->FramesShown(), painted);
    EXPECT_EQ(zooms->Window(3)->vshow1->FramesShown(), zoomPainted);
    EXPECT_TRUE(pane->Picture() == blocked);
    EXPECT_TRUE(pane->isHidden());

    Click(form->ImgShow[3]);  // "打开视频"
    EXPECT_FALSE(video->Video().PaneBlocked[3]);
    EXPECT_TRUE(form->PicLocal[3]->isVisible() && pane->isVisible() && form->ImgKuang[3]->isVisible());
    EXPECT_TRUE(Shown(form->img_RDinglan) == video3);
    EXPECT_TRUE(video->PaneRepaintPending(3));
    EXPECT_FALSE(zooms->Shown(3));  // the zoom button shows it again, at its size
    // The repaint shows the frame stored while blocked; the next frames paint at once.
    video->PaneRepaintTimer(3);
    EXPECT_TRUE(pane->Picture() == *DecodeFrame(Frame(3, 4)));
    video->FrameReceived(3, Frame(3, 5));
    EXPECT_TRUE(pane->Picture() == *DecodeFrame(Frame(3, 5)));
    bar->ImCmdClick(13);
    EXPECT_TRUE(zooms->Shown(3));
    EXPECT_EQ(zooms->Window(3)->size(), small);
    // Closing from the bar leaves ZoomSeat; the next opening is at the normal size.
    bar->ImCmdClick(5);
    bar->ImCmdClick(13);
    EXPECT_EQ(zooms->Window(3), nullptr);
    EXPECT_EQ(zooms->ZoomSeat, 1);
    bar->ImCmdClick(13);
    EXPECT_EQ(zooms->Window(3)->CurrentSize(), ZoomSize::Normal);
}

TEST_P(PaneBarTest, ZoomWindowsSizesPlacesAndButtons) {
    const QRectF t(form->frameGeometry());
    bar->ImCmdClick(1);
    ZoomWindow* w = zooms->Window(0);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    const bool small = SX() < 1;
    EXPECT_EQ(w->size(), small ? QSize(216, 168) : QSize(276, 215));
    EXPECT_EQ(w->BackgroundResId(), small ? 874 : 871);
    EXPECT_EQ(w->pos(), ZoomOpenPlace(0, t, w->width(), w->height()).toPoint());
    EXPECT_EQ(w->ImgCmd[0]->x(), TwipsToPixels(3765, SX()));  // the creation layout
    EXPECT_EQ(w->ImgCmd[1]->toolTip(), QStringLiteral("放大"));
    EXPECT_EQ(w->vshow1->geometry(), QRect(TwipsToPixels(150, SX()), TwipsToPixels(240, SY()),
                                           TwipsToPixels(3840, SX()), TwipsToPixels(2880, SY())));

    // Opening places by the bar's table: Remote2 centred, Remote3 and 4 at the same place.
    bar->ImCmdClick(9);
    bar->ImCmdClick(13);
    bar->ImCmdClick(17);
    EXPECT_EQ(zooms->Window(2)->pos(), ZoomOpenPlace(2, t, w->width(), w->height()).toPoint());
    EXPECT_EQ(zooms->Window(3)->pos(), zooms->Window(4)->pos());
    EXPECT_TRUE(zooms->Window(2)->ImgCmd[0]->toolTip().isEmpty());

    // Enlarge: large at the table's lower left, bottom at 93 % of its height.
    zooms->ZoomSeat = 4;
    w->ImgCmdClick(1);
    EXPECT_EQ(w->CurrentSize(), ZoomSize::Large);
    EXPECT_EQ(w->size(), small ? QSize(339, 266) : QSize(434, 341));
    EXPECT_EQ(w->BackgroundResId(), small ? 875 : 872);
    EXPECT_NEAR(w->y() + w->height(), t.top() + 0.93 * t.height(), 1.0);
    EXPECT_NEAR(w->x(), t.left() + 0.05 * t.width(), 1.0);
    EXPECT_EQ(zooms->ZoomSeat, 0);
    EXPECT_TRUE(zooms->Timer_Zoom.isActive());
    EXPECT_EQ(w->ImgCmd[0]->x(), TwipsToPixels(6022.5, SX()));
    EXPECT_EQ(w->ImgCmd[0]->width(), TwipsToPixels(337.5, SX()));
    // Enlarge on large changes nothing, not even ZoomSeat.
    zooms->Timer_Zoom.stop();
    zooms->ZoomSeat = 3;
    w->ImgCmdClick(1);
    EXPECT_EQ(zooms->ZoomSeat, 3);
    EXPECT_FALSE(zooms->Timer_Zoom.isActive());
    // Shrink twice: normal (the resize layout), then small; shrink on small: nothing.
    w->ImgCmdClick(2);
    EXPECT_EQ(w->CurrentSize(), ZoomSize::Normal);
    EXPECT_EQ(w->ImgCmd[0]->x(), TwipsToPixels(3750, SX()));
    w->ImgCmdClick(2);
    EXPECT_EQ(w->CurrentSize(), ZoomSize::Small);
    EXPECT_EQ(w->size(), small ? QSize(137, 108) : QSize(175, 138));
    EXPECT_EQ(w->ImgCmd[2]->x(), TwipsToPixels(1975, SX()));
    const QPoint at = w->pos();
    w->ImgCmdClick(2);
    EXPECT_EQ(w->pos(), at);

    // Seat 2's large window: right edge at 95 % of the table's width.
    ZoomWindow* w2 = zooms->Window(2);
    w2->ImgCmdClick(1);
    EXPECT_NEAR(w2->x() + w2->width(), t.left() + 0.95 * t.width(), 1.0);
    EXPECT_NEAR(w2->y(), t.top() + 0.07 * t.height(), 1.0);
}

// The zoom window's buttons act on a click: a press alone, or a press let go off the button, changes nothing.
TEST_P(PaneBarTest, TheZoomButtonsActOnAClick) {
    bar->ImCmdClick(1);
    ZoomWindow* w = zooms->Window(0);
    ASSERT_NE(w, nullptr);
    QWidget* enlarge = w->ImgCmd[1];
    Press(enlarge);
    EXPECT_EQ(w->CurrentSize(), ZoomSize::Normal);
    Release(enlarge, QPointF(enlarge->width() + 5, 2));
    EXPECT_EQ(w->CurrentSize(), ZoomSize::Normal);
    Click(enlarge);
    EXPECT_EQ(w->CurrentSize(), ZoomSize::Large);
}

TEST_P(PaneBarTest, TheRepaintPaintsTheStoredFrameOnlyIntoAnOpenWindow) {
    bar->ImCmdClick(5);
    ZoomWindow* w = zooms->Window(1);
    const int before = w->vshow1->FramesShown();
    zooms->TimerZoomTick();
    EXPECT_EQ(w->vshow1->FramesShown(), before + 1);
    EXPECT_FALSE(w->vshow1->Picture().isNull());
    // Closed within the 100 ms of a resize: the tick paints nothing and opens nothing.
    w->ImgCmdClick(1);
    EXPECT_TRUE(zooms->Timer_Zoom.isActive());
    w->ImgCmdClick(0);
    EXPECT_EQ(zooms->Window(1), nullptr);  // no longer open, even before it is deleted
    EXPECT_FALSE(zooms->Shown(1));
    zooms->TimerZoomTick();
    EXPECT_EQ(zooms->Window(1), nullptr);
    // Minimising the table closes every shown zoom window.
    bar->ImCmdClick(1);
    zooms->CloseShown();
    QApplication::processEvents();
    EXPECT_EQ(zooms->Window(0), nullptr);
}

TEST_P(PaneBarTest, ALeftPressOnTheMarginDragsTheWindow) {
    bar->ImCmdClick(1);
    ZoomWindow* w = zooms->Window(0);
    const QPoint start = w->pos();
    const QPoint margin(2, 2);
    // The right button does not drag, nor does the left one on the display.
    Press(w, margin, Qt::RightButton);
    MoveOver(w, margin + QPoint(30, 20), Qt::RightButton);
    EXPECT_EQ(w->pos(), start);
    Press(w->vshow1, QPoint(5, 5));
    MoveOver(w, margin + QPoint(30, 20), Qt::LeftButton);
    EXPECT_EQ(w->pos(), start);
    Press(w, margin);
    MoveOver(w, margin + QPoint(30, 20), Qt::LeftButton);
    EXPECT_EQ(w->pos(), start + QPoint(30, 20));
    Release(w, margin);
}

TEST_P(PaneBarTest, TheCardOverAPaneStandsLowerThanThePortraits) {
    state.Players[2].Nickname = "甲";
    bar->PaneMouseMove(1);  // empty seat: no card
    EXPECT_FALSE(card.shown);
    bar->PaneMouseMove(2);
    ASSERT_TRUE(card.shown);
    const QRectF surface(form->pic1->mapToGlobal(QPoint(0, 0)), QSizeF(form->pic1->size()));
    const double h = form->frameGeometry().height();
    EXPECT_EQ(card.at.y(), qRound(surface.top() + 0.11 * h + 50 * SY() / 15));  // 39.0625 twips more when small
    EXPECT_EQ(card.at.x(), qRound(surface.left()));
    state.Players[3].Nickname = "乙";
    bar->PaneMouseMove(3);  // already shown: nothing moves
    EXPECT_EQ(card.view, 2);
    card.shown = false;
    state.Players[4].Nickname = "丙";
    bar->PaneMouseMove(4);  // a side seat: the card stays whole on the screen the table fills
    const QRect screen = form->ScreenArea();
    EXPECT_TRUE(screen.contains(QRect(card.at, QSize(220, 331)))) << card.at.x() << "," << card.at.y();
}

// ---------------------------------------------------------------------------------------------------------------
// Photos

TEST(PhotoAlbumTest, NamesHaveNoLeadingZeros) {
    struct Case {
        QDateTime when;
        const char* name;
    } cases[] = {{QDateTime(QDate(2010, 9, 11), QTime(8, 5, 3)), "2010911853"},
                 {QDateTime(QDate(2010, 1, 11), QTime(1, 1, 1)), "2010111111"},
                 {QDateTime(QDate(2010, 11, 1), QTime(1, 1, 1)), "2010111111"},
                 {QDateTime(QDate(2026, 12, 31), QTime(23, 59, 0)),
                  "202612312359"
                  "0"}};
    for (const Case& c : cases) EXPECT_EQ(PhotoBaseName(c.when), QString::fromLatin1(c.name));
}

TEST(PhotoAlbumTest, PhotosAreRealPicturesAndNeverOverwrite) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/data/qintar/photo";
    const QDateTime when(QDate(2010, 9, 11), QTime(8, 5, 3));
    const QByteArray frame = EncodeFrame(TestPatternImage("a", 1));
    const auto first = SavePhoto(folder, frame, when);
    const auto second = SavePhoto(folder, frame, when);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(QFileInfo(*first).fileName(), QStringLiteral("2010911853.bmp"));
    EXPECT_EQ(QFileInfo(*second).fileName(), QStringLiteral("2010911853-2.bmp"));
    const QImage picture(*first);
    EXPECT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), DecodeFrame(frame)->size());
    const QFile::Permissions mode = QFile::permissions(folder);
    EXPECT_EQ(mode & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(mode & 0x00FF, 0);  // nothing for the group or others
    // An earlier photo of the same name is left as it was.
    QFile::remove(*second);
    QFile keep(*first);
    const qint64 size = keep.size();
    ASSERT_TRUE(SavePhoto(folder, EncodeFrame(TestPatternImage("b", 2, {64, 48})), when));
    EXPECT_EQ(QFileInfo(*first).size(), size);
    // An empty or unreadable frame writes nothing.
    EXPECT_FALSE(SavePhoto(folder, QByteArray(), when));
    EXPECT_FALSE(SavePhoto(folder, QByteArray("not a picture"), when));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
}

TEST_P(PaneBarTest, TheConfirmationFollowsOnlyAWrittenPhoto) {
    auto lines = [this] { return form->Sysmsg[0]->count() + form->Sysmsg[1]->count(); };
    const int before = lines();
    video->ClearSeatVideo(4);  // seat 4's player left: no frame
    bar->ImCmdClick(18);       // empty frame: no file, no line
    EXPECT_EQ(lines(), before);
    bar->ImCmdClick(6);
    EXPECT_EQ(lines(), before + 1);
    EXPECT_EQ(form->Sysmsg[0]->item(form->Sysmsg[0]->count() - 1)->text(), QString::fromUtf8(kPhotoSavedText));
    // The folder cannot be made (a file stands in its place): no confirmation,
    // and the failure is told once, not at every click.
    ASSERT_TRUE(QDir(photos.path() + "/photo").removeRecursively());
    QFile blocker(photos.path() + "/photo");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    bar->ImCmdClick(2);
    EXPECT_EQ(lines(), before + 2);
    EXPECT_EQ(form->Sysmsg[1]->item(0)->text(), QString::fromUtf8(kPhotoFailedText));
    bar->ImCmdClick(6);
    EXPECT_EQ(lines(), before + 2);
    EXPECT_EQ(form->Sysmsg[1]->item(0)->text(), QString::fromUtf8(kPhotoFailedText));
}

// ---------------------------------------------------------------------------------------------------------------
// The music-box plug-in, against the tunecase stand-in

class PluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        programFolder = root.path() + "/games/qintar";
        QDir().mkpath(programFolder);
        QDir().mkpath(root.path() + "/plugin");
        logPath = root.path() + "/tunecase.log";
        qputenv("TUNECASE_LOG", logPath.toLocal8Bit());
        host = std::make_unique<TablePluginHost>(
            nullptr,
            [] {
                const auto folder = OpenRuntimeFolder();
                return folder && PostWindowMessage(*folder, kPluginWindowTitle, {kPluginSignalMessage, 0, 0}) ==
                                     PostResult::Delivered;
            },
            [this] { ++stops; });
        host->AnswerPrompt = [this] {
            ++prompts;
            return answer;
        };
        host->UrlOpened = [this](const QString& u) { urls << u; };
    }
    void TearDown() override {
        if (const auto folder = OpenRuntimeFolder()) PostWindowMessage(*folder, kPluginWindowTitle, {0x10, 0, 0});
        qunsetenv("TUNECASE_LOG");
    }
    void InstallStandIn(const QString& name = "tunecase") {
        ASSERT_TRUE(QFile::link(QStringLiteral(TUNECASE_PATH), root.path() + "/plugin/" + name));
    }
    QString Log(int waitForLines) {
        QElapsedTimer clock;
        clock.start();
        QString text;
        while (clock.elapsed() < 180000) {  // the cap only ends a broken test
            QFile f(logPath);
            if (f.open(QIODevice::ReadOnly)) text = QString::fromUtf8(f.readAll());
            if (text.count('\n') >= waitForLines) break;
            Wait(50);
        }
        return text;
    }
    PluginLaunch Launch(const QString& account = "alice") {
        return LaunchPlugin(*host, programFolder, {account, "t0ken", QString::fromStdString(DefaultWebHost())});
    }

    QTemporaryDir root;
    QString programFolder, logPath;
    std::unique_ptr<TablePluginHost> host;
    int stops = 0, prompts = 0;
    bool answer = true;
    QStringList urls;
};

TEST_F(PluginTest, StartedWithAnArgumentListThenOnlySignalled) {
    InstallStandIn();
    EXPECT_EQ(Launch(), PluginLaunch::Started);
    EXPECT_EQ(stops, 1);
    QString log = Log(3);
    EXPECT_TRUE(log.contains("start alice$-$https://www.qintar.example$\n")) << log.toStdString();
    EXPECT_TRUE(log.contains("ticket yes\n"));
    EXPECT_FALSE(log.contains("t0ken"));
    ASSERT_TRUE(log.contains("window\n"));
    // Its window is there: a click only signals it.
    EXPECT_EQ(Launch(), PluginLaunch::Signalled);
    EXPECT_EQ(stops, 1);
    log = Log(4);
    EXPECT_TRUE(log.contains("signal 1135 0 0\n")) << log.toStdString();
    EXPECT_EQ(prompts, 0);
}

TEST_F(PluginTest, AMissingProgramOffersTheDownloadPage) {
    InstallStandIn("TuneCase");  // another letter case counts as missing
    answer = false;
    EXPECT_EQ(Launch(), PluginLaunch::Declined);
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(urls.isEmpty());
    answer = true;
    EXPECT_EQ(Launch(), PluginLaunch::Offered);
    EXPECT_EQ(prompts, 2);
    EXPECT_EQ(urls, QStringList{"https://www.qintar.example/magic.php"});
    EXPECT_FALSE(QFile::exists(logPath));
}

// The host, counting the programs it is asked to start.
class StartCountingHost final : public PluginHost {
public:
    explicit StartCountingHost(PluginHost& host) : host_(host) {}
    bool SignalPluginWindow() override { return host_.SignalPluginWindow(); }
    void StopWave() override { host_.StopWave(); }
    bool StartProgram(const QString& program, const QStringList& arguments, const QString& ticket) override {
        ++starts;
        return host_.StartProgram(program, arguments, ticket);
    }
    bool AskDownload() override { return host_.AskDownload(); }
    void OpenUrl(const QString& url) override { host_.OpenUrl(url); }
    int starts = 0;

private:
    PluginHost& host_;
};

TEST_F(PluginTest, AFieldThatWouldShiftTheFieldsStartsNothing) {
    InstallStandIn();
    StartCountingHost counting(*host);
    for (const char* account : {"a$b", "a b", "a\tb", "a\x01z"}) {
        const PluginFields fields{QString::fromLatin1(account), "t0ken", QString::fromStdString(DefaultWebHost())};
        EXPECT_EQ(LaunchPlugin(counting, programFolder, fields), PluginLaunch::Refused) << account;
    }
    EXPECT_EQ(counting.starts, 0);
    EXPECT_FALSE(QFile::exists(logPath));
    EXPECT_TRUE(PluginFieldAllowed("玩家_01"));
}

}  // namespace
}  // namespace qintar
