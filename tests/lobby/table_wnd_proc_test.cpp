// The lobby window link: restore, minimise, posts and the table window's answers.
#include "link/lobby/lobby_link.h"
#include "platform/endpoints/window_endpoint.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace qintar {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class FakeWindows : public WindowPort {
public:
    bool lobbyPresent = true;
    std::string lobbyTitle = "璨枢山庄";
    std::vector<std::string> sent;  // what reached the lobby

    bool FindWindow(const std::string& title) override { return lobbyPresent && title == lobbyTitle; }
    bool SendSysCommand(const std::string& title, std::uint32_t command) override {
        if (!FindWindow(title)) return false;
        sent.push_back(command == kScRestore ? "restore" : command == kScMinimize ? "minimise" : "?");
        return true;
    }
    bool PostMessage(const std::string& title, std::uint32_t msg, std::uint32_t w, std::uint32_t l) override {
        if (!FindWindow(title)) return false;
        EXPECT_EQ(w, 0u);
        EXPECT_EQ(l, 0u);
        sent.push_back(std::to_string(msg));
        return true;
    }
    // An answer to a query shows as "answer N".
    bool PostAnswer(const std::string& title, std::uint32_t msg) override {
        if (!FindWindow(title)) return false;
        sent.push_back("answer " + std::to_string(msg));
        return true;
    }
};

class FakeHost : public LobbyHost {
public:
    std::vector<std::string> calls;
    bool connected = false;
    void ShowMessage(const std::string& text) override { calls.push_back("Message " + text); }
    void EndProcess() override { calls.push_back("End"); }
    bool SocketConnected() override { return connected; }
    std::function<void()> duringLeave;  // events handled during the leave's wait
    void LeaveTable() override {
        calls.push_back("Leave");
        if (duringLeave) duringLeave();
    }
    void ResetTable() override { calls.push_back("Reset"); }
    void ConnectDirect(const std::string& host, std::uint16_t port) override {
        calls.push_back("Connect " + host + ":" + std::to_string(port));
    }
    void ConnectViaProxy(const LinkSettings& s) override { calls.push_back("ConnectViaProxy " + s.ProxyHost); }
    void SetMainLoopRunning(bool on) override { calls.push_back(on ? "Loop on" : "Loop off"); }
    int forgets = 0;  // connects made as fresh logins
    void ForgetEarlierConnection() override { ++forgets; }
    // As the session does for the program's host: the ready button's mark cleared.
    GameState* state = nullptr;
    void ResetStartButton() override {
        calls.push_back("StartButton");
        if (state != nullptr) state->Table.AnNiuDone[BarReady] = false;
    }
    std::uint32_t DefaultWindowProc(std::uint32_t msg, std::uint32_t, std::uint32_t) override {
        calls.push_back("Default " + std::to_string(msg));
        return 77;
    }
};

class LobbyLinkTest : public ::testing::Test {
protected:
    LobbyLinkTest() {
        settings.ServerHost = "10.0.0.7";
        settings.ServerPort = 5000;
        settings.ProxyHost = "127.0.0.1";
        host.state = &state;
    }
    FakeWindows windows;
    FakeHost host;
    GameState state;
    LinkSettings settings;
    LobbyLink link{windows, host, state.Link, state, settings};
};

TEST_F(LobbyLinkTest, RestoreAndMinimiseTheLobby) {
    EXPECT_TRUE(link.RestoreHall());
    EXPECT_TRUE(link.MinimizeHall());
    link.PostToHall(1127);
    EXPECT_THAT(windows.sent, ElementsAre("restore", "minimise", "1127"));
    EXPECT_THAT(host.calls, IsEmpty());
}

TEST_F(LobbyLinkTest, MissingLobbyEndsTheProcessOnRestoreOrMinimise) {
    windows.lobbyPresent = false;
    EXPECT_FALSE(link.RestoreHall());
    EXPECT_THAT(host.calls, ElementsAre("Message maxhall", "End"));
    host.calls.clear();
    EXPECT_FALSE(link.MinimizeHall());
    EXPECT_THAT(host.calls, ElementsAre("Message minhall", "End"));
    host.calls.clear();
    link.PostToHall(771);
    EXPECT_THAT(host.calls, IsEmpty());
}

TEST_F(LobbyLinkTest, LobbyIsFoundByTheTitleInTheSettings) {
    settings.HallTitle = "大厅 A";
    windows.lobbyTitle = "大厅 A";
    EXPECT_TRUE(link.RestoreHall());
    settings.HallTitle = "璨枢山庄";
    EXPECT_FALSE(link.RestoreHall());
}

struct WndProcCase {
    const char* name;
    std::uint32_t msg;
    bool lobby, game, reconnectPending, connected;
    std::vector<std::string> calls;
    std::vector<std::string> sent;
};

TEST_F(LobbyLinkTest, AnswersToTheLobby) {
    const WndProcCase cases[] = {
        {"1125 during a game", 1125, true, true, false, true, {}, {"answer 1125"}},
        {"1125 between games", 1125, true, false, false, true, {}, {"answer 1024"}},
        {"1125 without a lobby", 1125, false, true, false, true, {}, {}},
        {"771 while the login reply is awaited", 771, true, true, true, true, {}, {"answer 1126"}},
        {"771 during a game", 771, true, true, false, true, {}, {"answer 1125"}},
        {"771 idle and connected", 771, true, false, false, true, {"Leave", "Reset"}, {"1024"}},
        {"771 idle and not connected", 771, true, false, false, false, {"Reset"}, {"1024"}},
        {"771 without a lobby", 771, false, false, false, true, {}, {}},
        {"1024 during a game", 1024, true, true, false, true, {"Leave", "Reset"}, {"1024"}},
        {"1024 while connecting", 1024, true, false, true, false, {"Reset"}, {"1024"}},
        {"1024 without a lobby still leaves", 1024, false, true, false, true, {"Leave", "Reset"}, {}},
        {"another message goes on", 15, true, false, false, false, {"Default 15"}, {}},
    };
    for (const auto& c : cases) {
        FakeWindows w;
        FakeHost h;
        GameState s;
        w.lobbyPresent = c.lobby;
        h.connected = c.connected;
        s.Hand.GameInProgress = c.game;
        s.Link.ReconnectPending = c.reconnectPending;
        s.Link.LinkWatch = true;
        s.Link.TaskTicks[TickLinkWatch] = 7;
        LobbyLink l(w, h, s.Link, s, settings);
        EXPECT_EQ(l.TableWndProc(c.msg, 0, 0), c.msg == 15 ? 77u : 0u) << c.name;
        EXPECT_EQ(h.calls, c.calls) << c.name;
        EXPECT_EQ(w.sent, c.sent) << c.name;
        const bool left = !c.calls.empty() && c.calls[0] == "Leave";
        EXPECT_EQ(s.Link.LinkWatch, !left) << c.name;
        EXPECT_EQ(s.Link.TaskTicks[TickLinkWatch], left ? 0 : 7) << c.name;
        EXPECT_EQ(s.Hand.GameInProgress, c.game) << c.name;
    }
}

TEST_F(LobbyLinkTest, ConnectOrderDirect) {
    state.Link.LinkOpen = false;
    state.Link.TaskTicks[TickLogin] = 3;
    state.Table.AnNiuDone[BarReady] = true;
    EXPECT_EQ(link.TableWndProc(22, 0, 0), 0u);
    EXPECT_THAT(host.calls, ElementsAre("Connect 10.0.0.7:5000", "Loop on", "StartButton"));
    EXPECT_EQ(host.forgets, 1);
    EXPECT_TRUE(state.Link.LinkOpen);
    EXPECT_TRUE(state.Link.LoginPending);
    EXPECT_EQ(state.Link.TaskTicks[TickLogin], 0);
    EXPECT_FALSE(state.Table.AnNiuDone[BarReady]);
    EXPECT_THAT(windows.sent, IsEmpty());
}

TEST_F(LobbyLinkTest, ConnectOrderThroughTheProxy) {
    settings.ProxyType = kProxySocks5;
    state.Link.LoginPending = true;
    link.TableWndProc(22, 0, 0);
    EXPECT_THAT(host.calls, ElementsAre("ConnectViaProxy 127.0.0.1", "StartButton"));
    EXPECT_FALSE(state.Link.LoginPending);
}

TEST_F(LobbyLinkTest, ConnectOrderWithAnotherProxyTypeConnectsNothing) {
    settings.ProxyType = 3;
    state.Table.AnNiuDone[BarReady] = true;
    link.TableWndProc(22, 0, 0);
    EXPECT_THAT(host.calls, ElementsAre("StartButton"));
    EXPECT_FALSE(state.Table.AnNiuDone[BarReady]);
    EXPECT_FALSE(state.Link.LoginPending);
}

}  // namespace
}  // namespace qintar

namespace qintar {
namespace {

// Orders that arrive while another is being handled wait for it and run after
// it, one at a time from the event loop, never nested.
class LobbyOrdersTest : public LobbyLinkTest {
protected:
    LobbyOrdersTest() {
        link.SetDeferral([this](std::function<void()> run) { posted.push_back(std::move(run)); });
        state.Hand.GameInProgress = false;
        host.connected = true;
    }
    // Runs what was posted to the event loop, as the loop would, until nothing is left.
    void RunEventLoop() {
        while (!posted.empty()) {
            auto run = std::move(posted.front());
            posted.erase(posted.begin());
            run();
        }
    }
    std::vector<std::function<void()>> posted;
};

TEST_F(LobbyOrdersTest, ConnectOrderDuringTheLeavesWaitRunsAfterTheReset) {
    host.duringLeave = [&] { link.TableWndProc(kHallMsgConnect, 0, 0); };
    link.TableWndProc(kHallMsgTableFree, 0, 0);
    EXPECT_THAT(host.calls, ElementsAre("Leave", "Reset"));
    EXPECT_EQ(link.WaitingOrders(), 1u);
    host.calls.clear();
    RunEventLoop();
    // The connect is not undone: it comes after the reset.
    EXPECT_THAT(host.calls, ElementsAre("Connect 10.0.0.7:5000", "Loop on", "StartButton"));
    EXPECT_TRUE(state.Link.LoginPending);
}

TEST_F(LobbyOrdersTest, AFloodOfOrdersNeverNestsOrLeavesTwice) {
    int depth = 0, deepest = 0;
    host.duringLeave = [&] {
        ++depth;
        deepest = std::max(deepest, depth);
        host.connected = false;  // the reset after this leave closes the socket
        for (int i = 0; i < 100; ++i) link.TableWndProc(kHallMsgTableFree, 0, 0);
        --depth;
    };
    link.TableWndProc(kHallMsgTableFree, 0, 0);
    // A leave order repeating the one that waits is not queued again.
    EXPECT_EQ(link.WaitingOrders(), 1u);
    RunEventLoop();
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "Leave"), 1);
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "Reset"), 2);
    EXPECT_EQ(link.WaitingOrders(), 0u);
    // Yet every order is answered.
    EXPECT_EQ(windows.sent, std::vector<std::string>(101, "1024"));
}

TEST_F(LobbyOrdersTest, HeldOrdersWaitForTheRelease) {
    link.HoldOrders(true);
    link.TableWndProc(kHallMsgConnect, 0, 0);
    link.TableWndProc(kHallMsgGameInProgress, 0, 0);
    RunEventLoop();
    EXPECT_THAT(host.calls, IsEmpty());
    link.HoldOrders(false);
    RunEventLoop();
    EXPECT_THAT(host.calls, ElementsAre("Connect 10.0.0.7:5000", "Loop on", "StartButton"));
    EXPECT_THAT(windows.sent, ElementsAre("answer 1024"));  // answered after the connect, in order
}

// A request to end comes inside a leave order's wait and the process ends
// there, its own leave done: the order under way and every message that came
// meanwhile are answered at once, as they are once the table is left; the
// connect order among them is not obeyed, nothing leaves twice, and nothing is
// handled after the end.
TEST_F(LobbyOrdersTest, AtTheEndOnARequestWhatWaitsIsAnsweredAndNothingIsObeyed) {
    host.duringLeave = [&] {
        host.connected = false;
        for (const std::uint32_t msg :
             {kHallMsgGameInProgress, kHallMsgConnect, kHallMsgConnected, kHallMsgTableFree, kHallMsgTableFree})
            link.TableWndProc(msg, 0, 0);
        link.AnswerAtEnd();
    };
    link.TableWndProc(kHallMsgTableFree, 0, 0);
    RunEventLoop();
    link.TableWndProc(kHallMsgTableFree, 0, 0);
    RunEventLoop();
    EXPECT_THAT(host.calls, ElementsAre("Leave", "Reset"));
    EXPECT_THAT(windows.sent, ElementsAre("1024", "answer 1024", "1024", "1024", "1024"));
    EXPECT_EQ(link.WaitingOrders(), 0u);
}

}  // namespace
}  // namespace qintar

namespace qintar {
namespace {

// An order to connect again opens a quiet period: the orders that come within
// it are not obeyed at once, the latest is kept and obeyed when the period
// ends, by its time, by a leave order or by the table's end.
class QuietPeriodTest : public LobbyLinkTest {
protected:
    QuietPeriodTest() {
        link.SetClock([this] { return now; });
        link.SetDeferral([this](std::function<void()> run) { later.push_back(std::move(run)); });
        link.SetQuietCheck([this](std::function<void()> check) { later.push_back(std::move(check)); });
    }
    // A moment passes: what was due runs (a check that finds the period still open comes again).
    void Moment() {
        auto due = std::move(later);
        later.clear();
        for (auto& run : due) run();
    }
    long Connects() const { return std::count(host.calls.begin(), host.calls.end(), "Connect 10.0.0.7:5000"); }
    void Order(std::uint32_t msg) { link.TableWndProc(msg, 0, 0); }

    double now = 100;
    std::vector<std::function<void()>> later;
};

TEST_F(QuietPeriodTest, AFloodMakesOneConnectionAndItsLatestOrderOneMoreWhenThePeriodEnds) {
    for (int i = 0; i < 300; ++i, now += 0.01) {
        Order(kHallMsgConnect);
        Moment();
    }
    EXPECT_EQ(Connects(), 1);
    // The period lasts while the login it started is under way, up to the bound.
    now += LobbyLink::kConnectQuietSeconds;
    ASSERT_TRUE(state.Link.LoginPending);
    Moment();
    EXPECT_EQ(Connects(), 1);
    state.Link.LoginPending = false;
    state.Link.ReconnectPending = true;  // the login written, its reply awaited
    Moment();
    EXPECT_EQ(Connects(), 1);
    now += LobbyLink::kConnectBusySeconds;
    Moment();
    Moment();
    EXPECT_EQ(Connects(), 2);  // the kept order, once
    // A new period: an order in it waits for the login's end and the quiet seconds.
    now += 1;
    Order(kHallMsgConnect);
    state.Link.LoginPending = state.Link.ReconnectPending = false;
    Moment();
    EXPECT_EQ(Connects(), 2);
    now += LobbyLink::kConnectQuietSeconds;
    Moment();
    Moment();
    EXPECT_EQ(Connects(), 3);
    for (int i = 0; i < 5; ++i) Moment();
    EXPECT_EQ(Connects(), 3);
    EXPECT_TRUE(later.empty());
}

// Orders that come while the login they would start is answered ask for what is already there.
TEST_F(QuietPeriodTest, AFloodAroundALoginThatSucceedsMakesOneConnection) {
    for (int i = 0; i < 300; ++i, now += 0.01) {
        Order(kHallMsgConnect);
        if (i == 50) {  // connected and logged in
            host.connected = true;
            state.Link.LoginPending = false;
            state.Login.LoggedIn = true;
        }
        Moment();
    }
    now += LobbyLink::kConnectQuietSeconds;
    for (int i = 0; i < 5; ++i) Moment();
    EXPECT_EQ(Connects(), 1);
    EXPECT_TRUE(later.empty());
    // The next order after the period is obeyed as ever.
    now += 1;
    Order(kHallMsgConnect);
    EXPECT_EQ(Connects(), 2);
}

TEST_F(QuietPeriodTest, ALeaveOrderEndsThePeriod) {
    Order(kHallMsgConnect);
    state.Link.LoginPending = false;  // logged in and seated
    now += 1;
    Order(kHallMsgTableFree);
    now += 1;
    Order(kHallMsgConnect);  // to the next table, at once
    EXPECT_EQ(Connects(), 2);
    ASSERT_FALSE(host.calls.empty());
    EXPECT_EQ(host.calls.back(), "StartButton");
}

// A connect order kept back came before the leave: it is obeyed first, and the leave has the last word.
TEST_F(QuietPeriodTest, AnOrderKeptBeforeALeaveIsObeyedBeforeIt) {
    Order(kHallMsgConnect);
    now += 1;
    Order(kHallMsgConnect);
    Order(kHallMsgTableFree);
    EXPECT_THAT(host.calls, ElementsAre("Connect 10.0.0.7:5000", "Loop on", "StartButton", "Connect 10.0.0.7:5000",
                                        "Loop on", "StartButton", "Reset"));
    for (int i = 0; i < 3; ++i) Moment();
    EXPECT_EQ(Connects(), 2);
}

TEST_F(QuietPeriodTest, TheTablesEndEndsThePeriod) {
    Order(kHallMsgConnect);
    now += 1;
    Order(kHallMsgConnect);
    EXPECT_EQ(Connects(), 1);
    link.TableEnded();  // the table closed under the player
    Moment();
    EXPECT_EQ(Connects(), 2);
    now += 1;
    link.TableEnded();
    Order(kHallMsgConnect);
    EXPECT_EQ(Connects(), 3);
}

}  // namespace
}  // namespace qintar
