// The client's services against its real table window, offscreen: the
// countdown the main loop shows, the own cards a hint raises and a play sends,
// the hide-all key, an animation that does not load, and the reset after leaving.
#include "app/client.h"
#include "link/startup/command_line.h"
#include "platform/endpoints/runtime_folder.h"
#include "platform/endpoints/window_endpoint.h"
#include "play/hand.h"
#include "play/layout.h"
#include "services/image_res_ids.h"
#include "video/camera/frame_codec.h"
#include "video/camera/test_pattern.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QListWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qintar {
namespace {

class ClientServices : public ::testing::Test {
protected:
    void SetUp() override {
        client.SetProcessEnd([this] { ++ends; });
        StartTableWindow(app.Form, app.State.View, QSize(1024, 768));
        app.Form.NewGameReset();
    }

    // The own hand 9 9 7 6 6 (card ids 0 to 4), pictures laid out along the bottom at the base top.
    void Deal(std::uint8_t ownMask = 4) {
        GameState& gs = app.State;
        const int ranks[] = {9, 9, 7, 6, 6};
        const int suits[] = {8, 4, 8, 8, 4};
        gs.Seats[0] = SeatState{};
        for (int k = 0; k < 5; ++k) {
            gs.Seats[0].Cards[k].Code = CardCode::Make(ranks[k], suits[k], k);
            gs.Seats[0].Cards[k].ImageIndex = static_cast<std::int16_t>(k);
        }
        gs.Seats[0].CardCount = 5;
        gs.Seats[0].SeatMask = ownMask;
        gs.Seats[0].RowLeft = 570;
        gs.Seats[0].RowTop = 440;
        for (int k = 0; k < gs.Seats[0].CardCount; ++k) {
            ImageControl* card = app.Form.cardImage0[k];
            card->setGeometry(100 + 20 * k, gs.Table.CardBaseTop, 90, 120);
            card->show();
        }
        gs.Hand.AwaitingPlay = true;
        gs.Hand.PlayTurn = true;
        gs.Hand.LastPlay = 0;
    }

    int TopOfSlot(int slot) { return app.Form.cardImage0[app.State.Seats[0].Cards[slot].ImageIndex]->y(); }

    std::vector<Command> Queued() {
        std::vector<Command> out;
        CommandLink& link = app.Link;
        for (std::size_t at = link.SendRead; at != link.SendWrite; at = (at + kCommandSize) % CommandLink::kRingSize) {
            Command cmd;
            for (std::size_t i = 0; i < kCommandSize; ++i) cmd[i] = link.SendRing[(at + i) % CommandLink::kRingSize];
            out.push_back(cmd);
        }
        return out;
    }

    std::string StatusLine(int line) {
        QListWidget* list = app.Form.Sysmsg[line];
        return list->count() == 0 ? std::string() : list->item(0)->text().toStdString();
    }

    Client client;

    ClientTestView app = client.Test();
    int ends = 0;
};

TEST_F(ClientServices, CountdownIsGreenAboveFiveAndRedFromFiveDown) {
    GameState& gs = app.State;
    gs.Login.LoggedIn = true;
    gs.Clocks.DecisionClock = true;
    gs.Hand.PendingChoice = 3;
    gs.Hand.Countdown = 7;
    QLabel* number = app.Form.Number;
    const struct {
        const char* text;
        QColor colour;
    } steps[] = {{"6", kCountdownGreen}, {"5", kCountdownRed}, {"4", kCountdownRed}};
    for (const auto& step : steps) {
        gs.Link.ClockTicks = MainLoop::kClockEvery - 1;  // the next tick is a whole second
        app.Loop.Tick();
        EXPECT_EQ(number->text().toStdString(), step.text);
        EXPECT_EQ(number->palette().color(QPalette::WindowText), step.colour) << step.text;
        EXPECT_TRUE(number->isVisibleTo(&app.Form));
        EXPECT_TRUE(app.Form.Time_Img->isVisibleTo(&app.Form));
    }
    // At zero the default answer hides the clock again.
    gs.Hand.Countdown = 0;
    gs.Link.ClockTicks = MainLoop::kClockEvery - 1;
    app.Loop.Tick();
    EXPECT_FALSE(number->isVisibleTo(&app.Form));
    EXPECT_FALSE(app.Form.Time_Img->isVisibleTo(&app.Form));
}

// The lobby link's call for its connect order reaches the session through the program's host: the ready button,
// pressed for the last table, waits again with the clock hidden, and the next press queues CmdReady.
TEST_F(ClientServices, TheLobbysConnectOrderLetsTheReadyButtonActAgain) {
    GameState& gs = app.State;
    gs.Table.AnNiuDone[BarReady] = true;
    app.Form.Time_Img->show();
    app.LobbyCalls.ResetStartButton();
    EXPECT_FALSE(gs.Table.AnNiuDone[BarReady]);
    EXPECT_FALSE(app.Form.Time_Img->isVisibleTo(&app.Form));
    app.Bar.Click(BarReady);
    const std::vector<Command> queued = Queued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0][kTypeOffset], CmdReady);
}

TEST_F(ClientServices, HintLeadRaisesThePicturesAndThePlayGoesOutAsMyPlay) {
    Deal();
    const int base = app.State.Table.CardBaseTop;
    const int raised = RoundHalfEven(RaisedTop(base, 120));
    app.Session.HintLead();  // the lowest rank above the sixes: the 7
    EXPECT_EQ(TopOfSlot(2), raised);
    for (int slot : {0, 1, 3, 4}) EXPECT_EQ(TopOfSlot(slot), base) << slot;

    const int sevenPicture = app.State.Seats[0].Cards[2].ImageIndex;
    const std::uint8_t sevenId = app.State.Seats[0].Cards[2].Code.CardId();
    app.Session.PlayRaisedCards();

    const std::vector<Command> queued = Queued();
    ASSERT_EQ(queued.size(), 1u);
    Command expected{};
    expected[3] = CmdMyPlay;
    expected[6] = 4;
    expected[15] = 2;
    expected[17] = 1;
    expected[18] = 1;
    expected[20] = sevenId;
    EXPECT_EQ(queued[0], expected);

    // The 7 lies face up in the own row; the rest of the hand stays down.
    ImageControl* played = app.Form.cardImage0[sevenPicture];
    EXPECT_EQ(played->y(), 440 - 30);
    EXPECT_EQ(played->width(), 80);
    EXPECT_EQ(app.State.Seats[0].CardCount, 4);
    for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(TopOfSlot(slot), base) << slot;
    EXPECT_FALSE(app.State.Hand.AwaitingPlay);

    // The turn is over: a second play sends nothing.
    app.Session.HintLead();
    app.Session.PlayRaisedCards();
    EXPECT_EQ(Queued().size(), 1u);
}

TEST_F(ClientServices, ARefusedPlaySendsNothingAndShowsTheNotice) {
    Deal();
    GameState& gs = app.State;
    gs.Hand.OwnRaised[1] = true;  // a 9 and the 7: no group
    gs.Hand.OwnRaised[2] = true;
    app.View.PlaceOwnCards();
    app.Session.PlayRaisedCards();
    EXPECT_TRUE(Queued().empty());
    const QWidget* notice = &app.Notice;  // the notice the wiring handed to the table view
    EXPECT_TRUE(notice->isVisible());
    EXPECT_NE(StatusLine(0), kRefusedPlayText);
    EXPECT_EQ(gs.Seats[0].CardCount, 5);
    EXPECT_TRUE(gs.Hand.AwaitingPlay);

    app.Session.LowerRaisedCards();
    for (int slot = 0; slot < 5; ++slot) EXPECT_EQ(TopOfSlot(slot), gs.Table.CardBaseTop) << slot;
}

TEST_F(ClientServices, TimedOutLeadPlaysTheHintThroughTheMainLoop) {
    Deal();
    GameState& gs = app.State;
    gs.Hand.OwnRaised[0] = true;  // a stray selection is lowered first
    gs.Login.LoggedIn = true;
    gs.Clocks.PlayClock = true;
    gs.Hand.MyTurn = true;
    gs.Hand.MustLead = true;
    gs.Hand.Countdown = 0;
    app.Loop.PlayStepTime = -1e9;
    app.Loop.Tick();
    const std::vector<Command> queued = Queued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0][3], CmdMyPlay);
    EXPECT_EQ(queued[0][17], 1);
    EXPECT_EQ(queued[0][20], 2);  // the 7 (card id 2)
}

TEST_F(ClientServices, HideAllKeyMinimisesBothWindowsUntilTheTableIsRestored) {
    std::vector<WindowMessage> toLobby;
    WindowEndpoint lobby;
    ASSERT_TRUE(
        lobby.Open(*OpenRuntimeFolder(), kDefaultHallTitle, [&](const WindowMessage& m) { toLobby.push_back(m); }));
    const WindowMessage minimise{kWmSysCommand, kScMinimize, 0};
    GameState& gs = app.State;
    app.Form.show();

    auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(app.Form.pic1, &event);
    };
    app.Form.pic1->setFocus();
    press(Qt::Key_F2, Qt::NoModifier);
    EXPECT_FALSE(gs.Table.BossKeyMode);
    press(Qt::Key_F1, Qt::ShiftModifier);  // the shift state does not matter
    EXPECT_TRUE(gs.Table.BossKeyMode);
    EXPECT_TRUE(gs.Table.NoPopups);
    EXPECT_TRUE(gs.Table.HideAllUsed);
    EXPECT_EQ(gs.Hand.TurnSeconds, 0);
    EXPECT_TRUE(app.Form.isMinimized());
    lobby.ReadPending();
    EXPECT_EQ(toLobby, std::vector<WindowMessage>{minimise});

    // The lobby's restore order brings the table back and ends the mode.
    gs.Hand.TimeoutCount = 2;
    app.LobbyCalls.DefaultWindowProc(kWmSysCommand, kScRestore, 0);
    EXPECT_FALSE(app.Form.isMinimized());
    EXPECT_FALSE(gs.Table.BossKeyMode);
    EXPECT_FALSE(gs.Table.NoPopups);
    EXPECT_FALSE(gs.Table.HideAllUsed);
    EXPECT_EQ(gs.Hand.TurnSeconds, 15);
    EXPECT_EQ(gs.Hand.TimeoutCount, 0);
    lobby.ReadPending();
    EXPECT_EQ(toLobby, (std::vector<WindowMessage>{minimise, minimise}));
    EXPECT_EQ(ends, 0);
}

TEST_F(ClientServices, HideAllWithoutALobbyWindowEndsTheProcess) {
    app.Session.HideAll();
    EXPECT_EQ(ends, 1);  // "minhall", then the end
}

TEST_F(ClientServices, AnimationsLoadFromTheirBytesOrReportFalse) {
    ucAniGIF* player = app.Form.GIFplayer;
    EXPECT_TRUE(app.View.PlayResAnimation(426, 2));
    EXPECT_EQ(player->FrameCount(), 10);  // frame 1 shown, playing with two runs to go
    EXPECT_EQ(player->curFrame(), 1);
    EXPECT_EQ(player->Action(), ucAniGIF::kPlay);
    EXPECT_EQ(player->LoopsRemaining(), 2);
    EXPECT_FALSE(app.View.PlayResAnimation(219, 1));  // no such picture
    EXPECT_EQ(player->curFrame(), 0);
    EXPECT_TRUE(app.View.PlayResAnimation(420, 1));
    EXPECT_FALSE(app.View.PlayResAnimation(870, 1));  // JPEG data, not an animation
    EXPECT_EQ(player->curFrame(), 0);
}

TEST_F(ClientServices, ActivatingTheTableGivesTheKeyboardToTheChatBox) {
    app.Form.show();
    app.Form.Chat->show();
    app.Form.activateWindow();
    QApplication::setActiveWindow(&app.Form);
    QCoreApplication::processEvents();
    EXPECT_TRUE(app.Form.Chat->hasFocus());
}

TEST_F(ClientServices, ResetTableEmptiesTheTableAndKeepsTheVoiceFields) {
    GameState& gs = app.State;
    app.Form.show();
    for (int v = 0; v < kViewSeats; ++v) {
        gs.Seats[v].Account = "p" + std::to_string(v);
        gs.Seats[v].SeatMask = static_cast<std::uint8_t>(1 << v);
        gs.Players[v].Nickname = "nick";
        gs.Players[v].Account = "p" + std::to_string(v);
        gs.Players[v].VoiceCode = "v1";
        gs.Players[v].Coins = 100;
        app.Form.Nid[v]->setText(QStringLiteral("[x] nick"));
    }
    gs.Hand.GameInProgress = true;
    gs.Table.GameCount = 3;
    app.Chat.ImgWordMouseMove(1);  // the phrase buttons show their hover pictures
    app.Chat.ImgWordMouseMove(2);
    app.View.SetStatusLine(0, "正在连接服务器...");
    Command ready{};
    ready[3] = CmdReady;
    app.Link.SendCommand(ready);
    app.Loop.Start();

    app.LobbyCalls.ResetTable();

    EXPECT_TRUE(Queued().empty());
    EXPECT_FALSE(app.Loop.Running());
    EXPECT_FALSE(gs.Hand.GameInProgress);
    EXPECT_EQ(gs.Table.GameCount, 0);
    EXPECT_TRUE(gs.Table.StartPending);
    EXPECT_EQ(StatusLine(0), "");
    EXPECT_TRUE(app.Form.isMinimized());
    EXPECT_EQ(app.Socket.State(), GameSocket::kClosed);
    for (int v = 0; v < kViewSeats; ++v) {
        EXPECT_EQ(gs.Seats[v].Account, "") << v;
        EXPECT_EQ(gs.Seats[v].SeatMask, 0) << v;
        EXPECT_EQ(gs.Players[v].Nickname, "") << v;
        EXPECT_EQ(gs.Players[v].Coins, 0) << v;
        EXPECT_EQ(gs.Players[v].Account, "p" + std::to_string(v)) << v;
        EXPECT_EQ(gs.Players[v].VoiceCode, "v1") << v;
        EXPECT_TRUE(app.Form.Nid[v]->text().isEmpty()) << v;
    }
    EXPECT_TRUE(app.Form.AnNiu[2]->HasPicture());
    // The phrase buttons' hover is forgotten: the mouse around them leaves their hover pictures.
    const QImage hover1 = app.Form.imgword1->pixmap().toImage();
    const QImage hover2 = app.Form.imgword2->pixmap().toImage();
    ASSERT_FALSE(hover1.isNull() || hover2.isNull());
    app.Chat.ImgLocationMouseMove();
    EXPECT_EQ(app.Form.imgword1->pixmap().toImage(), hover1);
    EXPECT_EQ(app.Form.imgword2->pixmap().toImage(), hover2);
}

TEST_F(ClientServices, ClosingTheTableFromOutsideUnloadsTheWindowsAndEnds) {
    app.Bar.Click(BarExit);
    app.Exits.ShowOtherExit("x");
    app.Bar.Click(BarSettings);
    app.Timers.LoadReconnectWindow();
    app.Timers.SetKeepAliveTimer(true);
    ASSERT_NE(app.Exits.frmExit(), nullptr);
    app.Form.close();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(app.Exits.frmExit(), nullptr);
    EXPECT_EQ(app.Exits.frmOtherExit(), nullptr);
    EXPECT_EQ(app.Timers.frmReconnect(), nullptr);
    EXPECT_EQ(app.SoundSettings.Window(), nullptr);
    EXPECT_FALSE(app.Timers.KeepAliveOn());
    EXPECT_EQ(app.Socket.State(), GameSocket::kClosed);  // nothing was sent: it never connected
}

TEST_F(ClientServices, ThePaneButtonsReachTheZoomWindowsThePeerVideoPaints) {
    app.PaneBars.ImCmdClick(1);  // the own zoom window
    app.PaneBars.ImCmdClick(5);  // seat 1's
    ASSERT_TRUE(app.Zooms.Shown(0) && app.Zooms.Shown(1));
    app.Video.FrameCaptured(EncodeFrame(TestPatternImage(QStringLiteral("me"), 1)));
    EXPECT_EQ(app.Zooms.Window(0)->vshow1->FramesShown(), 1);
    // Blocking seat 1 hides its window, kept for its zoom button.
    app.PaneBars.ImCmdClick(4);
    EXPECT_FALSE(app.Zooms.Shown(1));
    ASSERT_NE(app.Zooms.Window(1), nullptr);
    // Leaving the table closes the seats' windows; the own one stays.
    app.Video.CloseAllSeatVideo();
    EXPECT_EQ(app.Zooms.Window(1), nullptr);
    EXPECT_TRUE(app.Zooms.Shown(0));
}

}  // namespace
}  // namespace qintar
