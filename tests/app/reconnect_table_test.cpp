// A hand cut by a lost link, on the whole client in process against the
// scripted game server and a lobby window: the server drops the link in the
// middle of the hand, takes the reconnect, seats all five players again and
// goes on with the hand. The table shows each player once, the own hand and
// the other seats' counts are as they were, no notice interrupts, the lobby's
// state query is answered "in a game", and the hand runs to its end. And a
// server that takes each reconnect and drops it before answering: the series
// goes on to its end and its notice.
#include "app/client.h"
#include "link/hall_messages.h"
#include "link/startup/command_line.h"
#include "platform/endpoints/runtime_folder.h"
#include "platform/endpoints/window_endpoint.h"
#include "scripted_server/scripted_server.h"
#include "support/process_helpers.h"
#include "support/reconnect_attempts.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace qintar {
namespace {

using testing::WaitUntil;

// The reconnect scenario in its parts, cut at the lines "# --- ..."; none when
// the file cannot be read.
std::vector<std::string> ScenarioParts() {
    QFile file(QStringLiteral(RECONNECT_SCENARIO_PATH));
    if (!file.open(QIODevice::ReadOnly)) return {};
    std::vector<std::string> parts(1);
    std::istringstream in(file.readAll().toStdString());
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("# ---", 0) == 0) {
            parts.emplace_back();
        } else {
            parts.back() += line + "\n";
        }
    }
    return parts;
}

// A lobby window of the test's own that records what the client sends it.
struct RecordingLobby {
    std::vector<WindowMessage> toLobby;
    WindowEndpoint lobby;
    bool open =
        lobby.Open(*OpenRuntimeFolder(), kDefaultHallTitle, [this](const WindowMessage& m) { toLobby.push_back(m); });
};

struct TableSnapshot {
    std::vector<std::uint32_t> ownHand;
    std::array<int, kViewSeats> counts{};
    std::array<int, kViewSeats> cardsLeft{};
    std::array<std::string, kViewSeats> names;
};

TableSnapshot Snapshot(const ClientTestView& app) {
    TableSnapshot s;
    const GameState& gs = app.State;
    for (int i = 0; i < gs.Seats[0].CardCount; ++i) s.ownHand.push_back(gs.Seats[0].Cards[i].Code.value);
    for (int v = 0; v < kViewSeats; ++v) {
        s.counts[v] = gs.Seats[v].CardCount;
        s.cardsLeft[v] = gs.Hand.CardsLeft[v];
        s.names[v] = app.Form.Nid[v]->text().toStdString();
    }
    return s;
}

TEST(ReconnectTable, ALinkLostMidHandComesBackWithEachPlayerOnceAndTheHandGoesOn) {
    constexpr double kScale = 0.2;
    RecordingLobby recording;
    ASSERT_TRUE(recording.open);
    std::vector<WindowMessage>& toLobby = recording.toLobby;
    WindowEndpoint& lobby = recording.lobby;
    const std::vector<std::string> parts = ScenarioParts();
    ASSERT_EQ(parts.size(), 3u);

    tools::ScriptedServer server;
    ASSERT_TRUE(server.Listen());
    server.SetTimeScale(kScale);
    auto play = [&](const std::string& part) {
        std::string error;
        auto steps = tools::ParseScenario(part, error);
        ASSERT_TRUE(steps) << error;
        server.Run(*steps);
    };
    Client client;
    ClientTestView app = client.Test();
    int ends = 0;
    client.SetProcessEnd([&] { ++ends; });
    client.SetTimeScale(kScale);
    const GameState& gs = app.State;

    // Seated, dealt, and three plays made.
    play(parts[0]);
    ASSERT_EQ(client.Start("alice$T0KEN$127.0.0.1$" + std::to_string(server.Port()) + "$北京$0$$0$$$0$$$"),
              StartupOutcome::Started);
    ASSERT_TRUE(WaitUntil([&] { return server.Finished() && gs.Seats[3].CardCount == 31; })) << server.Failure();
    ASSERT_TRUE(server.Succeeded()) << server.Failure();
    const TableSnapshot before = Snapshot(app);
    ASSERT_EQ(before.ownHand.size(), 33u);
    EXPECT_EQ(before.counts, (std::array<int, kViewSeats>{33, 31, 33, 31, 33}));
    EXPECT_EQ(std::set<std::string>(before.names.begin(), before.names.end()).size(), 5u);

    // The link drops, the reconnect is accepted and everyone is seated again.
    ::testing::internal::CaptureStderr();
    play(parts[1]);
    const bool seatedAgain = WaitUntil([&] { return server.Finished() && gs.Players[4].Coins == 61001; });
    const std::string errors = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(seatedAgain) << server.Failure();
    ASSERT_TRUE(server.Succeeded()) << server.Failure();
    EXPECT_EQ(errors.find("出现相同的seatid"), std::string::npos) << errors;
    EXPECT_EQ(ends, 0);

    // The reconnect command carried the echo tag of the last play before the drop.
    bool reconnected = false;
    for (const Command& c : server.Received())
        reconnected = reconnected ||
                      (c[kTypeOffset] == CmdReconnect && c[kEchoTagOffset] == 0x5B && c[kEchoTagOffset + 1] == 0xA6);
    EXPECT_TRUE(reconnected);

    // Each player once, with the fresh record; the hands and counts as they were.
    const TableSnapshot after = Snapshot(app);
    EXPECT_EQ(after.names, before.names);
    EXPECT_EQ(after.ownHand, before.ownHand);
    EXPECT_EQ(after.counts, before.counts);
    EXPECT_EQ(after.cardsLeft, before.cardsLeft);
    EXPECT_EQ(gs.View.PlayersPresent, 5);
    EXPECT_EQ(gs.Players[1].Coins, 18001);
    EXPECT_TRUE(gs.Hand.GameInProgress && gs.Link.LoggedIn);

    // The lobby asks for the table's state: a game is in progress.
    lobby.ReadPending();
    toLobby.clear();
    app.Lobby.TableWndProc(kHallMsgConnected, 0, 0);
    ASSERT_TRUE(WaitUntil([&] {
        lobby.ReadPending();
        return !toLobby.empty();
    }));
    EXPECT_EQ(toLobby, (std::vector<WindowMessage>{{kHallMsgGameInProgress, 0, 0}}));

    // The hand goes on: alice's turn is answered and the fifth record closes the hand.
    const std::size_t sentBefore = server.Received().size();
    play(parts[2]);
    ASSERT_TRUE(WaitUntil([&] { return gs.View.GameCount == 1; })) << server.Failure();
    bool answered = false;
    for (std::size_t i = sentBefore; i < server.Received().size(); ++i)
        answered = answered || server.Received()[i][kTypeOffset] == CmdMyPlay;
    EXPECT_TRUE(answered);
    EXPECT_FALSE(gs.Hand.GameInProgress);
    EXPECT_EQ(ends, 0);

    app.Loop.Stop();
    app.Socket.Close();
    EXPECT_TRUE(WaitUntil([&] { return server.Finished(); })) << server.Failure();
    EXPECT_TRUE(server.Succeeded()) << server.Failure();
}

// The server takes every reconnect, reads its command, and drops the link a
// beat and a half of the series later without an answer (the series has seen
// the link back and the reply awaited). Each such attempt has failed: the next
// one follows on the series' beat, and after the last the client gives up with
// its notice and brings the lobby back. The client's periods run 25 times
// faster: the count of attempts is pinned on a hand clock, this case shows the
// drops over the wire.
TEST(ReconnectTable, AReconnectDroppedBeforeItsReplyFailsAndTheSeriesGoesOnToItsNotice) {
    constexpr double kScale = 0.04;
    constexpr int kAttempts = 21;
    constexpr double kSeriesBeatSeconds = 3;
    RecordingLobby recording;
    ASSERT_TRUE(recording.open);
    std::vector<WindowMessage>& toLobby = recording.toLobby;
    WindowEndpoint& lobby = recording.lobby;

    // The table of the first connection: the login answered, five seated, alice dealt.
    const std::vector<std::string> parts = ScenarioParts();
    ASSERT_EQ(parts.size(), 3u);
    std::string error;
    const auto steps = tools::ParseScenario(parts[0], error);
    ASSERT_TRUE(steps) << error;
    QByteArray table;
    for (const tools::ScriptStep& step : *steps) {
        if (step.kind == tools::ScriptStep::Kind::Send)
            table.append(reinterpret_cast<const char*>(step.command.data()), static_cast<qsizetype>(kCommandSize));
    }

    QTcpServer game;
    ASSERT_TRUE(game.listen(QHostAddress::LocalHost, 0));
    int connections = 0;
    int reconnects = 0;
    QObject::connect(&game, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* peer = game.nextPendingConnection()) {
            const bool first = ++connections == 1;
            auto inbox = std::make_shared<QByteArray>();
            QObject::connect(peer, &QTcpSocket::readyRead, peer, [&, peer, first, inbox] {
                inbox->append(peer->readAll());
                for (; inbox->size() >= static_cast<qsizetype>(kCommandSize); inbox->remove(0, kCommandSize)) {
                    const auto type = static_cast<std::uint8_t>(inbox->at(kTypeOffset));
                    if (first && type == CmdLogin) peer->write(table);
                    if (first && type == CmdDealShown) peer->disconnectFromHost();  // the link drops mid-hand
                    if (!first && type == CmdReconnect) {                           // taken, never answered
                        ++reconnects;
                        QTimer::singleShot(static_cast<int>(1.5 * kSeriesBeatSeconds * 1000 * kScale), peer,
                                           [peer] { peer->disconnectFromHost(); });
                    }
                }
            });
        }
    });

    Client client;
    ClientTestView app = client.Test();
    int ends = 0;
    client.SetProcessEnd([&] { ++ends; });
    client.SetTimeScale(kScale);
    const testing::ReconnectAttempts attempts(app);
    ASSERT_EQ(client.Start("alice$T0KEN$127.0.0.1$" + std::to_string(game.serverPort()) + "$北京$0$$0$$$0$$$"),
              StartupOutcome::Started);
    const WindowMessage restore{kWmSysCommand, kScRestore, 0};
    lobby.ReadPending();
    const auto restoredAtStart = std::count(toLobby.begin(), toLobby.end(), restore);
    ASSERT_TRUE(WaitUntil([&] { return app.Exits.frmOtherExit() != nullptr && app.Exits.frmOtherExit()->isVisible(); }))
        << reconnects << " reconnect commands";
    EXPECT_EQ(app.Exits.frmOtherExit()->Label1->text(), QStringLiteral("网络已断开,请退出大厅重新登陆游戏"));

    // One connection an attempt, each carrying its reconnect command, on the series' beat.
    EXPECT_EQ(connections, 1 + kAttempts);
    EXPECT_EQ(reconnects, kAttempts);
    // Each attempt made on the series' beat once the last one's link was gone,
    // on the client's clock.
    const std::vector<double>& times = attempts.Times();
    ASSERT_EQ(times.size(), std::size_t{kAttempts});
    for (std::size_t i = 1; i < times.size(); ++i)
        EXPECT_GE(times[i] - times[i - 1], kSeriesBeatSeconds) << "attempt " << i + 1;
    lobby.ReadPending();
    EXPECT_EQ(std::count(toLobby.begin(), toLobby.end(), restore), restoredAtStart + 1);
    EXPECT_EQ(ends, 0);
}

}  // namespace
}  // namespace qintar
