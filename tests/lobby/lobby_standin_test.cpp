// The lobby stand-in as a process: its window endpoint, its log, its orders and
// how it hands the start-up line to the client.
#include "link/lobby/endpoint_window_port.h"
#include "link/lobby/lobby_link.h"
#include "platform/endpoints/runtime_folder.h"
#include "platform/endpoints/window_endpoint.h"

#include "support/process_helpers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qintar {
namespace {

using ::qintar::testing::WaitUntil;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The lobby stand-in, told to quit when the test is done.
class Standin : public ::qintar::testing::TestProcess {
public:
    explicit Standin(const QStringList& args) : TestProcess(LOBBY_STANDIN_PATH, args, {}, "quit\n") {}
};

class LobbyStandinTest : public ::testing::Test {
protected:
    // Every test needs the runtime folder where window endpoints are found; if it cannot be
    // opened, the test stops before any process starts.
    void SetUp() override {
        const auto f = OpenRuntimeFolder();
        ASSERT_TRUE(f);
        folder = *f;
    }
    std::string folder;
};

TEST_F(LobbyStandinTest, LogsEveryMessageItReceives) {
    Standin lobby({});
    ASSERT_TRUE(lobby.WaitFor("ready"));
    EXPECT_TRUE(WindowExists(folder, "璨枢山庄"));

    // What the client's lobby link sends.
    GameState state;
    LinkSettings settings;
    EndpointWindowPort windows(folder);
    class NoHost : public LobbyHost {
        void ShowMessage(const std::string&) override { ADD_FAILURE(); }
        void EndProcess() override { ADD_FAILURE(); }
        bool SocketConnected() override { return false; }
        void LeaveTable() override {}
        void ResetTable() override {}
        void ConnectDirect(const std::string&, std::uint16_t) override {}
        void ConnectViaProxy(const LinkSettings&) override {}
        void SetMainLoopRunning(bool) override {}
        void ForgetEarlierConnection() override {}
        void ResetStartButton() override {}
        std::uint32_t DefaultWindowProc(std::uint32_t, std::uint32_t, std::uint32_t) override { return 0; }
    } host;
    LobbyLink link(windows, host, state.Link, state, settings);
    EXPECT_TRUE(link.RestoreHall());
    EXPECT_TRUE(link.MinimizeHall());
    link.PostToHall(771);
    // No game is in progress in the default state, so 1125 is answered with 1024, which is why the
    // wait is for "recv 1024 0 0".
    link.TableWndProc(1125, 0, 0);
    ASSERT_TRUE(lobby.WaitFor("recv 1024 0 0"));
    // Restore and minimise both arrive as message 274, with different command values; posts carry
    // zero parameters.
    EXPECT_THAT(lobby.Out(), HasSubstr("ready\nrecv 274 61728 0 restore\nrecv 274 61472 0 minimise\n"
                                       "recv 771 0 0\nrecv 1024 0 0\n"));
}

TEST_F(LobbyStandinTest, SendsTheFourOrdersToTheTableWindow) {
    std::vector<std::uint32_t> received;
    WindowEndpoint table;
    ASSERT_TRUE(table.Open(folder, "桌 7", [&](const WindowMessage& m) { received.push_back(m.Msg); }));
    Standin lobby({"--title", "大厅 A", "--table", "桌 7"});
    ASSERT_TRUE(lobby.WaitFor("ready"));
    EXPECT_TRUE(WindowExists(folder, "大厅 A"));
    lobby.Write("query\nstate\nleave\nconnect\npost 9\n");
    ASSERT_TRUE(WaitUntil([&] { return received.size() == 5; }));
    // Each order line turns into one message, in the order written; "post 9" sends 9 unchanged.
    EXPECT_THAT(received, ElementsAre(1125u, 771u, 1024u, 22u, 9u));
    table.Close();
    lobby.Write("query\n");
    EXPECT_TRUE(lobby.WaitFor("no-window 1125"));
}

TEST_F(LobbyStandinTest, HandsTheLineToTheClientOnItsStandardInput) {
    // head reads its "-" argument as stdin and prints the line it got.
    Standin lobby({"--client", "/usr/bin/head", "--line-stdin", "--start", "--exit-with-client"});
    // With --line-stdin the line read here is passed on to the client's standard input.
    lobby.Write("alice$T0KEN$127.0.0.1$5000$$0$$0$$$$$$\n");
    ASSERT_TRUE(lobby.WaitFor("client-exit 0"));
    EXPECT_THAT(lobby.Out(), HasSubstr("alice$T0KEN$127.0.0.1$5000$$0$$0$$$$$$\n"));
    EXPECT_TRUE(WaitUntil([&] { return lobby.Process().state() == QProcess::NotRunning; }));
}

TEST_F(LobbyStandinTest, CanHandTheLineAsArguments) {
    // Echo prints the same text whether the line reaches it as one argument or split at the space.
    Standin lobby({"--client", "/bin/echo", "--line", "a$ b$", "--args", "--start", "--exit-with-client"});
    ASSERT_TRUE(lobby.WaitFor("client-exit 0"));
    // The client writes straight to the shared output, so its line may come before "client-started".
    EXPECT_THAT(lobby.Out(), HasSubstr("a$ b$\n"));
}

TEST_F(LobbyStandinTest, ASecondLobbyWithTheSameTitleIsRefused) {
    Standin first({});
    ASSERT_TRUE(first.WaitFor("ready"));
    Standin second({});
    // The first lobby already holds the default title, so the second exits with code 1 and never
    // reports "ready".
    ASSERT_TRUE(WaitUntil([&] { return second.Process().state() == QProcess::NotRunning; }));
    EXPECT_EQ(second.Process().exitCode(), 1);
}

}  // namespace
}  // namespace qintar
