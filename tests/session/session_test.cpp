// Leaving and resetting the table, on recording ports: what reaches the
// connection, the lobby and the window, and in which order the connection and
// the lobby get it.
#include "session/resets.h"
#include "support/call_outcome.h"
#include "support/link_fakes.h"

#include <gtest/gtest.h>

namespace qintar {
namespace {

using testing::LinkFixture;
using testing::OutcomeOf;

// Each case checks the exact calls: the leave command is written only when connected, and the
// lobby's orders are held across a wait of 0.4 s, or 0.8 s after a reconnect.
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
         {"SeatVideo *: CloseAllSeatVideo", "KeepAlive: KeepAliveOff", "DealAnimation: StopDealAnimation",
          "Server: WriteNow 16", "Lobby: HoldOrders", "Wait: WaitSeconds 0.4", "Lobby: ReleaseOrders"}},
        {"after a reconnect",
         true,
         true,
         {"SeatVideo *: CloseAllSeatVideo", "KeepAlive: KeepAliveOff", "DealAnimation: StopDealAnimation",
          "Server: WriteNow 16", "Lobby: HoldOrders", "Wait: WaitSeconds 0.8", "Lobby: ReleaseOrders"}},
        {"not connected",
         false,
         false,
         {"SeatVideo *: CloseAllSeatVideo", "KeepAlive: KeepAliveOff", "DealAnimation: StopDealAnimation",
          "Lobby: HoldOrders", "Wait: WaitSeconds 0.4", "Lobby: ReleaseOrders"}},
    };
    for (const Case& c : cases) {
        LinkFixture f;
        f.services.connected = c.connected;
        f.state.Link.Reconnected = c.reconnected;
        // Every view seat gets an account so the test can see that leaving empties seats 1 to 4
        // and keeps the own seat's at view 0.
        for (int v = 0; v < kViewSeats; ++v) f.state.Seats[v].Account = "p" + std::to_string(v);
        // All three are set so that each is seen to be cleared by the leave.
        f.state.Link.LinkWatch = f.state.Link.PlayClock = f.state.Link.SendPending = true;
        f.loop.Start();
        f.session.LeaveTable();
        EXPECT_EQ(OutcomeOf(f.services.calls), OutcomeOf(c.calls)) << c.name;
        EXPECT_FALSE(f.loop.Running()) << c.name;
        EXPECT_TRUE(f.state.View.BackToHall) << c.name;
        EXPECT_FALSE(f.state.Link.LinkWatch || f.state.Link.PlayClock || f.state.Link.SendPending) << c.name;
        EXPECT_EQ(f.state.Seats[0].Account, "p0") << c.name;
        for (int v = 1; v < kViewSeats; ++v) EXPECT_EQ(f.state.Seats[v].Account, "") << c.name;
        // The written command must equal a zeroed command with only the type and the fixture's own
        // seat mask 0x04 set, so any other nonzero byte fails.
        if (c.connected) {
            Command leave{};
            leave[kTypeOffset] = CmdLeave;
            leave[kSeatMaskOffset] = 0x04;
            ASSERT_EQ(f.services.written.size(), 1u);
            EXPECT_EQ(f.services.written[0], leave) << c.name;
        }
    }
}

// Reset while a game, a reconnect and a queued command are pending: the calls are checked in order
// and the state is emptied, the game count to 0 with a start pending.
TEST(SessionReset, EndsAConnectUnderWayAndEmptiesTheStay) {
    LinkFixture f;
    f.state.Hand.GameInProgress = true;
    f.state.View.GameCount = 4;
    f.state.Link.ReconnectPending = true;
    f.state.Seats[2].Account = "p2";
    f.state.Players[2].Nickname = "nick";
    f.state.Players[2].VoiceCode = "v3";
    // A queued keep-alive, so the test can see that the reset empties the send queue.
    Command c{};
    c[kTypeOffset] = CmdKeepAlive;
    f.link.SendCommand(c);
    // Cleared so that only the reset's own calls are compared.
    f.services.calls.clear();
    f.loop.Start();

    f.session.ResetTable();

    // A SOCKS5 negotiation under way is abandoned with the socket: no failure box later.
    EXPECT_EQ(OutcomeOf(f.services.calls),
              OutcomeOf({"KeepAlive: KeepAliveOff", "DealAnimation: StopDealAnimation", "Server: CancelConnect",
                         "ScoreWindow, HeroWindow, Sheet, HeroLists, ResultHead *: ClearResults", "Reset: ClearTable",
                         "ExitDialog, OtherExit: UnloadExitWindows"}));
    EXPECT_FALSE(f.loop.Running());
    EXPECT_EQ(f.link.SendWaiting(), 0u);
    EXPECT_FALSE(f.state.Hand.GameInProgress || f.state.Link.ReconnectPending);
    EXPECT_EQ(f.state.View.GameCount, 0);
    EXPECT_TRUE(f.state.View.StartPending);
    EXPECT_EQ(f.state.Seats[2].Account, "");
    EXPECT_EQ(f.state.Players[2].Nickname, "");
    // The voice code outlives the reset while the account and nickname of the same seat are
    // emptied.
    EXPECT_EQ(f.state.Players[2].VoiceCode, "v3");
}

TEST(SessionHideAll, HidesTheTableAndTheLobbyAndRunsTurnsOutAtOnce) {
    LinkFixture f;
    f.session.HideAll();
    EXPECT_EQ(OutcomeOf(f.services.calls),
              OutcomeOf({"PlayerCard, ChatHistory, PhraseWindow, SoundSettings, ExitDialog, ScoreWindow, HeroWindow, "
                         "RefusedPlay: HideAllSecondary table",
                         "RefusedPlay: HideRefusedPlay", "TableWindow: MinimizeTable", "Lobby: MinimizeHall"}));
    EXPECT_TRUE(f.state.View.BossKeyMode && f.state.View.NoPopups && f.state.View.HideAllUsed);
    // The mode zeroes the turn time; restoring sets it to 15 though the test never set it, and
    // clears all three mode flags.
    EXPECT_EQ(f.state.Hand.TurnSeconds, 0);
    f.session.TableRestored();
    EXPECT_FALSE(f.state.View.BossKeyMode || f.state.View.NoPopups || f.state.View.HideAllUsed);
    EXPECT_EQ(f.state.Hand.TurnSeconds, 15);
}

TEST(SessionTableWindow, RestoringParksTheBubblesOnlyAfterAGameMinimisingClosesTheFloatingWindows) {
    // With no game played restoring only minimises the lobby; after one it also parks the speech
    // bubbles, and either way the timeout count goes from 2 to 0.
    for (const int games : {0, 1}) {
        LinkFixture f;
        f.state.View.GameCount = games;
        f.state.Hand.TimeoutCount = 2;
        f.session.TableRestored();
        EXPECT_EQ(f.state.Hand.TimeoutCount, 0);
        std::vector<std::string> expected = {"Lobby: MinimizeHall"};
        if (games > 0) expected.push_back("SpeechBubble *: ParkSpeechBubbles");
        EXPECT_EQ(OutcomeOf(f.services.calls), OutcomeOf(expected));
    }
    LinkFixture f;
    // Minimising is a single call that closes seat video and speech bubbles together.
    f.session.TableMinimised();
    EXPECT_EQ(f.services.calls, (std::vector<std::string>{"SeatVideo *, SpeechBubble *: CloseFloatingWindows"}));
}

// NewGameReset is run at two screen scales over state filled with stale values; the seats' row
// origins and the card base are recomputed from the scale, counters and flags return to their
// start values, and the seats, turn and clock listed last are left as they were.
TEST(SessionNewHand, ResetsTheHandsStateOnBothScreensAndThenTheTablesPictures) {
    struct Case {
        double scale;
        std::array<RowOrigin, kViewSeats> rows;
        int cardBaseTop;
    };
    // Expected rows and card base at scale 1 and 0.78125; the second set is the first scaled and
    // rounded to nearest, e.g. 440 × 0.78125 = 343.75 gives 344 and 565 × 0.78125 = 441.40625
    // gives 441.
    const std::vector<Case> cases = {
        {1.0, {{{570, 440}, {300, 270}, {300, 30}, {900, 30}, {900, 270}}}, 565},
        {0.78125, {{{445, 344}, {234, 211}, {234, 23}, {703, 23}, {703, 211}}}, 441},
    };
    for (const Case& c : cases) {
        LinkFixture f;
        GameState& state = f.state;
        state.View.ScreenScaleX = state.View.ScreenScaleY = c.scale;
        // Every field the reset should clear is set nonzero first so that a value left alone shows
        // up.
        for (int v = 0; v < kViewSeats; ++v) {
            state.Seats[v].RowLeft = 1;
            state.Seats[v].RowTop = 2;
            state.Seats[v].CardCount = 17;
            state.Seats[v].Account = "acct";
            state.Hand.ShownCards[v].fill(7);
            state.Hand.PrevShownCards[v].fill(9);
        }
        state.View.CardBaseTop = 500;
        // View 0's count is 0 already and is not checked afterwards; only views 1 to 4 are.
        state.Hand.PlayedCount = {0, 3, 4, 5, 6};
        state.Hand.OutCount = 2;
        state.Hand.DealShown = 33;
        state.Hand.LastPlayerView = 3;
        state.Hand.HintRestart = false;
        state.Hand.HintFound = 4;
        state.Hand.NoSecretGuard = false;
        state.Hand.Multiplier = 8;
        state.Hand.BigJokerPlayed = state.Hand.AutoPass = state.Link.DecisionClock = true;
        state.Hand.PlayCount = 12;
        state.Link.ClockTicks = 7;
        state.Link.ReconnectCountdown = 5;
        state.Link.RetryCount = 3;
        state.Hand.EmperorSeat = 2;
        state.Hand.GuardSeat = 4;
        state.Hand.DeclaredSeat = 2;
        state.Hand.LastPlay = 3;
        state.Hand.Countdown = 9;
        state.Hand.MyTurn = state.Link.PlayClock = true;

        f.session.NewGameReset();
        SCOPED_TRACE(c.scale);
        // Apart from this one call the reset touches no service.
        EXPECT_EQ(f.services.calls, std::vector<std::string>{"Reset: NewGameReset"});
        for (int v = 0; v < kViewSeats; ++v) {
            EXPECT_EQ(state.Seats[v].RowLeft, c.rows[v].Left) << v;
            EXPECT_EQ(state.Seats[v].RowTop, c.rows[v].Top) << v;
            EXPECT_EQ(state.Seats[v].CardCount, 0) << v;
            EXPECT_EQ(state.Seats[v].Account, "acct") << v;
            // k runs up to kMaxCards inclusive, so each row must hold at least kMaxCards + 1
            // entries.
            for (int k = 0; k <= kMaxCards; ++k) {
                EXPECT_EQ(state.Hand.ShownCards[v][k], 0);
                EXPECT_EQ(state.Hand.PrevShownCards[v][k], 0);
            }
        }
        EXPECT_EQ(state.View.CardBaseTop, c.cardBaseTop);
        for (int v = 1; v < kViewSeats; ++v) EXPECT_EQ(state.Hand.PlayedCount[v], 0) << v;
        EXPECT_EQ(state.Hand.OutCount, 0);
        EXPECT_EQ(state.Hand.DealShown, 0);
        EXPECT_EQ(state.Hand.LastPlayerView, 0);
        EXPECT_TRUE(state.Hand.HintRestart);
        EXPECT_EQ(state.Hand.HintFound, 0);
        EXPECT_TRUE(state.Hand.NoSecretGuard);
        EXPECT_EQ(state.Hand.Multiplier, 1);
        EXPECT_FALSE(state.Hand.BigJokerPlayed);
        EXPECT_FALSE(state.Hand.AutoPass);
        EXPECT_EQ(state.Hand.PlayCount, 0);
        EXPECT_FALSE(state.Link.DecisionClock);
        EXPECT_EQ(state.Link.ClockTicks, 0);
        EXPECT_EQ(state.Link.ReconnectCountdown, 0);
        EXPECT_EQ(state.Link.RetryCount, 0);

        // Untouched by the reset.
        EXPECT_EQ(state.Hand.EmperorSeat, 2);
        EXPECT_EQ(state.Hand.GuardSeat, 4);
        EXPECT_EQ(state.Hand.DeclaredSeat, 2);
        EXPECT_EQ(state.Hand.LastPlay, 3);
        EXPECT_EQ(state.Hand.Countdown, 9);
        EXPECT_TRUE(state.Hand.MyTurn);
        EXPECT_TRUE(state.Link.PlayClock);
    }
}

TEST(SessionNewTable, OnlyTheReadyButtonWaitsAndNoGamesWinnerIsKept) {
    GameState state;
    // All entries but BarReady start true; afterwards only entry 2 may be true, so the reset has
    // to rewrite every entry rather than leave them.
    state.View.AnNiuDone.fill(true);
    state.View.AnNiuDone[BarReady] = false;
    // Two winners set at far corners, [4][200] and [0][0]; every entry of every game must end
    // false.
    state.View.GameWinners[4][200] = true;
    state.View.GameWinners[0][0] = true;
    ResetTableState(state);
    for (int i = 0; i < int(state.View.AnNiuDone.size()); ++i) EXPECT_EQ(state.View.AnNiuDone[i], i == 2) << i;
    for (const auto& games : state.View.GameWinners)
        for (bool won : games) EXPECT_FALSE(won);
}

}  // namespace
}  // namespace qintar
