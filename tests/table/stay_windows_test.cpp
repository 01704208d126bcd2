// The windows of the stay at the table, offscreen: the seats as the real
// session's handlers fill and empty them, the exit windows, the sound settings
// window and the timers of the keep-alive and the reconnect window.
#include "protocol/gbk.h"
#include "services/image_res_ids.h"
#include "session/session.h"
#include "support/link_fakes.h"
#include "table/exit_windows.h"
#include "table/main_form.h"
#include "table/reconnect_window.h"
#include "table/stay_standins.h"
#include "table/table_view.h"
#include "table/vos_set.h"
#include "video/library/video_library.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cstring>

namespace qintar {
namespace {

using testing::FakeGameSocket;
using testing::ManualClock;
using testing::RecordingPorts;

// The real session over the real table window; everything else recorded.
struct SeatedTable {
    GameState state;
    MainForm form{state};
    TableWindowView view{form, state};
    ExitWindows exits{form, form.ResIds()};
    StatusAreaChat chat{form};
    RecordingPorts rec;
    FakeGameSocket socket;
    ManualClock clock;
    CommandLink link{state, socket};
    Session session{
        state, link, loop,
        Ports{view, view, view, rec, rec, rec, rec, rec, rec, rec, rec, rec, rec, view, rec, exits, chat, rec, rec}};
    MainLoop loop{state, link, socket, clock, session};

    SeatedTable() {
        form.SizeToScreen(QSize(1024, 768));
        form.SetImageResIds(InitImageResIds(1.0));
        form.InitTableLayout();
        form.InitPlayLayout();
        form.showMinimized();
    }
    void Send(Command c) { session.ProcessCommand(c); }
    Command Join(std::uint8_t seat, const std::string& account, const std::string& nick, std::uint32_t coins,
                 const std::string& avatar, bool ready = false) {
        Command c{};
        c[kTypeOffset] = CmdPlayerJoined;
        c[kSeatMaskOffset] = 1;
        c[226] = seat;
        const std::string n = ToGbk(nick);
        std::memcpy(&c[16], n.data(), n.size());
        std::memcpy(&c[48], avatar.data(), avatar.size());
        for (int i = 0; i < 4; ++i) c[96 + i] = static_cast<std::uint8_t>(coins >> (8 * i));
        std::memcpy(&c[168], account.data(), account.size());
        const std::string tag = ToGbk("擎天");
        std::memcpy(&c[184], tag.data(), tag.size());
        c[208] = ready ? 1 : 0;
        return c;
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
    EXPECT_TRUE(t.state.TableStarted);

    // bob leaves: his seat is empty again.
    Command left{};
    left[kTypeOffset] = CmdPlayerLeft;
    std::memcpy(&left[16], "bob", 3);
    t.Send(left);
    EXPECT_TRUE(t.form.Nid[1]->text().isEmpty());
    EXPECT_TRUE(t.form.Cash[1]->text().isEmpty());
    EXPECT_FALSE(t.form.Tou[1]->HasPicture());
    EXPECT_FALSE(t.form.OK[1]->isVisibleTo(&t.form));
    EXPECT_TRUE(t.form.name1->text().isEmpty());
    EXPECT_TRUE(t.form.Sysmsg[0]->item(0)->text().startsWith(QStringLiteral("<b>老包</b>退出了游戏 ")));
}

TEST(ExitWindowsTest, TheWarningShowsOnlyDuringAGameAndTheNoticeTextIsPlain) {
    QWidget table;
    table.setGeometry(100, 100, 1024, 768);
    ImageResIdTables ids = InitImageResIds(1.0);
    ExitWindows exits(table, ids);
    exits.ShowExit(true);
    ASSERT_NE(exits.frmExit(), nullptr);
    EXPECT_TRUE(exits.frmExit()->Label2->isVisibleTo(exits.frmExit()));
    EXPECT_EQ(exits.frmExit()->Label1->text(), QStringLiteral("您真的要退出吗？"));
    EXPECT_TRUE(exits.frmExit()->pbCloseMe->HasPicture());
    EXPECT_EQ(exits.frmExit()->size(), QSize(300, 160));
    exits.UnloadExitWindows();
    exits.ShowExit(false);
    EXPECT_FALSE(exits.frmExit()->Label2->isVisibleTo(exits.frmExit()));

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
    while (clock.elapsed() < 400) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_GE(keepAlives, 4);
    EXPECT_EQ(oneShots, 1);
    EXPECT_GE(counts, 5);
    timers.SetKeepAliveTimer(false);
    timers.UnloadReconnectWindow();
    EXPECT_EQ(timers.frmReconnect(), nullptr);
    const int before = counts;
    clock.restart();
    while (clock.elapsed() < 100) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(counts, before);
    EXPECT_FALSE(timers.KeepAliveOn());
}

}  // namespace
}  // namespace qintar
