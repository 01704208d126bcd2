// Leaving and resetting the table, on recording ports: what reaches the
// connection, the lobby and the window, and in which order.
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

}  // namespace
}  // namespace qintar
