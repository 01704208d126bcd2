// Start-up as a process beside the lobby stand-in: the second-copy refusal, the
// failure texts, the lobby restored, and the table window answering the lobby.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

template <typename Pred> bool WaitUntil(Pred pred, int ms = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!pred()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

class Proc {
public:
    Proc(const QString& program, const QStringList& args, const QByteArray& input = {}) {
        QObject::connect(&p_, &QProcess::readyReadStandardOutput, [this] { out_ += p_.readAllStandardOutput(); });
        p_.start(program, args);
        if (!input.isNull()) {
            p_.write(input);
            p_.closeWriteChannel();
        }
    }
    ~Proc() {
        if (p_.state() != QProcess::NotRunning) {
            p_.kill();
            p_.waitForFinished(3000);
        }
    }
    void Write(const QByteArray& text) { p_.write(text); }
    bool WaitFor(const char* text) {
        return WaitUntil([&] { return out_.contains(text); });
    }
    bool WaitEnd() {
        return WaitUntil([&] { return p_.state() == QProcess::NotRunning; });
    }
    std::string Out() const { return out_.toStdString(); }

private:
    QProcess p_;
    QByteArray out_;
};

const QString kProbe = STARTUP_PROBE_PATH;
const QString kLobby = LOBBY_STANDIN_PATH;
const QByteArray kGoodLine = "alice$T0KEN$10.0.0.7$5000$北京$0$$0$$$$$$\n";

TEST(StartupProcess, StartsFromAStdinLineRestoresTheLobbyAndAnswersIt) {
    Proc lobby(kLobby, {});
    ASSERT_TRUE(lobby.WaitFor("ready"));
    Proc table(kProbe, {"-"}, kGoodLine);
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

TEST(StartupProcess, SecondCopyIsRefused) {
    Proc lobby(kLobby, {});
    ASSERT_TRUE(lobby.WaitFor("ready"));
    Proc first(kProbe, {"-"}, kGoodLine);
    ASSERT_TRUE(first.WaitFor("started"));
    Proc second(kProbe, {"-"}, kGoodLine);
    ASSERT_TRUE(second.WaitEnd());
    EXPECT_EQ(second.Out(), "message 警告|擎穹已经运行！\nend\n");
}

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
        Proc lobby(kLobby, {});
        ASSERT_TRUE(lobby.WaitFor("ready"));
        Proc table(kProbe, c.args);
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

TEST(StartupProcess, NamedLobbyIsRestoredAndFindsTheTableByItsCaption) {
    Proc lobby(kLobby, {"--title", "大厅 A", "--table", "桌 7"});
    ASSERT_TRUE(lobby.WaitFor("ready"));
    Proc table(kProbe, {"-"}, "alice$T$10.0.0.7$5000$$5$127.0.0.1$1080$u$p$1$大厅 A$桌 7$\n");
    ASSERT_TRUE(table.WaitFor("started"));
    EXPECT_THAT(table.Out(), HasSubstr("connect-via-proxy\n"));
    ASSERT_TRUE(lobby.WaitFor("restore"));
    lobby.Write("state\n");
    ASSERT_TRUE(lobby.WaitFor("recv 1024 0 0"));
}

TEST(StartupProcess, MissingLobbyEndsWithMaxhall) {
    Proc table(kProbe, {"-"}, kGoodLine);
    ASSERT_TRUE(table.WaitEnd());
    EXPECT_EQ(table.Out(), "connect 10.0.0.7:5000\nmessage |maxhall\nend\n");
}

} // namespace
