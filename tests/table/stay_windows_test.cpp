// The windows of the stay at the table, offscreen: the seats as the real
// session's handlers fill and empty them, the exit windows, the sound settings
// window, the timers of the keep-alive and the reconnect window, and the
// message boxes of start-up and leaving.
#include "services/image_res_ids.h"
#include "session/bar_buttons.h"
#include "session/session.h"
#include "support/due_timers.h"
#include "support/link_fakes.h"
#include "support/process_helpers.h"
#include "support/wired_table.h"
#include "table/exit_windows.h"
#include "table/main_form.h"
#include "table/process_control.h"
#include "table/reconnect_window.h"
#include "table/table_view.h"
#include "table/vos_set.h"
#include "video/camera/frame_codec.h"
#include "video/camera/test_pattern.h"
#include "video/library/video_library.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>

namespace qintar {
namespace {

// The real session over the program's windows, minimised until the fifth player sits down.
struct SeatedTable : testing::WiredTable {
    explicit SeatedTable(QSize screen = {1024, 768}, GameSocket* socket = nullptr, VideoLibrary* video = nullptr)
        : WiredTable(testing::WiredSwaps{.Screen = screen, .Socket = socket, .Video = video}) {
        form.showMinimized();
    }
    void Send(Command c) { session.ProcessCommand(c); }
    Command Join(std::uint8_t seat, const std::string& account, const std::string& nick, std::uint32_t coins,
                 const std::string& avatar, bool ready = false) {
        return testing::Wire(CmdPlayerJoined)
            .At(kSeatMaskOffset, 1)
            .At(226, seat)
            .Text(16, nick)
            .Raw(48, avatar)
            .U32(96, coins)
            .Raw(168, account)
            .Text(184, "擎天")
            .At(208, ready ? 1 : 0);
    }
};

TEST(SeatsOnTheTable, FiveJoinsShowNamesPicturesCoinsAndBringTheTableUp) {
    SeatedTable t;
    t.Send(t.Join(1, "alice", "阿丽", 52000, "w3"));
    t.Send(t.Join(2, "bob", "<b>老包</b>", 18000, "m2", true));
    t.Send(t.Join(4, "carol", "Carol", 75000, "w7"));
    t.Send(t.Join(8, "david", "大卫", 9000, "m5"));
    EXPECT_TRUE(t.form.isMinimized());
    t.Send(t.Join(16, "eve", "小易", 61000, "m9"));
    EXPECT_FALSE(t.form.isMinimized());

    EXPECT_EQ(t.form.Nid[0]->text(), QStringLiteral("[擎天] 阿丽"));
    EXPECT_EQ(t.form.Cash[0]->text(), QStringLiteral("52000金币"));
    EXPECT_EQ(t.form.Nid[1]->text(), QStringLiteral("[擎天] <b>老包</b>"));  // plain text, never markup
    EXPECT_EQ(t.form.Nid[1]->textFormat(), Qt::PlainText);
    EXPECT_EQ(t.form.name1->text(), QStringLiteral("<b>老包</b>"));
    EXPECT_EQ(t.form.name2->text(), QStringLiteral("小易"));
    for (int v = 0; v < kViewSeats; ++v) EXPECT_TRUE(t.form.Tou[v]->HasPicture()) << v;
    EXPECT_TRUE(t.form.OK[1]->isVisibleTo(&t.form));
    EXPECT_FALSE(t.form.OK[2]->isVisibleTo(&t.form));
    EXPECT_EQ(t.form.Sysmsg[0]->item(0)->text(), QStringLiteral("游戏将在15秒内开始"));
    EXPECT_TRUE(t.state.Table.TableStarted);

    // bob leaves: his seat is empty again.
    t.Send(testing::Wire(CmdPlayerLeft).Raw(16, "bob"));
    EXPECT_TRUE(t.form.Nid[1]->text().isEmpty());
    EXPECT_TRUE(t.form.Cash[1]->text().isEmpty());
    EXPECT_FALSE(t.form.Tou[1]->HasPicture());
    EXPECT_FALSE(t.form.OK[1]->isVisibleTo(&t.form));
    EXPECT_TRUE(t.form.name1->text().isEmpty());
    EXPECT_TRUE(t.form.Sysmsg[0]->item(0)->text().startsWith(QStringLiteral("<b>老包</b>退出了游戏 ")));
}

// The program's own wiring, button bar and all: a click on 开始 at the full table shows the own ready mark and
// sends the ready command.
TEST(SeatsOnTheTable, AClickOnTheStartButtonShowsTheOwnReadyMarkAndSendsTheReady) {
    testing::FakeGameSocket socket;
    SeatedTable t({1024, 768}, &socket);
    t.Send(t.Join(1, "alice", "阿丽", 52000, "w3"));
    t.Send(t.Join(2, "bob", "老包", 18000, "m2"));
    t.Send(t.Join(4, "carol", "Carol", 75000, "w7"));
    t.Send(t.Join(8, "david", "大卫", 9000, "m5"));
    t.Send(t.Join(16, "eve", "小易", 61000, "m9"));
    ASSERT_FALSE(t.form.OK[0]->isVisibleTo(&t.form));

    const QPointF at(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, t.form.AnNiu[BarReady]->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(t.form.AnNiu[BarReady], &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, t.form.AnNiu[BarReady]->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(t.form.AnNiu[BarReady], &release);

    EXPECT_TRUE(t.form.OK[0]->isVisibleTo(&t.form));
    while (t.link.SendWaiting() > 0) t.link.SendStep();
    const auto readies = std::count_if(socket.sent.begin(), socket.sent.end(), [](const std::vector<std::uint8_t>& c) {
        return c.size() == kCommandSize && c[kTypeOffset] == CmdReady && c[kSeatMaskOffset] == 1;
    });
    EXPECT_EQ(readies, 1);
}

void Click(QWidget* w) {
    const QPointF at(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// The video relay as the table meets it: logged in, a slot asked for is bound
// to its account and linked at once, and every linked player sends frames.
class RelayOfSeatedPlayers final : public NullVideoLibrary {
public:
    RelayOfSeatedPlayers() { SetSlotCount(kPeerSlotCount); }
    std::string SlotUser(std::int16_t slot) const override { return Slot(slot) ? users_[slot] : std::string(); }
    std::int16_t SlotState(std::int16_t slot) const override {
        return SlotUser(slot).empty() ? kSlotFree : kSlotConnected;
    }
    void RequestVideo(std::int16_t slot, const std::string& account) override {
        if (Slot(slot)) users_[slot] = account;
    }
    void CloseSlot(std::int16_t slot) override {
        if (Slot(slot)) users_[slot].clear();
    }
    void LogIn() { events_->PeerServerStatus(kPeerStatusLoggedIn); }
    // Frame `n` from every linked player.
    void SendFrames(int n) {
        for (std::int16_t slot = 1; slot <= kPeerSlotCount; ++slot)
            if (!users_[slot].empty())
                events_->FrameReceived(slot, EncodeFrame(TestPatternImage(QString::fromStdString(users_[slot]), n)));
    }

private:
    static bool Slot(std::int16_t slot) { return slot >= 1 && slot <= kPeerSlotCount; }
    std::array<std::string, kPeerSlotCount + 1> users_{};
};

// A blocked seat's "打开视频" goes with its player, and with the table: it never
// stands over an empty seat, nor keeps the next player's video from showing.
TEST(SeatsOnTheTable, ABlockedSeatsOpenVideoButtonGoesWithItsPlayerAndWithTheTable) {
    struct Case {
        const char* name;
        std::function<void(SeatedTable&)> leaveTheTable;
    };
    const Case cases[] = {
        {"the player confirms the exit",
         [](SeatedTable& t) {
             Click(t.form.AnNiu[BarExit]);
             ASSERT_NE(t.exits.frmExit(), nullptr);
             Click(t.exits.frmExit()->pbCloseMe);
             ASSERT_TRUE(testing::WaitUntil([&t] { return t.exits.frmExit() == nullptr; }));
         }},
        {"the server closes the table",
         [](SeatedTable& t) { t.Send(testing::Wire(CmdTableClosed).Text(16, "桌子关了")); }},
        // Carol's seat is emptied without its video, which the leaving that follows takes.
        {"carol leaves during a hand",
         [](SeatedTable& t) { t.Send(testing::Wire(CmdGameAborted).At(kSeatMaskOffset, 0x1F - 0x04).At(15, 1)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RelayOfSeatedPlayers relay;
        SeatedTable t({1024, 768}, nullptr, &relay);
        relay.LogIn();
        t.Send(t.Join(1, "alice", "阿丽", 52000, "w3"));
        t.Send(t.Join(2, "bob", "老包", 18000, "m2"));
        t.Send(t.Join(4, "carol", "Carol", 75000, "w7"));
        t.Send(t.Join(8, "david", "大卫", 9000, "m5"));
        t.Send(t.Join(16, "eve", "小易", 61000, "m9"));
        relay.SendFrames(1);
        auto shown = [&t](QWidget* w) { return w->isVisibleTo(&t.form); };
        for (int k = 1; k <= 4; ++k) ASSERT_TRUE(shown(t.form.vshow1[k])) << k;

        // Bob's and carol's videos blocked with their panes' block buttons.
        Click(t.form.ImCmd[4]);
        Click(t.form.ImCmd[8]);
        for (int k : {1, 2}) {
            EXPECT_FALSE(shown(t.form.vshow1[k])) << k;
            EXPECT_TRUE(shown(t.form.ImgShow[k])) << k;
        }

        // Bob leaves: his seat's button goes, carol's stays.
        t.Send(testing::Wire(CmdPlayerLeft).Raw(16, "bob"));
        EXPECT_FALSE(shown(t.form.ImgShow[1]));
        EXPECT_TRUE(shown(t.form.ImgShow[2]));
        // The next player at bob's seat is seen from the first frame.
        t.Send(t.Join(2, "zoe", "小周", 30000, "w2"));
        relay.SendFrames(2);
        EXPECT_TRUE(shown(t.form.vshow1[1]));
        EXPECT_FALSE(shown(t.form.ImgShow[1]));

        // The table is left with carol's video blocked: no button and no pane stays.
        c.leaveTheTable(t);
        for (int k = 1; k <= 4; ++k) {
            EXPECT_FALSE(shown(t.form.ImgShow[k])) << k;
            EXPECT_FALSE(shown(t.form.vshow1[k])) << k;
        }
        EXPECT_EQ(t.ends, 0);
    }
}

TEST(ExitWindowsTest, EachShowingDecidesTheWarningAndTheNoticeTextIsPlain) {
    QWidget table;
    table.setGeometry(100, 100, 1024, 768);
    QWidget surface(&table);
    surface.setGeometry(8, 20, 1000, 700);
    ImageResIdTables ids = InitImageResIds(1.0);
    ExitWindows exits(table, ids, &surface);
    exits.ToggleExitDialog(true, false);
    ExitWindow* dialog = exits.frmExit();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->Label2->isVisibleTo(dialog));
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(dialog->Label1->text(), QStringLiteral("您真的要退出吗？"));
    EXPECT_TRUE(dialog->pbCloseMe->HasPicture());
    EXPECT_EQ(dialog->size(), QSize(300, 160));
    // From the table's corner, half of the surface's far edges less the dialog's size.
    EXPECT_EQ(dialog->pos(), QPoint(100 + (8 + 1000 - 300) / 2, 100 + (20 + 700 - 160) / 2));

    // Shown again, the same window decides its warning afresh.
    exits.ToggleExitDialog(false, true);
    EXPECT_FALSE(dialog->isVisible());
    exits.ToggleExitDialog(false, true);
    EXPECT_EQ(exits.frmExit(), dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->Label2->isVisibleTo(dialog));
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);

    // A deal closes an open confirmation; a hidden one has nothing to close.
    exits.CloseExitConfirmation();
    EXPECT_EQ(exits.frmExit(), nullptr);
    exits.ToggleExitDialog(false, false);
    exits.ToggleExitDialog(false, false);
    exits.CloseExitConfirmation();
    EXPECT_NE(exits.frmExit(), nullptr);
    exits.UnloadExitWindows();
    EXPECT_EQ(exits.frmExit(), nullptr);

    int chosen = 0;
    exits.SetActions([] {}, [&] { ++chosen; });
    exits.ShowOtherExit("<img src=x>桌子关了");
    OtherExitWindow* notice = exits.frmOtherExit();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->Label1->text(), QStringLiteral("<img src=x>桌子关了"));
    EXPECT_EQ(notice->Label1->textFormat(), Qt::PlainText);
    EXPECT_TRUE(notice->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->geometry().center(), table.frameGeometry().center());
    emit notice->imgCancel->Clicked();
    QCoreApplication::processEvents();
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(exits.frmOtherExit(), nullptr);
}

class FakeSwitches final : public SoundSwitches {
public:
    std::array<bool, 3> on{true, true, true};
    int starts = 0, stops = 0;
    bool Get(int row) const override { return on[row]; }
    void Set(int row, bool value) override { on[row] = value; }
    void StartMusic() override { ++starts; }
    void StopWave() override { ++stops; }
};

TEST(SoundSettings, ChangesActAtOnceAndCancelUndoesThem) {
    const ImageResIdTables ids = InitImageResIds(1.0);
    FakeSwitches sw;
    VosSet vos(ids, sw, false);
    EXPECT_EQ(vos.size(), QSize(212, 310));
    EXPECT_EQ(vos.Command1[1]->x(), 28 + 91);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(vos.RowPicture(r), 4);
    EXPECT_EQ(vos.RowPicture(3), 7);

    // Music off, then 取消 starts the loop again.
    emit vos.Command2[0]->Clicked();
    EXPECT_FALSE(sw.on[0]);
    EXPECT_EQ(sw.stops, 1);
    EXPECT_EQ(vos.RowPicture(0), 5);
    vos.Close(true);
    EXPECT_TRUE(sw.on[0]);
    EXPECT_EQ(sw.starts, 1);
    EXPECT_EQ(vos.RowPicture(0), 4);

    // Twice then 取消: nothing further.
    vos.ToggleRow(0);
    vos.ToggleRow(0);
    const int starts = sw.starts;
    vos.Close(true);
    EXPECT_EQ(sw.starts, starts);

    // 确定 keeps; a later 取消 undoes nothing. The table colour never changes.
    vos.ToggleRow(1);
    vos.ToggleRow(3);
    vos.Close(false);
    vos.Close(true);
    EXPECT_FALSE(sw.on[1]);
    EXPECT_EQ(vos.RowPicture(3), 7);

    // A switch already off at the first opening still shows 关闭; one click turns it on.
    FakeSwitches off;
    off.on[2] = false;
    VosSet second(ids, off, true);
    EXPECT_EQ(second.RowPicture(2), 4);
    EXPECT_EQ(second.RowPicture(3), 6);
    second.ToggleRow(2);
    EXPECT_TRUE(off.on[2]);
    EXPECT_EQ(second.RowPicture(2), 4);
}

TEST(SoundSettings, ItsWindowStandsAgainstTheSurfacesRightEdgeAboveItsBottom) {
    struct Case {
        double scale;
        int gap;  // 1500 twips times the scale, in pixels
    };
    for (const Case c : {Case{1.0, 100}, Case{0.78125, 78}}) {
        QWidget table;
        table.setGeometry(100, 50, 1024, 768);
        QWidget surface(&table);
        surface.setGeometry(8, 20, 1000, 700);
        GameState state;
        state.View.ScreenScaleX = state.View.ScreenScaleY = c.scale;
        const ImageResIdTables ids = InitImageResIds(c.scale);
        FakeSwitches sw;
        SoundSettings settings(table, surface, ids, sw, state);
        settings.Toggle();
        VosSet* vos = settings.Window();
        ASSERT_NE(vos, nullptr);
        EXPECT_TRUE(vos->isVisible());
        EXPECT_EQ(vos->geometry().right() + 1, 100 + 8 + 1000) << c.scale;
        EXPECT_EQ(vos->geometry().bottom() + 1, 50 + 20 + 700 - c.gap) << c.scale;
        settings.Toggle();
        EXPECT_FALSE(vos->isVisible());
        // Hidden, it keeps its state; closed, the next showing loads it afresh.
        settings.Toggle();
        settings.Hide();
        EXPECT_EQ(settings.Window(), vos);
        EXPECT_FALSE(vos->isVisible());
        settings.Close();
        EXPECT_EQ(settings.Window(), nullptr);
    }
}

// The table colour row reads 蓝底 for a local player of voice set "00" and 绿底
// otherwise, as the window is loaded.
TEST(SoundSettings, TheTableColourRowFollowsTheLocalPlayersVoiceSet) {
    for (const auto& [voiceSet, picture] : {std::pair{"00", 6}, {"27", 7}, {"", 7}}) {
        QWidget table;
        QWidget surface(&table);
        GameState state;
        state.Players[0].VoiceSet = voiceSet;
        const ImageResIdTables ids = InitImageResIds(1.0);
        FakeSwitches sw;
        SoundSettings settings(table, surface, ids, sw, state);
        settings.Toggle();
        ASSERT_NE(settings.Window(), nullptr);
        EXPECT_EQ(settings.Window()->RowPicture(3), picture) << voiceSet;
    }
}

TEST(MessageBoxes, OneButtonReading确定AndRoomForTheWholeTitleBesideTheFramesButtons) {
    for (const std::string title : {"警告", ""}) {
        const std::unique_ptr<QMessageBox> box = MakeMessageBox("擎穹已经运行！", title, nullptr);
        const QList<QAbstractButton*> buttons = box->buttons();
        ASSERT_EQ(buttons.size(), 1) << title;
        EXPECT_EQ(buttons[0]->text(), QStringLiteral("确定")) << title;
        box->show();
        // An empty title is the program's name; the frame's icon and buttons take about 100 pixels beside it.
        QFont bold = box->font();
        bold.setBold(true);
        const QString shown = title.empty() ? QCoreApplication::applicationName() : QString::fromStdString(title);
        EXPECT_GE(box->width(), QFontMetrics(bold).horizontalAdvance(shown) + 120) << title;
    }
}

TEST(LinkTimers, KeepAliveEveryPeriodAndTheReconnectWindowHostsTheSeriesTimers) {
    TableTimers timers;
    timers.SetTimeScale(0.01);  // 50 ms keep-alives, 30 ms attempts
    int keepAlives = 0, loaded = 0, oneShots = 0, counts = 0;
    timers.SetEvents({[&] { ++keepAlives; },
                      [&] {
                          ++loaded;
                          timers.SetReconnectTimers(true, false);
                      },
                      [&] {
                          ++oneShots;
                          timers.SetReconnectTimers(false, true);
                      },
                      [&] { ++counts; }});
    timers.SetKeepAliveTimer(true);
    timers.LoadReconnectWindow();
    ASSERT_NE(timers.frmReconnect(), nullptr);
    EXPECT_FALSE(timers.frmReconnect()->isVisible());  // never shown
    EXPECT_EQ(loaded, 1);
    QElapsedTimer clock;
    clock.start();
    while (keepAlives < 4 || counts < 5) {
        ASSERT_LT(clock.elapsed(), 180000) << keepAlives << " keep-alives, " << counts << " counts";
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_EQ(oneShots, 1);
    timers.SetKeepAliveTimer(false);
    timers.UnloadReconnectWindow();
    EXPECT_EQ(timers.frmReconnect(), nullptr);
    const int before = counts;
    ASSERT_TRUE(testing::WaitForTimersDueWithin(100));  // longer than both periods
    EXPECT_EQ(counts, before);
    EXPECT_FALSE(timers.KeepAliveOn());
}

}  // namespace
}  // namespace qintar
