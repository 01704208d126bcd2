// The program's composition against the scripted server: start from the
// lobby's line, connect, write the login at the login step.
#include "app/client.h"
#include "link/utilities.h"
#include "scripted_server/scripted_server.h"

#include <gtest/gtest.h>

#include <chrono>

namespace qintar {
namespace {

TEST(LobbyLine, FieldsEndWithDollar) {
    // Each field ends at its '$', so consecutive dollars give empty fields: this line of thirteen
    // dollars splits into thirteen fields.
    EXPECT_EQ(
        SplitLobbyLine("alice$t k$127.0.0.1$9000$房间$0$$0$$$0$$$"),
        (std::vector<std::string>{"alice", "t k", "127.0.0.1", "9000", "房间", "0", "", "0", "", "", "0", "", ""}));
    // An empty line has no fields.
    EXPECT_TRUE(SplitLobbyLine("").empty());
    EXPECT_EQ(SplitLobbyLine("a$b").size(), 1u);  // a field without its '$' is not a field
}

TEST(ClientStart, RefusesALineWithoutAServer) {
    // Each line lacks a usable server: no host or port fields, an empty host, a non-numeric port,
    // a port above 65535, or port 0.
    for (const char* line : {"", "alice$ticket$", "alice$ticket$host$port$", "alice$ticket$$9000$",
                             "alice$ticket$host$70000$", "alice$ticket$host$0$"}) {
        Client client;
        EXPECT_FALSE(client.Start(line)) << line;
        // A refused start leaves the main loop stopped.
        EXPECT_FALSE(client.Loop().Running()) << line;
    }
}

TEST(ClientStart, ConnectsAndWritesTheLoginOnce) {
    std::string error;
    // The server expects one command within the timeout, sends one back, then waits before
    // finishing.
    auto steps = tools::ParseScenario("expect 18 timeout=5000\nsend 18 15=1 11=10\nwait 300\n", error);
    ASSERT_TRUE(steps) << error;
    tools::ScriptedServer server;
    ASSERT_TRUE(server.Listen());
    server.Run(*steps);

    Client client;
    ASSERT_TRUE(client.Start("alice$secret$127.0.0.1$" + std::to_string(server.Port()) + "$房间$0$$0$$$0$$$"));
    // The status line is set at start, before the server has answered.
    EXPECT_EQ(client.Table().StatusLine(0), "正在连接服务器...");
    EXPECT_EQ(client.Table().windowTitle().toStdString(), "擎穹");
    // Poll every 0.02 s, for at most 8 s, so a stalled server fails the test rather than hanging
    // it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (!server.Finished() && std::chrono::steady_clock::now() < end) WaitSeconds(0.02f);
    EXPECT_TRUE(server.Succeeded()) << server.Failure();
    // Exactly one command arrived, so the login was written once.
    ASSERT_EQ(server.Received().size(), 1u);
    EXPECT_EQ(server.Received()[0][kTypeOffset], CmdLogin);
    EXPECT_TRUE(client.State().LinkWatch);
    EXPECT_FALSE(client.State().LoginPending);
    EXPECT_TRUE(client.State().RecvActive);
}

}  // namespace
}  // namespace qintar
