// Leaving and resetting the table, on recording ports: what reaches the
// connection, the lobby and the window, and in which order.
#include "session/resets.h"
#include "support/link_fakes.h"

#include <gtest/gtest.h>

namespace qintar {
namespace {

using testing::LinkFixture;

TEST(SessionLeave, WritesTheLeaveAndHoldsTheLobbysOrdersDuringItsWait) {
    struct Case {
        const char* name;
        bool connected, reconnected;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"connected",
         true,
         false,
         {"CloseAllSeatVideo", "KeepAliveOff", "WriteNow 16", "HoldOrders", "WaitSeconds 0.4", "ReleaseOrders"}},
        {"after a reconnect",
         true,
         true,
         {"CloseAllSeatVideo", "KeepAliveOff", "WriteNow 16", "HoldOrders", "WaitSeconds 0.8", "ReleaseOrders"}},
        {"not connected",
         false,
         false,
         {"CloseAllSeatVideo", "KeepAliveOff", "HoldOrders", "WaitSeconds 0.4", "ReleaseOrders"}},
    };
    for (const Case& c : cases) {
        LinkFixture f;
        f.services.connected = c.connected;
        f.state.Reconnected = c.reconnected;
        for (int v = 0; v < kViewSeats; ++v) f.state.Seats[v].Account = "p" + std::to_string(v);
        f.state.LinkWatch = f.state.PlayClock = f.state.SendPending = true;
        f.loop.Start();
        f.session.LeaveTable();
        EXPECT_EQ(f.services.calls, c.calls) << c.name;
        EXPECT_FALSE(f.loop.Running()) << c.name;
        EXPECT_TRUE(f.state.BackToHall) << c.name;
        EXPECT_FALSE(f.state.LinkWatch || f.state.PlayClock || f.state.SendPending) << c.name;
        EXPECT_EQ(f.state.Seats[0].Account, "p0") << c.name;
        for (int v = 1; v < kViewSeats; ++v) EXPECT_EQ(f.state.Seats[v].Account, "") << c.name;
        if (c.connected) {
            Command leave{};
            leave[kTypeOffset] = CmdLeave;
            leave[kSeatMaskOffset] = 0x04;
            ASSERT_EQ(f.services.written.size(), 1u);
            EXPECT_EQ(f.services.written[0], leave) << c.name;
        }
    }
}

TEST(SessionReset, EndsAConnectUnderWayAndEmptiesTheStay) {
    LinkFixture f;
    f.state.GameInProgress = true;
    f.state.GameCount = 4;
    f.state.ReconnectPending = true;
    f.state.Seats[2].Account = "p2";
    f.state.Players[2].Nickname = "nick";
    f.state.Players[2].VoiceCode = "v3";
    Command c{};
    c[kTypeOffset] = CmdKeepAlive;
    f.link.SendCommand(c);
    f.loop.Start();

    f.session.ResetTable();

    // A SOCKS5 negotiation under way is abandoned with the socket: no failure box later.
    EXPECT_EQ(f.services.calls, (std::vector<std::string>{"KeepAliveOff", "CancelConnect", "ClearResults", "ClearTable",
                                                          "UnloadExitWindows"}));
    EXPECT_FALSE(f.loop.Running());
    EXPECT_EQ(f.link.SendWaiting(), 0u);
    EXPECT_FALSE(f.state.GameInProgress || f.state.ReconnectPending);
    EXPECT_EQ(f.state.GameCount, 0);
    EXPECT_TRUE(f.state.StartPending);
    EXPECT_EQ(f.state.Seats[2].Account, "");
    EXPECT_EQ(f.state.Players[2].Nickname, "");
    EXPECT_EQ(f.state.Players[2].VoiceCode, "v3");
}

TEST(SessionHideAll, HidesTheTableAndTheLobbyAndRunsTurnsOutAtOnce) {
    LinkFixture f;
    f.session.HideAll();
    EXPECT_EQ(f.services.calls,
              (std::vector<std::string>{"HideAllSecondary table", "HideRefusedPlay", "MinimizeTable", "MinimizeHall"}));
    EXPECT_TRUE(f.state.BossKeyMode && f.state.NoPopups && f.state.HideAllUsed);
    EXPECT_EQ(f.state.TurnSeconds, 0);
    f.session.TableRestored();
    EXPECT_FALSE(f.state.BossKeyMode || f.state.NoPopups || f.state.HideAllUsed);
    EXPECT_EQ(f.state.TurnSeconds, 15);
}

TEST(SessionTableWindow, RestoringParksTheBubblesOnlyAfterAGameMinimisingClosesTheFloatingWindows) {
    for (const int games : {0, 1}) {
        LinkFixture f;
        f.state.GameCount = games;
        f.state.TimeoutCount = 2;
        f.session.TableRestored();
        EXPECT_EQ(f.state.TimeoutCount, 0);
        std::vector<std::string> expected = {"MinimizeHall"};
        if (games > 0) expected.push_back("ParkSpeechBubbles");
        EXPECT_EQ(f.services.calls, expected);
    }
    LinkFixture f;
    f.session.TableMinimised();
    EXPECT_EQ(f.services.calls, (std::vector<std::string>{"CloseFloatingWindows"}));
}

TEST(SessionNewHand, ResetsTheHandsStateOnBothScreensAndThenTheTablesPictures) {
    struct Case {
        double scale;
        std::array<RowOrigin, kViewSeats> rows;
        int cardBaseTop;
    };
    const std::vector<Case> cases = {
        {1.0, {{{570, 440}, {300, 270}, {300, 30}, {900, 30}, {900, 270}}}, 565},
        {0.78125, {{{445, 344}, {234, 211}, {234, 23}, {703, 23}, {703, 211}}}, 441},
    };
    for (const Case& c : cases) {
        LinkFixture f;
        GameState& state = f.state;
        state.ScreenScaleX = state.ScreenScaleY = c.scale;
        for (int v = 0; v < kViewSeats; ++v) {
            state.Seats[v].RowLeft = 1;
            state.Seats[v].RowTop = 2;
            state.Seats[v].CardCount = 17;
            state.Seats[v].Account = "acct";
            state.ShownCards[v].fill(7);
            state.PrevShownCards[v].fill(9);
        }
        state.CardBaseTop = 500;
        state.PlayedCount = {0, 3, 4, 5, 6};
        state.OutCount = 2;
        state.DealShown = 33;
        state.LastPlayerView = 3;
        state.HintRestart = false;
        state.HintFound = 4;
        state.NoSecretGuard = false;
        state.Multiplier = 8;
        state.BigJokerPlayed = state.AutoPass = state.DecisionClock = true;
        state.PlayCount = 12;
        state.ClockTicks = 7;
        state.ReconnectCountdown = 5;
        state.RetryCount = 3;
        state.EmperorSeat = 2;
        state.GuardSeat = 4;
        state.DeclaredSeat = 2;
        state.LastPlay = 3;
        state.Countdown = 9;
        state.MyTurn = state.PlayClock = true;

        f.session.NewGameReset();
        SCOPED_TRACE(c.scale);
        EXPECT_EQ(f.services.calls, std::vector<std::string>{"NewGameReset"});
        for (int v = 0; v < kViewSeats; ++v) {
            EXPECT_EQ(state.Seats[v].RowLeft, c.rows[v].Left) << v;
            EXPECT_EQ(state.Seats[v].RowTop, c.rows[v].Top) << v;
            EXPECT_EQ(state.Seats[v].CardCount, 0) << v;
            EXPECT_EQ(state.Seats[v].Account, "acct") << v;
            for (int k = 0; k <= kMaxCards; ++k) {
                EXPECT_EQ(state.ShownCards[v][k], 0);
                EXPECT_EQ(state.PrevShownCards[v][k], 0);
            }
        }
        EXPECT_EQ(state.CardBaseTop, c.cardBaseTop);
        for (int v = 1; v < kViewSeats; ++v) EXPECT_EQ(state.PlayedCount[v], 0) << v;
        EXPECT_EQ(state.OutCount, 0);
        EXPECT_EQ(state.DealShown, 0);
        EXPECT_EQ(state.LastPlayerView, 0);
        EXPECT_TRUE(state.HintRestart);
        EXPECT_EQ(state.HintFound, 0);
        EXPECT_TRUE(state.NoSecretGuard);
        EXPECT_EQ(state.Multiplier, 1);
        EXPECT_FALSE(state.BigJokerPlayed);
        EXPECT_FALSE(state.AutoPass);
        EXPECT_EQ(state.PlayCount, 0);
        EXPECT_FALSE(state.DecisionClock);
        EXPECT_EQ(state.ClockTicks, 0);
        EXPECT_EQ(state.ReconnectCountdown, 0);
        EXPECT_EQ(state.RetryCount, 0);

        // Untouched by the reset.
        EXPECT_EQ(state.EmperorSeat, 2);
        EXPECT_EQ(state.GuardSeat, 4);
        EXPECT_EQ(state.DeclaredSeat, 2);
        EXPECT_EQ(state.LastPlay, 3);
        EXPECT_EQ(state.Countdown, 9);
        EXPECT_TRUE(state.MyTurn);
        EXPECT_TRUE(state.PlayClock);
    }
}

TEST(SessionNewTable, OnlyTheReadyButtonWaitsAndNoGamesWinnerIsKept) {
    GameState state;
    state.AnNiuDone.fill(true);
    state.AnNiuDone[BarReady] = false;
    state.GameWinners[4][200] = true;
    state.GameWinners[0][0] = true;
    ResetTableState(state);
    for (int i = 0; i < int(state.AnNiuDone.size()); ++i) EXPECT_EQ(state.AnNiuDone[i], i == 2) << i;
    for (const auto& games : state.GameWinners)
        for (bool won : games) EXPECT_FALSE(won);
}

}  // namespace
}  // namespace qintar
