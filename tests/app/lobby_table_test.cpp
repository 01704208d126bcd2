// The whole client in process between the scripted game server and a lobby
// window of the test's own, which records what the client sends it: the
// lobby's orders to connect again around a leave, and the seating of a full
// table whose players are replaced one by one.
#include "link/hall_messages.h"
#include "support/process_helpers.h"
#include "support/scripted_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qintar {
namespace {

using testing::WaitUntil;

using testing::kFiveSeated;
using testing::kLoginAccepted;

class LobbyTableTest : public testing::ScriptedClientTest {
protected:
    // The lobby asks whether a game is on and gets its answer: everything the
    // client sent the lobby before has reached it.
    void SeeEverythingSent() {
        const long answers = ToLobby(kHallMsgTableFree);
        app.Lobby.TableWndProc(kHallMsgGameInProgress, 0, 0);
        ASSERT_TRUE(WaitUntil([&] { return ToLobby(kHallMsgTableFree) > answers; }));
    }
    // The login reply handled: the table is the client's, the lobby told so.
    bool LoggedIn() const { return !app.State.Link.ReconnectPending && !app.State.Link.LoginPending; }
};

// Seated after the lobby's order to connect again, the player is sent to the
// lobby and from there, seconds later, to the next table: the second order is
// obeyed, with one new connection and one login.
TEST_F(LobbyTableTest, AConnectOrderAfterALeaveReachesTheNextTable) {
    Play(std::string(kLoginAccepted) + "accept\n" + kLoginAccepted +
         kFiveSeated +                 // the lobby's order: connected again and seated
         "expect 16 timeout=180000\n"  // the leave
         "accept\n" +
         kLoginAccepted);  // the next table
    ASSERT_TRUE(WaitUntil([&] { return Received(CmdLogin) == 1 && LoggedIn(); }));
    app.Lobby.TableWndProc(kHallMsgConnect, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return app.State.View.PlayersPresent == 5; })) << server.Failure();
    app.Lobby.TableWndProc(kHallMsgTableFree, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return Received(CmdLeave) == 1; })) << server.Failure();
    app.Lobby.TableWndProc(kHallMsgConnect, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return server.Finished(); })) << server.Failure();
    EXPECT_TRUE(server.Succeeded()) << server.Failure();
    EXPECT_TRUE(WaitUntil([&] { return LoggedIn(); }));
    EXPECT_EQ(Connections(), 3);
    EXPECT_EQ(Received(CmdLogin), 3);
    EXPECT_EQ(ends, 0);
}

// The server seats other players in the seats of a full table, one after the
// other: the lobby is minimised when the fifth player arrives (the table window
// restored minimises it as well), and never again while the table stays full.
TEST_F(LobbyTableTest, ReplacementJoinsAtAFullTableLeaveTheLobbyAlone) {
    Play(std::string(kLoginAccepted) + kFiveSeated);
    ASSERT_TRUE(WaitUntil([&] { return server.Finished(); })) << server.Failure();
    ASSERT_TRUE(WaitUntil([&] { return app.State.View.PlayersPresent == 5; }));
    SeeEverythingSent();
    const long atTheFifth = ToLobby(kWmSysCommand, kScMinimize);
    EXPECT_GE(atTheFifth, 1);

    std::string replacements;
    for (int i = 0; i < 30; ++i) {
        const int mask = 2 << (i % 4);
        replacements += "send 20 226=" + std::to_string(mask) + " 16:text=\"替补" + std::to_string(i) +
                        "\" 48:text=\"m3\" 96:u32=30000 168:text=\"sub" + std::to_string(i) + "\"\n";
    }
    std::string error;
    auto steps = tools::ParseScenario(replacements, error);
    ASSERT_TRUE(steps) << error;
    server.Run(*steps);
    ASSERT_TRUE(WaitUntil([&] { return server.Finished(); })) << server.Failure();
    EXPECT_TRUE(server.Succeeded()) << server.Failure();
    ASSERT_TRUE(WaitUntil([&] {
        return std::any_of(app.State.Seats.begin(), app.State.Seats.end(),
                           [](const auto& seat) { return seat.Account == "sub29"; });
    }));
    SeeEverythingSent();
    EXPECT_EQ(ToLobby(kWmSysCommand, kScMinimize), atTheFifth);
    EXPECT_EQ(app.State.View.PlayersPresent, 5);
    EXPECT_EQ(ends, 0);
}

}  // namespace
}  // namespace qintar
