// The whole client in process against the scripted game server, with the link
// under pressure: bytes trickling in behind a whole emperor offer, a chat flood
// with commands among the lines, a link lost with a backlog still unread, and a
// lobby flooding its order to connect again. Whole commands are handled on the
// main loop's cadence and in order, nothing whole is lost with the link to the
// same table (results that wait take their effect after the reconnect),
// nothing of an old table reaches the next one, and a flood of connect orders
// makes one connection at once and one when it is over.
#include "link/command_link.h"
#include "link/hall_messages.h"
#include "play/layout.h"
#include "services/picture_resources.h"
#include "support/process_helpers.h"
#include "support/scripted_client.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qintar {
namespace {

using testing::WaitUntil;

// The client's periods and the server's waits five times faster.
constexpr double kFast = 0.2;

const std::string kSeatedAndDealt = std::string(testing::kLoginAccepted) + testing::kFiveSeated + testing::kDeal +
                                    "expect 1 timeout=180000\n";  // the deal shown

const char* const kEmperorOffer = "send 2 8=1 12=1 13=1 15=1\n";

// A deal of 33 cards, with no echo tag.
const char* const kNewDeal =
    "send 1 8=33 "
    "16:hex=080D0001020800020407000308090004080E0005020C0006040E0007040A0008010600091011000A0209000B010D000C080A000D08"
    "07000E0408000F02060010020B00110806001208080013020E0014020A00150406001604090017010C0018040F0019010A001A0107001B08"
    "0F001C0010001D040D001E080B001F040C002001090021\n";

// The control shows resource picture resId.
bool Shows(const ImageControl* c, int resId) {
    const QImage want = QPixmap::fromImage(ResourceImage(resId)).toImage();
    return !want.isNull() && c->pixmap().toImage() == want;
}

// A client started against the server, on the fast time scale.
class PressureTest : public testing::ScriptedClientTest {
protected:
    PressureTest() : ScriptedClientTest(kFast) {}
    bool Answered(int type) const { return Received(type) > 0; }
    // Whole commands waiting in the receive ring and held beyond it.
    std::size_t Waiting() { return (app.Link.RecvWaiting() + app.Link.RecvHeld()) / kCommandSize; }
};

// Bytes trickling in behind a whole offer (one every 20 ms, more than one a
// tick) do not hold it up:
// it is handled, and answered, while the trickle still runs.
TEST_F(PressureTest, ATrickleBehindAWholeOfferDoesNotHoldItUp) {
    std::string scenario = std::string(kSeatedAndDealt) + kEmperorOffer + "chunk 1 pause=20\n";
    for (int i = 0; i < 6; ++i) scenario += "send 19 6=2 16:text=\"慢慢来\"\n";
    scenario +=
        "chunk 0\nsend 23 15=1 16:text=\"bob\"\n"  // the trickle is over
        "expect 2 timeout=180000\n";
    Play(scenario);
    const GameState& gs = app.State;
    bool trickleOverWhenHandled = true, trickleOverWhenAnswered = true;
    ASSERT_TRUE(WaitUntil([&] {
        trickleOverWhenHandled = Logged("send type 23");
        return gs.Hand.PendingChoice != 0 || server.Finished();
    })) << server.Failure();
    EXPECT_EQ(gs.Hand.PendingChoice, 1);
    EXPECT_FALSE(trickleOverWhenHandled);
    ASSERT_TRUE(WaitUntil([&] {
        trickleOverWhenAnswered = Logged("send type 23");
        return Answered(CmdEmperorChoice) || server.Finished();
    })) << server.Failure();
    EXPECT_TRUE(Answered(CmdEmperorChoice));
    EXPECT_FALSE(trickleOverWhenAnswered);
    ASSERT_TRUE(WaitUntil([&] { return server.Finished(); }));
    EXPECT_TRUE(server.Succeeded()) << server.Failure();
    EXPECT_EQ(ends, 0);
}

// A minute of chat at 15 lines a second with a probe (bob's ready mark) every
// 40 lines: the lines and probes are handled as they come, at about one a tick,
// and never pile up towards a full ring.
TEST_F(PressureTest, AChatFloodIsHandledAsItComesWithItsProbesInOrder) {
    std::string scenario = kSeatedAndDealt;
    constexpr int kLines = 900, kProbeEvery = 40;
    for (int i = 1; i <= kLines; ++i) {
        scenario += "send 19 6=4 16:text=\"Carol说道： 第" + std::to_string(i) + "句\"\nwait 66\n";
        if (i % kProbeEvery == 0) scenario += "send 23 15=1 16:text=\"bob\"\n";
    }
    Play(scenario);
    ASSERT_TRUE(WaitUntil([&] { return Logged("send type 19"); })) << server.Failure();
    QWidget* bobReady = app.Form.OK[1];
    bobReady->hide();
    int probes = 0;
    std::size_t mostWaiting = 0, mostWaitingAtProbe = 0;
    ASSERT_TRUE(WaitUntil([&] {
        mostWaiting = std::max(mostWaiting, Waiting());
        if (!bobReady->isHidden()) {
            ++probes;
            mostWaitingAtProbe = std::max(mostWaitingAtProbe, Waiting());
            bobReady->hide();
        }
        return server.Finished() && Waiting() == 0 && app.Link.RecvWaiting() == 0;
    })) << server.Failure();
    EXPECT_TRUE(server.Succeeded()) << server.Failure();
    EXPECT_EQ(probes, kLines / kProbeEvery);
    // A ring of 128 commands never comes near full: what waits is what came in while the client's loop did not run,
    // a few ticks, or on a busy machine a second or two (15 lines a second). A client that handled fewer lines than
    // come in would be hundreds behind by the end.
    constexpr std::size_t kHalfRing = CommandLink::kRingSize / kCommandSize / 2;
    EXPECT_LE(mostWaiting, kHalfRing);
    EXPECT_LE(mostWaitingAtProbe, kHalfRing);
    EXPECT_EQ(ends, 0);
}

// The link drops with a backlog of 200 chat lines and an emperor offer still
// unread: after the reconnect every whole command is handled in order and the
// offer is answered on the new link.
TEST_F(PressureTest, ABacklogAtALinkLossIsHandledAfterTheReconnect) {
    std::string scenario = std::string(kSeatedAndDealt) + "hold\n";
    for (int i = 1; i <= 200; ++i) scenario += "send 19 6=4 16:text=\"Carol说道： 第" + std::to_string(i) + "句\"\n";
    scenario += std::string(kEmperorOffer) +
                "flush\n"
                "close\n"
                "accept\n"
                "expect 28 timeout=180000\n"
                "send 29 15=1\n"
                "expect 2 timeout=180000\n";  // the offer's answer, on the new link
    Play(scenario);
    ASSERT_TRUE(WaitUntil([&] { return server.Finished(); })) << server.Failure();
    EXPECT_TRUE(server.Succeeded()) << server.Failure();
    EXPECT_EQ(app.State.Hand.PendingChoice, 0);
    EXPECT_EQ(ends, 0);
}

// The results that wait (an animation of 3 s) came in one write just before
// the link dropped: the enthronement, a chat line and an open guard. After the
// accepted reconnect each has taken its effect: the emperor's and the guard's
// emblems at their seats, the stake banner at 2倍, and a kick naming the
// guard's seat puts its boot below the guard's emblem.
TEST_F(PressureTest, ResultsReceivedBeforeALinkLossTakeTheirEffectAfterTheReconnect) {
    Play(std::string(kSeatedAndDealt) +
         "hold\n"
         "send 2 8=2 10=1 11=2\n"  // bob (view 1) takes the throne
         "send 19 6=4 16:text=\"Carol说道： 皇上万岁\"\n"
         "send 3 12=2 11=2 13=8\n"  // david (view 3) guards openly
         "flush\n"
         "close\n"
         "accept\n"
         "expect 28 timeout=180000\n"
         "send 29 15=1\n"
         "send 5 12=2 11=0 168=8\n");  // no kick; david marked with a boot
    MainForm& form = app.Form;
    ASSERT_TRUE(WaitUntil([&] { return server.Finished() && form.sign[6]->isVisible(); })) << server.Failure();
    EXPECT_TRUE(server.Succeeded()) << server.Failure();
    const double s = app.State.View.ScreenScaleX;
    const QRectF ml = form.DesignRect(ControlKey{FormControl::ImageML, 0});
    const QRectF mr = form.DesignRect(ControlKey{FormControl::ImageMR, 0});
    // Pictures: 401 the emperor's emblem, 402 the guard's, 432 the banner of 2倍.
    EXPECT_TRUE(form.sign[0]->isVisible() && Shows(form.sign[0], 401));
    EXPECT_EQ(form.sign[0]->pos(), QPoint(RoundHalfEven(40 * s), RoundHalfEven(ml.top() + ml.height() + 40 * s)));
    EXPECT_TRUE(form.img_Beishu->isVisible() && Shows(form.img_Beishu, 432));
    EXPECT_TRUE(form.sign[1]->isVisible() && Shows(form.sign[1], 402));
    EXPECT_EQ(form.sign[1]->pos(), QPoint(RoundHalfEven(mr.left() + 10 * s), RoundHalfEven(120 * s)));
    EXPECT_EQ(form.sign[6]->pos(), QPoint(RoundHalfEven(mr.left() + 10 * s), RoundHalfEven(160 * s)));
    EXPECT_EQ(ends, 0);
}

// Another seat's guard card names alice next, and the link drops during its
// animation: after the accepted reconnect her turn runs out and answers itself
// (she leads, so the hint's play goes out).
TEST_F(PressureTest, AGuardCardBeforeALinkLossStillStartsTheOwnTurnsClock) {
    Play(std::string(kSeatedAndDealt) +
         "hold\n"
         "send 6 6=2 11=1 15=1 17=1 18=1 20:hex=10100050\n"  // bob leads the guard's small joker; alice is next
         "flush\n"
         "close\n"
         "accept\n"
         "expect 28 timeout=180000\n"
         "send 29 15=1\n"
         "expect 7 timeout=180000\n");  // alice's play, by the clock
    ASSERT_TRUE(WaitUntil([&] { return server.Finished(); })) << server.Failure();
    EXPECT_TRUE(server.Succeeded()) << server.Failure();
    EXPECT_EQ(ends, 0);
}

// The link drops with more commands unread than the ring holds (a chat flood
// and then the tail of the case), while the player sits at a full table with
// no game. The client goes back to the lobby; when the lobby sends it to a new
// table nothing of the old one is handled there: the new server hears the
// login and its own deal's report only (no report of the old deal, no leave),
// the lobby hears of one deal, and no notice of the old table shows.
struct BacklogTail {
    const char* name;
    std::string commands;
};

class OldBacklogTest : public PressureTest, public ::testing::WithParamInterface<BacklogTail> {};

TEST_P(OldBacklogTest, NothingOfTheOldTableIsHandledAtTheNext) {
    std::string scenario = std::string(testing::kLoginAccepted) + testing::kFiveSeated +
                           "wait 1000\n"  // the table fills
                           "hold\n";
    for (int i = 1; i <= 220; ++i) scenario += "send 19 6=4 16:text=\"Carol说道： 第" + std::to_string(i) + "句\"\n";
    scenario += GetParam().commands +
                "flush\n"
                "close\n"
                // The next table: alice sits at another seat and is dealt.
                "accept\n"
                "expect 18 timeout=180000\n"
                "send 18 15=1 11=10 9=3\n"
                "send 20 6=2 226=2 16:text=\"阿丽\" 48:text=\"w3\" 96:u32=52000 168:text=\"alice\"\n"
                "send 20 226=1 16:text=\"小陈\" 48:text=\"m1\" 64=1 96:u32=3000 168:text=\"chen\"\n"
                "send 20 226=4 16:text=\"小吴\" 48:text=\"w2\" 96:u32=4000 168:text=\"wu\"\n"
                "send 20 226=8 16:text=\"小郑\" 48:text=\"m4\" 64=1 96:u32=5000 168:text=\"zheng\"\n"
                "send 20 226=16 16:text=\"小王\" 48:text=\"w5\" 96:u32=6000 168:text=\"wang\"\n" +
                kNewDeal + "expect 1 timeout=180000\n";
    Play(scenario);
    // The link is lost outside a game: the lobby comes back, and sends the client to the next table.
    const WindowMessage restore{kWmSysCommand, kScRestore, 0};
    const int restoredAtStart = ToLobby(restore);
    ASSERT_TRUE(WaitUntil([&] { return ToLobby(restore) > restoredAtStart || server.Finished(); })) << server.Failure();
    app.Lobby.TableWndProc(kHallMsgConnect, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return server.Finished(); })) << server.Failure();
    EXPECT_TRUE(server.Succeeded()) << server.Failure();

    // What the next table's server heard: the login, keep-alives, and the report of its own deal.
    ASSERT_GT(Received(CmdLogin), 0);
    std::vector<std::pair<int, int>> atTheNextTable;
    for (const Command& cmd : ReceivedAfterTheLast(CmdLogin))
        if (cmd[kTypeOffset] != CmdKeepAlive) atTheNextTable.emplace_back(cmd[kTypeOffset], cmd[kSeatMaskOffset]);
    EXPECT_EQ(atTheNextTable, (std::vector<std::pair<int, int>>{{CmdDealShown, 2}}));
    EXPECT_EQ(ToLobby({kHallMsgDealBegun, 0, 0}), 1);
    EXPECT_TRUE(app.Exits.frmOtherExit() == nullptr || !app.Exits.frmOtherExit()->isVisible());
    EXPECT_EQ(ends, 0);
}

INSTANTIATE_TEST_SUITE_P(
    LinkPressure, OldBacklogTest,
    ::testing::Values(
        BacklogTail{"AJoinAndADeal",
                    "send 20 226=16 16:text=\"小福\" 48:text=\"m3\" 64=1 96:u32=7000 168:text=\"frank\"\n" +
                        std::string(kNewDeal)},
        BacklogTail{"TheTableClosed", "send 22 16:text=\"本桌已关闭（旧桌）\"\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The lobby floods its order to connect again for 3 s: the first order makes
// a connection at once, the others wait, and the latest of them makes one more
// when the quiet period ends (the login unanswered, after the busy bound): two
// connections and two logins, not one for each order.
TEST_F(PressureTest, AFloodOfConnectOrdersMakesOneConnectionAndItsLatestOrderOneMore) {
    QTcpServer game;
    ASSERT_TRUE(game.listen(QHostAddress::LocalHost, 0));
    int connections = 0, logins = 0;
    QObject::connect(&game, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* peer = game.nextPendingConnection()) {
            ++connections;
            QObject::connect(peer, &QTcpSocket::readyRead, peer, [&logins, peer] {
                logins += static_cast<int>(peer->readAll().size() / static_cast<qint64>(kCommandSize));
            });
        }
    });
    ASSERT_EQ(client.Start("alice$T0KEN$127.0.0.1$" + std::to_string(game.serverPort()) + "$北京$0$$0$$$0$$$"),
              StartupOutcome::Started);
    const testing::LobbyOrdersWatch orders(app);
    ASSERT_TRUE(WaitUntil([&] { return logins == 1; }));
    QElapsedTimer flood;
    flood.start();
    while (flood.elapsed() < 3000) {
        app.Lobby.TableWndProc(kHallMsgConnect, 0, 0);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    ASSERT_TRUE(WaitUntil([&] { return logins == 3; }));
    // No order is kept or waits any more, and the last connect is made: nothing more is on its way.
    ASSERT_TRUE(WaitUntil([&] { return orders.Settled(); }));
    while (game.waitForNewConnection(0)) {
    }
    EXPECT_EQ(connections, 3);
    EXPECT_EQ(logins, 3);
}

}  // namespace
}  // namespace qintar
