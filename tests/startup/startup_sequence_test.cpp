/*
 * Tests StartupSequence::Load by running it over a FakeHost that records each host call as one
 * line of text, then checking the returned outcome, the exact order of those lines, and what Load
 * left in GameState and LinkSettings. LineFields builds a default launch line, and each test
 * overrides numbered fields with Set. Failure cases come from malformed lines, from a host step
 * that throws, or from host calls that report false. Every failure path is expected to end with
 * the host's End call, and most end with a failure message and a lobby restore just before it.
 */
#include "link/startup/startup_sequence.h"
#include "line_builder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace qintar {
namespace {

using test::LineFields;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Records every host call as one line of text.
class FakeHost : public StartupHost {
public:
    // Tests compare the whole vector with ElementsAre, so one extra, missing or reordered host
    // call fails them.
    std::vector<std::string> calls;
    bool otherCopy = false;
    bool hallPresent = true;
    bool installOk = true;
    int screenW = 1024, screenH = 768;
    // Matched as a prefix of the logged line, so "Connect" also fails ConnectViaProxy; empty means
    // no step throws.
    std::string throwIn;  // name of a step that fails
    WindowGeometry geometry;
    LinkSettings proxySettings;

    // The line is recorded before the throw, so the failing step still shows in calls just ahead
    // of the failure tail.
    void Call(const std::string& what) {
        calls.push_back(what);
        if (!throwIn.empty() && what.rfind(throwIn, 0) == 0) throw std::runtime_error("step failed");
    }

    bool OtherCopyRunning() override { return otherCopy; }
    void ShowMessage(const std::string& text, const std::string& title) override {
        Call("Message " + text + "|" + title);
    }
    void EndProcess() override { Call("End"); }
    bool RestoreHall(const std::string& title) override {
        Call("RestoreHall " + title);
        return hallPresent;
    }
    // The geometry depends on the screen size: the default 1024x768 gives the location size 12,
    // and 800x600 gives 8.
    WindowGeometry LayOutTable() override {
        geometry = WindowGeometryFor(screenW, screenH);
        Call("LayOutTable");
        return geometry;
    }
    void StartSound() override { Call("Sound"); }
    void SetLocation(const std::string& text, int size) override {
        Call("Location " + text + " " + std::to_string(size));
    }
    void StartPeerLink(const std::string& host, const std::string& account) override {
        Call("PeerLink " + host + " " + account);
    }
    void SetStatusLine(const std::string& text) override { Call("Status " + text); }
    void SetMainLoopRunning(bool on) override { Call(on ? "Loop on" : "Loop off"); }
    void ConnectDirect(const std::string& host, std::uint16_t port) override {
        Call("Connect " + host + ":" + std::to_string(port));
    }
    // Only the bare call name is logged; the proxy fields are kept aside so the test can check
    // them without putting them into calls.
    void ConnectViaProxy(const LinkSettings& s) override {
        proxySettings = s;
        Call("ConnectViaProxy");
    }
    // Counted but not logged, so it never appears in the ordered call lists.
    void ForgetEarlierConnection() override { ++forgets; }
    int forgets = 0;
    void SetWindowCaption(const std::string& caption) override { Call("Caption " + caption); }
    void ShowMinimised() override { Call("ShowMinimised"); }
    void StartOwnCamera() override { Call("OwnCamera"); }
    // Returning installOk lets a test make the last step fail after everything else has run.
    bool InstallTableWndProc(const std::string& caption) override {
        Call("Install " + caption);
        return installOk;
    }
};

class StartupTest : public ::testing::Test {
protected:
    // Each call builds a new StartupSequence, but host, state and settings belong to the fixture
    // and carry over between Load calls in one test.
    StartupOutcome Load(const std::string& text) { return StartupSequence(host, state, settings).Load(text); }

    FakeHost host;
    GameState state;
    LinkSettings settings;
};

// Every preset here is a value Load must overwrite: LinkOpen false becomes true, the login tick 3
// becomes 0, SeatMask 4 becomes 0 and Reconnected is cleared.
TEST_F(StartupTest, DirectLineRunsEveryStepInOrder) {
    state.Link.LinkOpen = false;
    state.Link.TaskTicks[TickLogin] = 3;
    state.Seats[0].SeatMask = 4;
    state.Link.Reconnected = true;
    // On the direct path the main loop is switched off around Connect and back on after it, before
    // the table is laid out.
    ASSERT_EQ(Load(LineFields().Text()), StartupOutcome::Started);
    EXPECT_THAT(host.calls, ElementsAre("Sound", "PeerLink 10.0.0.7 alice", "Status 正在连接服务器...", "Loop off",
                                        "Connect 10.0.0.7:5000", "Loop on", "LayOutTable", "Location 北京 12",
                                        "RestoreHall 璨枢山庄", "ShowMinimised", "OwnCamera", "Install 擎穹"));
    EXPECT_TRUE(state.Link.LoginPending);
    EXPECT_TRUE(state.Link.LinkOpen);
    EXPECT_EQ(state.Link.TaskTicks[TickLogin], 0);
    EXPECT_EQ(state.Hand.TurnSeconds, 15);
    EXPECT_EQ(state.Seats[0].Account, "alice");
    EXPECT_EQ(state.Seats[0].SeatMask, 0);
    EXPECT_FALSE(state.Link.Reconnected);
    EXPECT_EQ(settings.HallTitle, "璨枢山庄");
    // The login packet holds CmdLogin at byte 3, and the account's first letter appears at byte
    // 16.
    EXPECT_EQ(settings.LoginPacket[3], CmdLogin);
    EXPECT_EQ(settings.LoginPacket[16], 'a');
    EXPECT_EQ(settings.LoginPacket[32], 'T');
}

// Field 6 set to 5 takes the proxy path: fields 7 to 10 go into the proxy settings and the server
// port stays 5000.
TEST_F(StartupTest, SocksLineHandsTheConnectionToTheProxyClient) {
    state.Link.LoginPending = true;
    ASSERT_EQ(Load(LineFields().Set(6, "5").Set(7, "127.0.0.1").Set(8, "1080").Set(9, "u").Set(10, "p").Text()),
              StartupOutcome::Started);
    // Unlike the direct path, no "Loop on" follows the hand-over to the proxy, and LoginPending is
    // cleared rather than set.
    EXPECT_THAT(host.calls, ElementsAre("Sound", "PeerLink 10.0.0.7 alice", "Status 正在连接服务器...", "Loop off",
                                        "ConnectViaProxy", "LayOutTable", "Location 北京 12", "RestoreHall 璨枢山庄",
                                        "ShowMinimised", "OwnCamera", "Install 擎穹"));
    EXPECT_FALSE(state.Link.LoginPending);
    EXPECT_EQ(host.proxySettings.ProxyHost, "127.0.0.1");
    EXPECT_EQ(host.proxySettings.ProxyPort, 1080);
    EXPECT_EQ(host.proxySettings.ProxyUser, "u");
    EXPECT_EQ(host.proxySettings.ProxyPass, "p");
    EXPECT_EQ(host.proxySettings.ServerPort, 5000);
}

// Any other value in field 6 still reports Started, but it never connects, never restarts the loop
// and leaves LoginPending false.
TEST_F(StartupTest, OtherProxyTypeStartsNoConnection) {
    ASSERT_EQ(Load(LineFields().Set(6, "3").Text()), StartupOutcome::Started);
    for (const auto& call : host.calls) {
        EXPECT_THAT(call, Not(HasSubstr("Connect")));
        EXPECT_NE(call, "Loop on");
    }
    EXPECT_FALSE(state.Link.LoginPending);
}

// Field 11 set to 1 makes fields 12 and 13 the lobby title and the window caption; it also
// shortens the turn from 15 to 8 seconds and clears BossKeyMode.
TEST_F(StartupTest, NamedLobbyUsesItsTitleCaptionAndShortTurn) {
    state.View.BossKeyMode = true;
    ASSERT_EQ(Load(LineFields().Set(11, "1").Set(12, "大厅 A").Set(13, "桌 7").Text()), StartupOutcome::Started);
    EXPECT_THAT(host.calls, ::testing::Contains("Caption 桌 7"));
    EXPECT_THAT(host.calls, ::testing::Contains("RestoreHall 大厅 A"));
    ASSERT_FALSE(host.calls.empty());
    EXPECT_EQ(host.calls.back(), "Install 桌 7");
    EXPECT_EQ(state.Hand.TurnSeconds, 8);
    EXPECT_FALSE(state.View.BossKeyMode);
    EXPECT_EQ(settings.HallTitle, "大厅 A");
}

// With field 11 at its default, the title and caption fields are read but the default hall title
// and caption remain.
TEST_F(StartupTest, UnnamedModeIgnoresTheTitleField) {
    ASSERT_EQ(Load(LineFields().Set(12, "大厅 A").Set(13, "桌 7").Text()), StartupOutcome::Started);
    EXPECT_EQ(settings.HallTitle, "璨枢山庄");
    ASSERT_FALSE(host.calls.empty());
    EXPECT_EQ(host.calls.back(), "Install 擎穹");
}

// The running-copy check comes first: no sound is started, and the lobby restore uses the title
// the line names.
TEST_F(StartupTest, SecondCopyIsRefusedBeforeAnythingElse) {
    host.otherCopy = true;
    EXPECT_EQ(Load(LineFields().Text()), StartupOutcome::Ended);
    EXPECT_THAT(host.calls, ElementsAre("Message 擎穹已经运行！|警告", "RestoreHall 璨枢山庄", "End"));
}

TEST_F(StartupTest, SecondCopyRestoresTheLobbyItsLineNames) {
    host.otherCopy = true;
    Load(LineFields().Set(11, "1").Set(12, "大厅 B").Text());
    EXPECT_THAT(host.calls, ElementsAre("Message 擎穹已经运行！|警告", "RestoreHall 大厅 B", "End"));
}

// A blank line plays the sound but skips the lobby restore that the other failure paths make.
TEST_F(StartupTest, EmptyLineEndsWithoutRestoringTheLobby) {
    EXPECT_EQ(Load("   "), StartupOutcome::Ended);
    EXPECT_THAT(host.calls, ElementsAre("Sound", "Message 本游戏需从游戏大厅中启动！|警告", "End"));
}

// The bad lines are: an empty field 8, a non-numeric field 4, a line cut by one character, a
// 17-character field 1 and a 256-character field 9. Each gets a fresh host, state and settings.
TEST_F(StartupTest, BadLinesFailStartupBeforeConnecting) {
    const std::string bad[] = {
        LineFields().Set(8, "").Text(),
        LineFields().Set(4, "abc").Text(),
        LineFields().Text().substr(0, LineFields().Text().size() - 1),
        LineFields().Set(1, std::string(17, 'a')).Text(),
        LineFields().Set(9, std::string(256, 'u')).Text(),
    };
    for (const auto& text : bad) {
        FakeHost h;
        GameState s;
        LinkSettings ls;
        EXPECT_EQ(StartupSequence(h, s, ls).Load(text), StartupOutcome::Ended);
        EXPECT_THAT(h.calls, ElementsAre("Sound", "Message 游戏启动失败！|", "RestoreHall 璨枢山庄", "End"));
    }
}

// Whatever step throws, the calls made before it stay in the log, and only the last three lines
// are fixed.
TEST_F(StartupTest, AFailingStepTakesTheFailurePath) {
    for (const char* step : {"LayOutTable", "Sound", "PeerLink", "Connect", "OwnCamera"}) {
        FakeHost h;
        h.throwIn = step;
        GameState s;
        LinkSettings ls;
        EXPECT_EQ(StartupSequence(h, s, ls).Load(LineFields().Text()), StartupOutcome::Ended) << step;
        // This guard keeps end() - 3 inside the vector.
        ASSERT_GE(h.calls.size(), 3u);
        EXPECT_THAT(std::vector<std::string>(h.calls.end() - 3, h.calls.end()),
                    ElementsAre("Message 游戏启动失败！|", "RestoreHall 璨枢山庄", "End"))
            << step;
    }
}

TEST_F(StartupTest, EndpointThatCannotBeInstalledFailsStartup) {
    host.installOk = false;
    EXPECT_EQ(Load(LineFields().Text()), StartupOutcome::Ended);
    ASSERT_GE(host.calls.size(), 3u);
    EXPECT_EQ(host.calls.back(), "End");
    EXPECT_EQ(host.calls[host.calls.size() - 3], "Message 游戏启动失败！|");
}

// When RestoreHall reports no hall, nothing is logged after it: neither End nor any later step.
TEST_F(StartupTest, MissingLobbyStopsStartupWhereTheLobbyLinkEndedIt) {
    host.hallPresent = false;
    EXPECT_EQ(Load(LineFields().Text()), StartupOutcome::Ended);
    ASSERT_FALSE(host.calls.empty());
    EXPECT_EQ(host.calls.back(), "RestoreHall 璨枢山庄");
}

TEST_F(StartupTest, OnASmallScreenTheLocationTakesTheSmallScalesSize) {
    host.screenW = 800;
    host.screenH = 600;
    ASSERT_EQ(Load(LineFields().Set(5, "一二三四五六七八九十一").Text()), StartupOutcome::Started);
    EXPECT_THAT(host.calls, ::testing::Contains("Location 一二三四五六七八九十一 8"));
}

// Two loads share one host: the first takes the proxy path, the second fails on a bad port. The
// ticket and password markers must appear in no logged line from either run.
TEST_F(StartupTest, SecretsNeverReachTheHostOutsideTheirSettings) {
    Load(LineFields().Set(2, "TICKETSECRET").Set(6, "5").Set(7, "127.0.0.1").Set(10, "PASSSECRET").Text());
    Load(LineFields().Set(2, "TICKETSECRET").Set(8, "bad").Set(10, "PASSSECRET").Text());
    for (const auto& call : host.calls) {
        EXPECT_THAT(call, Not(HasSubstr("SECRET")));
    }
}

}  // namespace
}  // namespace qintar
