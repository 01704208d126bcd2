// The whole client in process between the scripted game server and a lobby
// window of the test's own, which records what the client sends it: the
// lobby's orders to connect again around a leave, a fresh login after a link
// lost with commands still unread, orders among a flood of queries, a request
// to end at the moment of a leave, connect orders against a server that drops
// each login, the seating of a full table whose players are replaced one by
// one and of the own record sent again, a lobby that stops reading for a
// while, and a fresh login while the old table counts towards an answer.
#include "link/hall_messages.h"
#include "platform/termination_signals.h"
#include "support/mouse.h"
#include "support/process_helpers.h"
#include "support/scripted_client.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qintar {
namespace {

using testing::Click;
using testing::WaitUntil;

using testing::kDeal;
using testing::kFiveSeated;
using testing::kLoginAccepted;

class LobbyTableTest : public testing::ScriptedClientTest {
protected:
    explicit LobbyTableTest(double timeScale = 1.0) : ScriptedClientTest(timeScale) {}
    // The lobby asks whether a game is on and gets its answer: everything the
    // client sent the lobby before has reached it.
    void SeeEverythingSent() {
        const long answers = ToLobby(kHallMsgTableFree);
        app.Lobby.TableWndProc(kHallMsgGameInProgress, 0, 0);
        ASSERT_TRUE(WaitUntil([&] { return ToLobby(kHallMsgTableFree) > answers; }));
    }
    // The login reply handled: the table is the client's, the lobby told so.
    bool LoggedIn() const { return !app.State.Link.ReconnectPending && !app.State.Link.LoginPending; }
    // The commands the server read on its latest connection after the login, keep-alives aside.
    std::vector<int> HeardAfterTheLastLogin() const {
        std::vector<int> types;
        for (const Command& c : ReceivedAfterTheLast(CmdLogin))
            if (c[kTypeOffset] != CmdKeepAlive) types.push_back(c[kTypeOffset]);
        return types;
    }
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
    ASSERT_TRUE(WaitUntil([&] { return app.State.Table.PlayersPresent == 5; })) << server.Failure();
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

// Seated after a second order to connect, the lobby orders it again and then
// the leave: the leave goes out on the connection that stands logged in, and
// the order kept before it, which asked for that connection, is dropped.
TEST_F(LobbyTableTest, AConnectOrderKeptBeforeALeaveGivesWayToTheLeaveOnTheLoggedInLink) {
    Play(std::string(kLoginAccepted) + "accept\n" + kLoginAccepted + "expect 16 timeout=180000\n");
    ASSERT_TRUE(WaitUntil([&] { return Received(CmdLogin) == 1 && LoggedIn(); })) << server.Failure();
    app.Lobby.TableWndProc(kHallMsgConnect, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return Received(CmdLogin) == 2 && LoggedIn(); })) << server.Failure();
    app.Lobby.TableWndProc(kHallMsgConnect, 0, 0);  // within the quiet period: kept
    app.Lobby.TableWndProc(kHallMsgTableFree, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return server.Finished(); })) << server.Failure();
    EXPECT_TRUE(server.Succeeded()) << server.Failure();
    EXPECT_EQ(Received(CmdLeave), 1);
    EXPECT_EQ(Connections(), 2);
    EXPECT_EQ(ends, 0);
}

// The lobby orders the leave, then, within the leave's wait, asks twenty
// times whether a game is on and orders a connect: the queries beyond the
// bound of waiting messages are dropped, the connect order is not.
TEST_F(LobbyTableTest, AConnectOrderBehindAFloodOfQueriesIsObeyed) {
    Play(std::string(kLoginAccepted) + "expect 16 timeout=180000\naccept\nexpect 18 timeout=180000\n");
    ASSERT_TRUE(WaitUntil([&] { return Received(CmdLogin) == 1 && LoggedIn(); })) << server.Failure();
    QTimer::singleShot(0, [&] {  // runs in the leave's wait
        for (int i = 0; i < 20; ++i) app.Lobby.TableWndProc(kHallMsgGameInProgress, 0, 0);
        app.Lobby.TableWndProc(kHallMsgConnect, 0, 0);
    });
    app.Lobby.TableWndProc(kHallMsgTableFree, 0, 0);
    const GameState& gs = app.State;
    ASSERT_TRUE(WaitUntil([&] {
        const bool settled = app.Lobby.WaitingOrders() == 0 && !gs.Link.LoginPending && !gs.Link.ReconnectPending;
        return server.Finished() || settled;
    }));
    ASSERT_EQ(Connections(), 2);
    ASSERT_TRUE(WaitUntil([&] { return server.Finished(); })) << server.Failure();
    EXPECT_TRUE(server.Succeeded()) << server.Failure();
    EXPECT_EQ(ends, 0);
}

// A request to end (SIGTERM) comes at the moment of the lobby's leave order:
// the leave command written reaches the server, once, before the link closes.
TEST_F(LobbyTableTest, ARequestToEndAtTheMomentOfALeaveOrderLetsTheLeaveOut) {
    Play(std::string(kLoginAccepted) + kFiveSeated + "expect 16 timeout=180000\nawait-close timeout=180000\n");
    ASSERT_TRUE(WaitUntil([&] { return app.State.Table.PlayersPresent == 5; })) << server.Failure();
    const TerminationSignals requests([&](int) { client.EndOnRequest(); });
    ASSERT_EQ(::raise(SIGTERM), 0);
    app.Lobby.TableWndProc(kHallMsgTableFree, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return server.Finished(); })) << server.Failure();
    EXPECT_TRUE(server.Succeeded()) << server.Failure();
    EXPECT_EQ(Received(CmdLeave), 1);
    EXPECT_EQ(ends, 1);
}

// The lobby floods its order to connect again for 3 s while the server drops
// every login at once: the table's end closes each quiet period, yet the
// connections made for the orders stay at least a second apart.
TEST_F(LobbyTableTest, AFloodOfConnectOrdersAgainstDroppedLoginsMakesConnectionsASecondApart) {
    QTcpServer game;
    ASSERT_TRUE(game.listen(QHostAddress::LocalHost, 0));
    int connections = 0;
    QObject::connect(&game, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* peer = game.nextPendingConnection()) {
            ++connections;
            QObject::connect(peer, &QTcpSocket::readyRead, peer, [peer] {
                if (peer->bytesAvailable() >= static_cast<qint64>(kCommandSize)) peer->abort();  // the login dropped
            });
        }
    });
    ASSERT_EQ(client.Start("alice$T0KEN$127.0.0.1$" + std::to_string(game.serverPort()) + "$北京$0$$0$$$0$$$"),
              StartupOutcome::Started);
    const WindowMessage restore{kWmSysCommand, kScRestore, 0};
    const int restoredAtStart = ToLobby(restore);
    const testing::LobbyOrdersWatch orders(app);
    ASSERT_TRUE(WaitUntil([&] { return ToLobby(restore) > restoredAtStart; }));  // the first login dropped
    QElapsedTimer flood;
    flood.start();
    while (flood.elapsed() < 3000) {
        app.Lobby.TableWndProc(kHallMsgConnect, 0, 0);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    const qint64 floodMs = flood.elapsed();
    // The order kept at the end has been obeyed and its connection made.
    ASSERT_TRUE(WaitUntil([&] { return orders.Settled(); }));
    while (game.waitForNewConnection(0)) {
    }
    // Start-up's connection, one at each second of the flood and its start, and the kept order's.
    EXPECT_LE(connections, 1 + floodMs / 1000 + 2);
    EXPECT_GE(connections, 2);
    EXPECT_EQ(ends, 0);
}

// The server seats other players in the seats of a full table, one after the
// other: the lobby is minimised when the fifth player arrives (the table window
// restored minimises it as well), and never again while the table stays full.
TEST_F(LobbyTableTest, ReplacementJoinsAtAFullTableLeaveTheLobbyAlone) {
    Play(std::string(kLoginAccepted) + kFiveSeated);
    ASSERT_TRUE(WaitUntil([&] { return server.Finished(); })) << server.Failure();
    ASSERT_TRUE(WaitUntil([&] { return app.State.Table.PlayersPresent == 5; }));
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
    EXPECT_EQ(app.State.Table.PlayersPresent, 5);
    EXPECT_EQ(ends, 0);
}

// Between hands the server sends alice's own record again (her seat brought
// up to date in place) after she pressed 开始: the button acts again, and her
// second press reaches the server before the chat line she sends after it.
TEST_F(LobbyTableTest, TheOwnRecordSentAgainLetsTheStartButtonActAgain) {
    Play(std::string(kLoginAccepted) + kFiveSeated +
         "expect 16 timeout=180000\n"
         "send 20 6=1 226=1 16:text=\"阿丽\" 48:text=\"w3\" 96:u32=53000 168:text=\"alice\"\n"
         "expect 19 timeout=180000\n");
    ASSERT_TRUE(WaitUntil([&] { return app.State.Table.PlayersPresent == 5; })) << server.Failure();
    app.Bar.Click(BarReady);
    ASSERT_TRUE(WaitUntil([&] { return app.State.Players[0].Coins == 53000; })) << server.Failure();
    app.Bar.Click(BarReady);
    app.Session.Chat().SendBoxLine("好");
    ASSERT_TRUE(WaitUntil([&] { return server.Finished(); })) << server.Failure();
    EXPECT_TRUE(server.Succeeded()) << server.Failure();
    std::vector<int> heard;
    for (const Command& c : ReceivedAfterTheLast(CmdLogin)) {
        if (c[kTypeOffset] != CmdKeepAlive) heard.push_back(c[kTypeOffset] == CmdReady ? -c[15] : c[kTypeOffset]);
    }
    EXPECT_EQ(heard, (std::vector<int>{-1, -1, CmdChatLine}));  // ready ([15] 1) twice, then the chat line
    EXPECT_EQ(ends, 0);
}

// How many messages a window's queue takes before it refuses more (the
// system's bound on waiting datagrams, and one more).
int WindowQueueLength() {
    QFile bound(QStringLiteral("/proc/sys/net/unix/max_dgram_qlen"));
    const int length = bound.open(QIODevice::ReadOnly) ? bound.readAll().trimmed().toInt() : 0;
    return (length > 0 ? length : 10) + 1;
}

// The lobby stops reading while it asks, more times than its queue holds,
// whether a game is on, and then orders the leave: the leave goes to the
// server, and when the lobby reads again it finds every answer in the order
// given, the leave's last, and then a restore asked for once it has read.
TEST_F(LobbyTableTest, ALobbyThatStopsReadingGetsEveryAnswerInOrderWhenItReadsAgain) {
    Play(std::string(kLoginAccepted) + kFiveSeated + kDeal + "expect 16 timeout=180000\n");
    ASSERT_TRUE(WaitUntil([&] { return app.State.Hand.GameInProgress; })) << server.Failure();
    ToLobby(kHallMsgDealBegun);  // everything sent so far read
    toLobby.clear();
    lobby.SetReading(false);
    const int queries = WindowQueueLength() + 1;
    for (int i = 0; i < queries; ++i) app.Lobby.TableWndProc(kHallMsgGameInProgress, 0, 0);
    app.Lobby.TableWndProc(kHallMsgTableFree, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return Received(CmdLeave) == 1; })) << server.Failure();

    lobby.SetReading(true);
    lobby.ReadPending();  // what its queue held
    EXPECT_TRUE(app.Lobby.RestoreHall());
    const WindowMessage restore{kWmSysCommand, kScRestore, 0};
    ASSERT_TRUE(WaitUntil([&] { return ToLobby(restore) == 1; }));
    std::vector<std::uint32_t> got;
    for (const WindowMessage& m : toLobby) got.push_back(m.Msg == kWmSysCommand ? m.WParam : m.Msg);
    std::vector<std::uint32_t> expected(static_cast<std::size_t>(queries), kHallMsgGameInProgress);
    expected.push_back(kHallMsgTableFree);
    expected.push_back(kScRestore);
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(server.Succeeded()) << server.Failure();
    EXPECT_EQ(ends, 0);
}

// A link lost with commands of the old table still unread, then at once the
// lobby's order to connect (no table reset between): the fresh login starts
// with nothing of the old connection. Nothing of the backlog is handled at the
// new table (no deal, no notice, no leave, no end of the program); the new
// table's own first command is handled right after its login reply.
struct Backlog {
    const char* name;
    std::string table;    // the first table, up to the moment the backlog follows
    std::string backlog;  // sent in one write, then the server closes
    // Whether the client has taken what the first table sent and noticed the loss.
    bool (*lost)(const ClientTestView& app);
};

class FreshLoginTest : public LobbyTableTest, public ::testing::WithParamInterface<Backlog> {};

std::string ChatLines(int n) {
    std::string lines;
    for (int i = 1; i <= n; ++i) lines += "send 19 6=4 16:text=\"Carol说道： 旧桌第" + std::to_string(i) + "句\"\n";
    return lines;
}

TEST_P(FreshLoginTest, NothingOfTheOldConnectionIsHandledAfterTheLobbysConnectOrder) {
    Play(GetParam().table + "hold\n" + GetParam().backlog +
         "flush\n"
         "close\n"
         "accept\n"
         "expect 18 timeout=180000\n"
         "send 18 15=1 11=10 9=3\n"
         // The new table's first command: zoe sits down.
         "send 20 226=2 16:text=\"小周\" 48:text=\"w4\" 96:u32=8000 168:text=\"zoe\"\n");
    ASSERT_TRUE(WaitUntil([&] { return GetParam().lost(app) || server.Finished(); })) << server.Failure();
    const int dealsAtTheLoss = ToLobby(kHallMsgDealBegun);
    app.Lobby.TableWndProc(kHallMsgConnect, 0, 0);
    const GameState& gs = app.State;
    auto zoeSeated = [&] {
        return std::any_of(gs.Seats.begin(), gs.Seats.end(), [](const auto& seat) { return seat.Account == "zoe"; });
    };
    // Until zoe is seated, or something of the old table has been handled: the program ended, the table
    // left (the main loop stopped), or a command sent to the new server.
    ASSERT_TRUE(WaitUntil([&] {
        return zoeSeated() || ends > 0 || !app.Loop.Running() ||
               (Received(CmdLogin) == 2 && !HeardAfterTheLastLogin().empty());
    })) << server.Failure();
    EXPECT_TRUE(zoeSeated());
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(ToLobby(kHallMsgDealBegun), dealsAtTheLoss);
    EXPECT_EQ(HeardAfterTheLastLogin(), std::vector<int>{});
    EXPECT_EQ(app.Link.RecvWaiting() + app.Link.RecvHeld(), 0u);
    EXPECT_TRUE(WaitUntil([&] { return server.Finished(); })) << server.Failure();
    EXPECT_TRUE(server.Succeeded()) << server.Failure();
}

INSTANTIATE_TEST_SUITE_P(
    LobbyTable, FreshLoginTest,
    ::testing::Values(
        // In a game: the loss starts the reconnect series; the chat lines and a new deal wait.
        Backlog{"InAGame", std::string(kLoginAccepted) + kFiveSeated + kDeal + "expect 1 timeout=180000\n",
                ChatLines(100) + kDeal,
                [](const ClientTestView& app) { return app.State.Hand.GameInProgress && !app.State.Login.LoggedIn; }},
        // At a full table: the server closes it; behind its notice, another notice and alice's own leave wait.
        // Which the client notices first depends on its pace: the notice shown, the rest still waiting; or the
        // loss, which ends the table session (the notice never shown).
        Backlog{"BehindATableClosedNotice", std::string(kLoginAccepted) + kFiveSeated + "wait 1000\n",
                "send 22 16:text=\"本桌已关闭\"\n"
                "send 22 16:text=\"本桌已关闭（旧桌）\"\n"
                "send 21 16:text=\"alice\"\n",
                [](const ClientTestView& app) {
                    return (app.Exits.frmOtherExit() != nullptr && app.Exits.frmOtherExit()->isVisible()) ||
                           !app.Loop.Running();
                }}),
    [](const auto& info) { return std::string(info.param.name); });

// The lobby orders a connect (a fresh login) while the old table is counting
// towards an answer of its own: a throne offer open, the deal being shown, the
// own turn running, an animation before the own turn or the hand's result
// animation playing (the clock starts after its wait), the ready countdown.
// Nothing of the old table reaches the new server: in the time the old count
// would have taken, several times over on the client's own keep-alive clock,
// the new server hears only keep-alives after the login.
struct OldTable {
    const char* name;
    std::string script;                       // the old table, up to the moment of the order
    bool (*counting)(const ClientTestView&);  // the moment: the old table counts
};

class OldTableCountingTest : public LobbyTableTest, public ::testing::WithParamInterface<OldTable> {
protected:
    // The client's periods ten times faster: the countdowns, the deal's showing, the waits, the keep-alive.
    OldTableCountingTest() : LobbyTableTest(0.1) {}
};

// Five hand-overs that close alice's hand as a win, with its animation.
const char* const kHandOver =
    "send 9 6=1 15=1 16=0 191=1 216=1 221=1\n"
    "send 9 6=2 15=1 16=2 20:hex=0207004E0406004F 191=2 216=2 221=1\n"
    "send 9 6=4 15=1 16=1 20:hex=040A0050 191=2 216=2 221=1\n"
    "send 9 6=8 15=1 16=3 20:hex=020D00510109005208060053 191=1 216=1 221=1 222=8\n"
    "send 9 6=16 8:be32=100 15=1 16=0 191=2 216=2 221=1\n";

// An event animation plays in the hand: its handler waits.
bool AnimationPlaying(const ClientTestView& app) {
    return app.State.Hand.GameInProgress && !app.Form.GIFplayer->isHidden();
}

TEST_P(OldTableCountingTest, NothingOfTheOldTableReachesTheServerOfAFreshLogin) {
    // The longest count is the 15 s turn; the new server waits for five keep-alives (25 s on the client's clock).
    std::string newTable = "accept\nexpect 18 timeout=180000\nsend 18 15=1 11=10 9=3\n";
    for (int i = 0; i < 5; ++i) newTable += "expect 24 timeout=180000\n";
    // The order comes the moment the old table counts, inside a handler's wait too.
    bool ordered = false;
    bool pressed = false;
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (ordered) {
            // Logged in at the new table, the player presses whatever the old one still shows.
            if (pressed || Received(CmdLogin) < 2 || !app.State.Login.LoggedIn) return;
            pressed = true;
            std::vector<QWidget*> buttons(app.Form.img_oper1.begin(), app.Form.img_oper1.end());
            buttons.insert(buttons.end(), app.Form.Operation.begin(), app.Form.Operation.end());
            for (QWidget* button : buttons)
                if (button->isVisibleTo(&app.Form)) Click(button);
            app.Session.PressTable(2);  // plays the raised cards in a turn
            return;
        }
        if (!GetParam().counting(app)) return;
        ordered = true;
        app.Lobby.TableWndProc(kHallMsgConnect, 0, 0);
    });
    watch.start();
    Play(std::string(kLoginAccepted) + kFiveSeated + GetParam().script + newTable);
    ASSERT_TRUE(WaitUntil([&] { return server.Finished() || ends > 0; })) << server.Failure();
    EXPECT_TRUE(ordered);
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(server.Succeeded()) << server.Failure();
    EXPECT_EQ(Received(CmdLogin), 2);
    EXPECT_EQ(HeardAfterTheLastLogin(), std::vector<int>{});
    EXPECT_EQ(ends, 0);
}

INSTANTIATE_TEST_SUITE_P(
    LobbyTable, OldTableCountingTest,
    ::testing::Values(
        OldTable{"ThroneOfferOpen", std::string(kDeal) + "expect 1 timeout=180000\nsend 2 8=1 13=1 15=1\n",
                 [](const ClientTestView& app) { return app.State.Clocks.DecisionClock; }},
        OldTable{
            "DealBeingShown", kDeal,
            [](const ClientTestView& app) { return app.Form.TimerJiePai->isActive() && app.State.Hand.DealShown > 0; }},
        OldTable{"OwnTurnRunning", std::string(kDeal) + "expect 1 timeout=180000\nsend 6 6=16 11=1 15=1 17=0\n",
                 [](const ClientTestView& app) { return app.State.Clocks.PlayClock && app.State.Hand.MyTurn; }},
        // Eve plays the guard's card and alice is next: her turn's clock starts after its animation.
        OldTable{"GuardCardAnimationBeforeTheOwnTurn",
                 std::string(kDeal) + "expect 1 timeout=180000\nsend 6 6=16 11=1 15=2 17=1 18=1 20:hex=10100040\n",
                 AnimationPlaying},
        OldTable{"ResultAnimationPlaying", std::string(kDeal) + "expect 1 timeout=180000\n" + kHandOver,
                 AnimationPlaying},
        OldTable{"ReadyCountdownRunning", std::string(kDeal) + "expect 1 timeout=180000\n" + kHandOver,
                 [](const ClientTestView& app) { return app.State.Clocks.ReadyClock; }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qintar
