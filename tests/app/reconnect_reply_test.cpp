// The reply to a reconnect, on the whole client in process against the
// scripted game server and a lobby window: a server that takes every reconnect
// and never answers it (only chats now and then) makes each attempt fail after
// the connect's time limit, and the series goes on to its notice; a reply
// written in time behind more lines than the client handles within that limit
// answers the attempt; and the keep-alives held while the reply is awaited go
// out as one once it comes.
#include "link/hall_messages.h"
#include "link/main_loop.h"
#include "support/process_helpers.h"
#include "support/reconnect_attempts.h"
#include "support/scripted_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qintar {
namespace {

using testing::WaitUntil;

// alice seated at a full table and dealt; the deal shown.
const std::string kDealt =
    std::string(testing::kLoginAccepted) + testing::kFiveSeated + testing::kDeal + "expect 1 timeout=180000\n";

// The client's periods 25 times faster: a reconnect series of 21 attempts at the time limit each takes 15 s.
constexpr double kVeryFast = 0.04;

class NeverAnsweredTest : public testing::ScriptedClientTest {
protected:
    NeverAnsweredTest() : ScriptedClientTest(kVeryFast) {}
};

TEST_F(NeverAnsweredTest, EachAttemptFailsAtTheTimeLimitAndTheSeriesGoesOnToItsNotice) {
    constexpr int kAttempts = 21;
    std::string scenario = kDealt + "close\n";  // the link drops mid-hand
    for (int i = 0; i < kAttempts; ++i) {
        // Each reconnect taken and never answered; a chat line comes instead.
        scenario +=
            "accept\n"
            "expect 28 timeout=180000\n"
            "send 19 6=4 16:text=\"Carol说道： 还在吗\"\n";
    }
    const testing::ReconnectAttempts attempts(app);
    Play(scenario);
    const WindowMessage restore{kWmSysCommand, kScRestore, 0};
    const int restoredAtStart = ToLobby(restore);
    auto noticeShown = [&] { return app.Exits.frmOtherExit() != nullptr && app.Exits.frmOtherExit()->isVisible(); };
    ASSERT_TRUE(WaitUntil([&] { return noticeShown() || ToLobby(restore) > restoredAtStart; }))
        << Received(CmdReconnect) << " reconnect commands";
    ASSERT_TRUE(noticeShown()) << Received(CmdReconnect) << " reconnect commands";
    EXPECT_EQ(app.Exits.frmOtherExit()->Label1->text(), QStringLiteral("网络已断开,请退出大厅重新登陆游戏"));

    // One connection an attempt, each carrying its reconnect command, each
    // attempt made once the last one's time limit was over on the client's clock.
    ASSERT_TRUE(WaitUntil([&] { return server.Finished(); }));
    EXPECT_TRUE(server.Succeeded()) << server.Failure();
    EXPECT_EQ(Connections(), 1 + kAttempts);
    EXPECT_EQ(Received(CmdReconnect), kAttempts);
    const std::vector<double>& times = attempts.Times();
    ASSERT_EQ(times.size(), std::size_t{kAttempts});
    for (std::size_t i = 1; i < times.size(); ++i)
        EXPECT_GE(times[i] - times[i - 1], MainLoop::kConnectTimeLimit) << "attempt " << i + 1;
    EXPECT_EQ(ToLobby(restore), restoredAtStart + 1);
    EXPECT_EQ(ends, 0);
}

class ReplyAwaitedTest : public testing::ScriptedClientTest {
protected:
    ReplyAwaitedTest() : ScriptedClientTest(0.2) {}
};

// The server takes the reconnect and writes 600 chat lines, the accepted reply
// and an offer of the throne in one write: far more than the table handles
// (one command a tick) within the attempt's time limit. The reply was sent in
// time: the attempt is not given up, no second reconnect is made, and the offer
// is shown and answered on that same connection.
TEST_F(ReplyAwaitedTest, AReplyWrittenBehindSixHundredLinesAnswersTheAttempt) {
    constexpr int kLines = 600;
    std::string scenario = kDealt + "close\naccept\nexpect 28 timeout=180000\nhold\n";
    for (int i = 1; i <= kLines; ++i) scenario += "send 19 6=4 16:text=\"Carol说道： 第" + std::to_string(i) + "句\"\n";
    scenario +=
        "send 29 15=1\n"
        "send 2 8=1 12=1 13=1 15=1\n"  // the throne offered to alice
        "flush\n"
        "expect 2 timeout=180000\n";
    const testing::ReconnectAttempts attempts(app);
    Play(scenario);
    const GameState& gs = app.State;
    ASSERT_TRUE(WaitUntil([&] { return gs.Hand.PendingChoice == 1 || server.Finished(); })) << server.Failure();
    EXPECT_EQ(gs.Hand.PendingChoice, 1);  // the offer is shown
    ASSERT_TRUE(WaitUntil([&] { return server.Finished(); })) << server.Failure();
    EXPECT_TRUE(server.Succeeded()) << server.Failure();
    EXPECT_EQ(Received(CmdReconnect), 1);
    EXPECT_EQ(attempts.Times().size(), 1u);
    EXPECT_TRUE(gs.Link.LoggedIn);
    EXPECT_EQ(ends, 0);
}

// Two attempts are dropped before their reply, the third is answered twelve
// seconds after its command, and a deal follows: of the keep-alives made while
// the link was down and the reply awaited (one every 5 s), one goes out.
TEST_F(ReplyAwaitedTest, TheKeepAlivesHeldMeanwhileGoOutAsOne) {
    Play(kDealt +
         "close\n"
         "accept\nexpect 28 timeout=180000\nclose\n"
         "accept\nexpect 28 timeout=180000\nclose\n"
         "accept\nexpect 28 timeout=180000\n"
         "wait 12000\n"
         "send 29 15=1\n"
         "send 1 8=33 "
         "16:hex=080D0001020800020407000308090004080E0005020C0006040E0007040A0008010600091011000A0209000B010D000C080A0"
         "00D0807000E0408000F02060010020B00110806001208080013020E0014020A00150406001604090017010C0018040F0019010A001A"
         "0107001B080F001C0010001D040D001E080B001F040C002001090021\n"
         "expect 1 timeout=180000\n");
    ASSERT_TRUE(WaitUntil([&] { return server.Finished(); })) << server.Failure();
    ASSERT_TRUE(server.Succeeded()) << server.Failure();
    // What the server read on the answered connection, up to the new deal's report.
    ASSERT_GT(Received(CmdReconnect), 0);
    const std::span<const Command> answered = ReceivedAfterTheLast(CmdReconnect);
    const auto dealShown =
        std::find_if(answered.begin(), answered.end(), [](const Command& c) { return c[kTypeOffset] == CmdDealShown; });
    const auto keepAlives =
        std::count_if(answered.begin(), dealShown, [](const Command& c) { return c[kTypeOffset] == CmdKeepAlive; });
    // The held one; at most one more if the timer's beat fell between the reply and the deal.
    EXPECT_GE(keepAlives, 1);
    EXPECT_LE(keepAlives, 2);
    EXPECT_EQ(ends, 0);
}

}  // namespace
}  // namespace qintar
