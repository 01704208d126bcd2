// Start-up as a process beside the lobby stand-in: the second-copy refusal, the
// failure texts, the lobby restored, and the table window answering the lobby.
#include "support/process_helpers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

using qintar::testing::TestProcess;
using ::testing::HasSubstr;
using ::testing::Not;

// The paths of the probe and the lobby program come from macros defined at build time.
const QString kProbe = STARTUP_PROBE_PATH;
const QString kLobby = LOBBY_STANDIN_PATH;
// A valid direct line ending in a newline, written to the probe's stdin for the "-" argument.
const QByteArray kGoodLine = "alice$T0KEN$10.0.0.7$5000$北京$0$$0$$$$$$\n";

// The lobby must be ready before the probe starts. After the connect, the lobby must see the
// restore request. A lobby query must then reach the probe as a table-window message, and leaving
// must trigger ResetTable. The ticket must not appear in either process's output.
TEST(StartupProcess, StartsFromAStdinLineRestoresTheLobbyAndAnswersIt) {
    TestProcess lobby(kLobby, {});
    ASSERT_TRUE(lobby.WaitFor("ready"));
    TestProcess table(kProbe, {"-"}, kGoodLine);
    ASSERT_TRUE(table.WaitFor("started"));
    EXPECT_THAT(table.Out(), HasSubstr("connect 10.0.0.7:5000\n"));
    ASSERT_TRUE(lobby.WaitFor("recv 274 61728 0 restore"));
    lobby.Write("query\n");
    ASSERT_TRUE(lobby.WaitFor("recv 1024 0 0"));
    EXPECT_THAT(table.Out(), HasSubstr("wndproc 1125\n"));
    lobby.Write("leave\n");
    ASSERT_TRUE(table.WaitFor("reset-table"));
    // The ticket appears nowhere.
    EXPECT_THAT(table.Out(), Not(HasSubstr("T0KEN")));
    EXPECT_THAT(lobby.Out(), Not(HasSubstr("T0KEN")));
}

// The first copy keeps the instance lock while its event loop runs, so the second prints only the
// warning and ends without connecting.
TEST(StartupProcess, SecondCopyIsRefused) {
    TestProcess lobby(kLobby, {});
    ASSERT_TRUE(lobby.WaitFor("ready"));
    TestProcess first(kProbe, {"-"}, kGoodLine);
    ASSERT_TRUE(first.WaitFor("started"));
    TestProcess second(kProbe, {"-"}, kGoodLine);
    ASSERT_TRUE(second.WaitEnd());
    EXPECT_EQ(second.Out(), "message 警告|擎穹已经运行！\nend\n");
}

// Each case gets a fresh lobby. No arguments or blank arguments give the warning without a
// restore. Lines with an empty proxy port, a bad server port, only 12 fields or a character after
// the last '$' give the failure text after restoring the lobby. Two arguments joined with a space
// form a valid line whose location contains that space.
TEST(StartupProcess, FailureTextsForBadLines) {
    struct Case {
        QStringList args;
        const char* out;
        bool restores;
    } cases[] = {
        {{}, "message 警告|本游戏需从游戏大厅中启动！\nend\n", false},
        {{"  "}, "message 警告|本游戏需从游戏大厅中启动！\nend\n", false},
        {{"alice$T$10.0.0.7$5000$$0$$$$$$$$"}, "message |游戏启动失败！\nend\n", true},
        {{"alice$T$10.0.0.7$port$$0$$0$$$$$$"}, "message |游戏启动失败！\nend\n", true},
        {{"alice$T$10.0.0.7$5000$$0$$0$$$$$"}, "message |游戏启动失败！\nend\n", true},
        {{"alice$T$10.0.0.7$5000$$0$$0$$$$$$x"}, "message |游戏启动失败！\nend\n", true},
        // Arguments are joined by single spaces.
        {{"alice$T$10.0.0.7$5000$上海", "浦东$0$$0$$$$$$"}, "connect 10.0.0.7:5000\nstarted\n", true},
    };
    for (const auto& c : cases) {
        TestProcess lobby(kLobby, {});
        ASSERT_TRUE(lobby.WaitFor("ready"));
        TestProcess table(kProbe, c.args);
        // A probe that started keeps running its event loop, so it is waited on by its output; one
        // that ended is waited on by its exit.
        if (QByteArray(c.out).contains("started")) {
            ASSERT_TRUE(table.WaitFor("started")) << c.args.join(' ').toStdString();
        } else {
            ASSERT_TRUE(table.WaitEnd()) << c.args.join(' ').toStdString();
        }
        EXPECT_EQ(table.Out(), c.out) << c.args.join(' ').toStdString();
        if (c.restores) {
            EXPECT_TRUE(lobby.WaitFor("restore")) << c.args.join(' ').toStdString();
        }
    }
}

// The lobby is given a hall title and a table caption. The line sets proxy type 5 and the
// named-hall flag 1, so the probe connects through the proxy, the lobby is restored, and a state
// query is answered through the table window with that caption.
TEST(StartupProcess, NamedLobbyIsRestoredAndFindsTheTableByItsCaption) {
    TestProcess lobby(kLobby, {"--title", "大厅 A", "--table", "桌 7"});
    ASSERT_TRUE(lobby.WaitFor("ready"));
    TestProcess table(kProbe, {"-"}, "alice$T$10.0.0.7$5000$$5$127.0.0.1$1080$u$p$1$大厅 A$桌 7$\n");
    ASSERT_TRUE(table.WaitFor("started"));
    EXPECT_THAT(table.Out(), HasSubstr("connect-via-proxy\n"));
    ASSERT_TRUE(lobby.WaitFor("restore"));
    lobby.Write("state\n");
    ASSERT_TRUE(lobby.WaitFor("recv 1024 0 0"));
}

// With no lobby process running, the connect still happens first. The restore then fails, so the
// probe shows a message with the text "maxhall" and ends.
TEST(StartupProcess, MissingLobbyEndsWithMaxhall) {
    TestProcess table(kProbe, {"-"}, kGoodLine);
    ASSERT_TRUE(table.WaitEnd());
    EXPECT_EQ(table.Out(), "connect 10.0.0.7:5000\nmessage |maxhall\nend\n");
}

}  // namespace
