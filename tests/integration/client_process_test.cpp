// The client program as the lobby starts it: a real process beside the lobby
// stand-in, logging in at the scripted game server, directly or through a real
// SOCKS5 proxy. Every test has its own runtime folder, ports chosen by the
// system, and waits for events with a generous cap. Tests that go through the
// game's periods run the client and the server on a shortened time scale and
// check only what no busy machine can change: that a period was not cut short.
#include "protocol/command.h"
#include "scripted_server/scripted_server.h"
#include "support/process_helpers.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qintar {
namespace {

using ::qintar::testing::kEventCapMs;
using ::qintar::testing::WaitUntil;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

const QString kClient = CLIENT_PATH;
const QString kLobby = LOBBY_STANDIN_PATH;
const QString kMicrosocks = MICROSOCKS_PATH;

// The time scale of the tests that go through the game's periods: five times faster.
constexpr double kFast = 0.2;

// A private runtime and data folder, headless, silent; the client's periods
// `timeScale` times their real length.
class Environment {
public:
    explicit Environment(double timeScale = 1.0) {
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert("XDG_RUNTIME_DIR", runtime_.path());
        env_.insert("XDG_DATA_HOME", data_.path());
        env_.insert("QT_QPA_PLATFORM", "offscreen");
        env_.insert("SDL_AUDIODRIVER", "dummy");
        env_.insert("QINTAR_RUN_SECONDS", "600");  // a client left behind ends by itself
        env_.insert("QINTAR_TIME_SCALE", QString::number(timeScale));
    }
    void Set(const QString& name, const QString& value) { env_.insert(name, value); }
    const QProcessEnvironment& Get() const { return env_; }
    QString DataPath() const { return data_.path(); }

private:
    QTemporaryDir runtime_;
    QTemporaryDir data_;
    QProcessEnvironment env_;
};

// A process started in the test's environment.
class Proc : public ::qintar::testing::TestProcess {
public:
    Proc(const Environment& env, const QString& program, const QStringList& args, QByteArray quitLine = {})
        : TestProcess(env.Get(), program, args, std::move(quitLine)) {}
};

// The lobby stand-in, which starts the client with the line on its stdin.
class Lobby : public Proc {
public:
    // `names`: the lobby's own title and the table's caption it looks for (--title T --table C), when not the default.
    Lobby(const Environment& env, const std::string& line, const QStringList& names = {})
        : Proc(env, kLobby, QStringList{"--client", kClient, "--line-stdin", "--start"} + names,
               "quit\n") {  // ends its client too
        Write(line + "\n");
    }
    void Order(const std::string& order) { Write(order + "\n"); }
    // Waits for a line that starts with text, after the line at index `after`; its index or -1.
    int WaitForLine(const std::string& text, int after = -1) {
        int found = -1;
        WaitUntil([&] {
            const std::vector<std::string> lines = Lines();
            for (int i = after + 1; i < int(lines.size()); ++i) {
                if (lines[i].rfind(text, 0) == 0) {
                    found = i;
                    return true;
                }
            }
            return false;
        });
        return found;
    }
};

// The lobby's 13 fields: `proxy` the five proxy fields, `hall` the named-lobby flag, the lobby's title and the
// table's caption.
std::string LineFor(std::uint16_t port, const std::string& proxy = "0$$0$$$", const std::string& hall = "0$$$") {
    return "alice$T0KEN$127.0.0.1$" + std::to_string(port) + "$北京$" + proxy + hall;
}

// The login the server must see: type 18, the account from [16], the ticket from [32].
Command ExpectedLogin(const std::string& account, const std::string& ticket) {
    Command login{};
    login[kTypeOffset] = CmdLogin;
    for (std::size_t i = 0; i < account.size(); ++i) login[16 + i] = static_cast<std::uint8_t>(account[i]);
    for (std::size_t i = 0; i < ticket.size(); ++i) login[32 + i] = static_cast<std::uint8_t>(ticket[i]);
    return login;
}

// The server's waits on the same time scale as the client's periods.
std::unique_ptr<tools::ScriptedServer> StartServer(const std::string& scenario, double timeScale = 1.0) {
    std::string error;
    auto steps = tools::ParseScenario(scenario, error);
    EXPECT_TRUE(steps) << error;
    auto server = std::make_unique<tools::ScriptedServer>();
    server->SetTimeScale(timeScale);
    EXPECT_TRUE(server->Listen());
    if (steps) server->Run(*steps);
    return server;
}

// When the server logged each line, in real milliseconds since it was made.
class ServerLog {
public:
    explicit ServerLog(tools::ScriptedServer& server) {
        clock_.start();
        server.OnLog([this](const std::string& line) { lines_.emplace_back(clock_.elapsed(), line); });
    }
    // When the server wrote ("send type N") or read ("recv type N") the nth command of a type; -1 before.
    qint64 When(const std::string& event, int nth = 1) const {
        for (const auto& [ms, line] : lines_)
            if ((line == event || line.rfind(event + " ", 0) == 0) && --nth == 0) return ms;
        return -1;
    }
    int Count(const std::string& event) const {
        int n = 0;
        for (const auto& [ms, line] : lines_) n += line == event || line.rfind(event + " ", 0) == 0 ? 1 : 0;
        return n;
    }

private:
    QElapsedTimer clock_;
    std::vector<std::pair<qint64, std::string>> lines_;
};

TEST(ClientProcess, LogsInAndTellsTheLobbyInOrder) {
    Environment env;
    auto server = StartServer("expect 18 timeout=180000\nawait-close timeout=180000\n");
    Lobby lobby(env, LineFor(server->Port()));
    ASSERT_TRUE(WaitUntil([&] { return !server->Received().empty(); })) << lobby.Err();
    EXPECT_EQ(server->Received()[0], ExpectedLogin("alice", "T0KEN"));

    const int restore = lobby.WaitForLine("recv 274 61728 0 restore");
    const int connecting = lobby.WaitForLine("recv 22 0 0", restore);
    const int connected = lobby.WaitForLine("recv 771 0 0", connecting);
    EXPECT_GE(restore, 0) << lobby.Out();
    EXPECT_GT(connecting, restore) << lobby.Out();
    EXPECT_GT(connected, connecting) << lobby.Out();

    // The table window restored takes the screen: the lobby is minimised.
    lobby.Order("restore");
    EXPECT_GT(lobby.WaitForLine("recv 274 61472 0 minimise", connected), connected) << lobby.Out();
    // The ticket shows nowhere.
    EXPECT_THAT(lobby.Out() + lobby.Err(), Not(HasSubstr("T0KEN")));
}

TEST(ClientProcess, AnswersTheLobbysQueriesAndOrders) {
    Environment env;
    auto server = StartServer(
        "expect 18 timeout=180000\n"
        "expect 16 timeout=180000\n"  // the leave order
        "await-close timeout=180000\n"
        "accept\n"
        "expect 18 timeout=180000\n"  // the connect order logs in again
        "await-close timeout=180000\n");
    Lobby lobby(env, LineFor(server->Port()));
    int at = lobby.WaitForLine("recv 771 0 0");
    ASSERT_GE(at, 0) << lobby.Out() << lobby.Err();
    // The login goes out on the main loop's ticks, after the 771.
    ASSERT_TRUE(WaitUntil([&] { return !server->Received().empty(); })) << lobby.Err();

    // No game: the table is free.
    lobby.Order("query");
    at = lobby.WaitForLine("recv 1024 0 0", at);
    ASSERT_GE(at, 0) << lobby.Out();

    // The login reply is still awaited: a connect is under way, nothing else happens.
    lobby.Order("state");
    at = lobby.WaitForLine("recv 1126 0 0", at);
    ASSERT_GE(at, 0) << lobby.Out();
    // The login alone: a stray command would also stand before the leave below.
    ASSERT_EQ(server->Received().size(), 1u);

    // Leave: the leave command goes out, then the table is free.
    lobby.Order("leave");
    at = lobby.WaitForLine("recv 1024 0 0", at);
    ASSERT_GE(at, 0) << lobby.Out();
    ASSERT_TRUE(WaitUntil([&] { return server->Received().size() >= 2; }));
    Command leave{};
    leave[kTypeOffset] = CmdLeave;
    EXPECT_EQ(server->Received()[1], leave);

    // Away from any table: the state query leaves once more (nothing to send) and answers free.
    lobby.Order("state");
    at = lobby.WaitForLine("recv 1024 0 0", at);
    ASSERT_GE(at, 0) << lobby.Out();

    // Connect again with the same login.
    lobby.Order("connect");
    at = lobby.WaitForLine("recv 22 0 0", at);
    at = lobby.WaitForLine("recv 771 0 0", at);
    ASSERT_GE(at, 0) << lobby.Out();
    ASSERT_TRUE(WaitUntil([&] { return server->Received().size() >= 3; })) << server->Failure();
    EXPECT_EQ(server->Received()[2], ExpectedLogin("alice", "T0KEN"));
    EXPECT_EQ(server->Received().size(), 3u);
}

// The login answered.
const char* const kLoginAnswered =
    "expect 18 timeout=180000\n"
    "send 18 15=1 11=10 9=3\n";

// Five players of the demo: alice (the client, seat 0) and four more.
const char* const kFiveSeated =
    "send 20 6=1 226=1 16:text=\"阿丽\" 48:text=\"w3\" 96:u32=52000 112:text=\"第三级\" 168:text=\"alice\"\n"
    "send 20 226=2 16:text=\"老包\" 48:text=\"m2\" 64=1 96:u32=18000 168:text=\"bob\"\n"
    "send 20 226=4 16:text=\"Carol\" 48:text=\"w7\" 96:u32=75000 168:text=\"carol\"\n"
    "send 20 226=8 16:text=\"大卫\" 48:text=\"m5\" 64=1 96:u32=9000 168:text=\"david\" 208=1\n"
    "send 20 226=16 16:text=\"小易\" 48:text=\"m9\" 64=1 96:u32=61000 168:text=\"eve\"\n";

TEST(ClientProcess, SitsDownKeepsTheLinkAliveReconnectsAndLeaves) {
    Environment env(kFast);
    auto server = StartServer(std::string(kLoginAnswered) + kFiveSeated +
                                  "expect 24 timeout=180000\n"
                                  "expect 24 timeout=180000\n"
                                  "expect 24 timeout=180000\n"
                                  "send 1 8=33 260=0x5A 261=0xA5\n"  // the deal: the game is on
                                  "wait 7000\n"                      // no keep-alive during the hand
                                  "close\n"                          // the link is cut
                                  "accept\n"
                                  "expect 28 timeout=180000\n"
                                  "wait 3000\n"
                                  "send 29 15=1\n"
                                  "expect 16 timeout=180000\n"  // the lobby's leave order
                                  "await-close timeout=180000\n",
                              kFast);
    ServerLog log(*server);
    Lobby lobby(env, LineFor(server->Port()));

    // The login accepted: 771 once written and once more when the server takes it.
    int at = lobby.WaitForLine("recv 771 0 0");
    at = lobby.WaitForLine("recv 771 0 0", at);
    ASSERT_GE(at, 0) << lobby.Out() << lobby.Err();
    // The fifth player brings the table up: the lobby is minimised without being asked.
    at = lobby.WaitForLine("recv 274 61472 0 minimise", at);
    ASSERT_GE(at, 0) << lobby.Out();
    // Before the deal no game runs.
    lobby.Order("query");
    at = lobby.WaitForLine("recv 1024 0 0", at);
    ASSERT_GE(at, 0) << lobby.Out();

    // Keep-alives until the deal, each a full period after the login reply or the one before.
    ASSERT_TRUE(WaitUntil([&] { return server->Received().size() >= 4; })) << server->Failure();
    Command keepAlive{};
    keepAlive[kTypeOffset] = CmdKeepAlive;
    keepAlive[kSeatMaskOffset] = 1;
    for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(server->Received()[i], keepAlive) << i;
    // From the reply's sending, before the client's period starts, to the third keep-alive's arrival, after the
    // client sent it: a busy machine only lengthens this.
    EXPECT_GE(log.When("recv type 24", 3) - log.When("send type 18"), qint64(3 * 5000 * kFast * 0.9));

    // In the game the lobby's state query is answered "in a game".
    at = lobby.WaitForLine("recv 1127 0 0", at);  // the deal has begun
    ASSERT_GE(at, 0) << lobby.Out();
    lobby.Order("state");
    at = lobby.WaitForLine("recv 1125 0 0", at);
    ASSERT_GE(at, 0) << lobby.Out();

    // The cut link: a new connection writes the reconnect command with the echo tag of the deal.
    ASSERT_TRUE(WaitUntil([&] { return log.When("recv type 28") >= 0; })) << server->Failure();
    std::size_t reconnectAt = 0;
    const auto received = server->Received();
    while (received[reconnectAt][kTypeOffset] != CmdReconnect) ++reconnectAt;
    Command reconnect = ExpectedLogin("alice", "T0KEN");
    reconnect[kTypeOffset] = CmdReconnect;
    reconnect[kEchoTagOffset] = 0x5A;
    reconnect[kEchoTagOffset + 1] = 0xA5;
    EXPECT_EQ(received[reconnectAt], reconnect);
    // No keep-alive during the hand, however long the server waited before cutting the link.
    for (std::size_t i = 4; i < reconnectAt; ++i) EXPECT_NE(received[i][kTypeOffset], CmdKeepAlive) << i;
    // While the reply is awaited a connect is under way.
    lobby.Order("state");
    at = lobby.WaitForLine("recv 1126 0 0", at);
    ASSERT_GE(at, 0) << lobby.Out();

    // The lobby's leave order once the reply is on its way: the leave command goes out and the client stays for
    // the next table.
    ASSERT_TRUE(WaitUntil([&] { return log.When("send type 29") >= 0; })) << server->Failure();
    lobby.Order("leave");
    at = lobby.WaitForLine("recv 1024 0 0", at);
    ASSERT_GE(at, 0) << lobby.Out();
    ASSERT_TRUE(WaitUntil([&] { return server->Finished(); })) << server->Failure();
    EXPECT_TRUE(server->Succeeded()) << server->Failure();
    Command leave{};
    leave[kTypeOffset] = CmdLeave;
    leave[kSeatMaskOffset] = 1;
    bool left = false;
    for (const Command& c : server->Received()) left = left || c == leave;
    EXPECT_TRUE(left);
    lobby.Order("query");
    EXPECT_GE(lobby.WaitForLine("recv 1024 0 0", at), 0) << lobby.Out();
    EXPECT_THAT(lobby.Out(), Not(HasSubstr("client-exit")));
}

// Leaving in the middle of the deal's showing (the lobby's leave order, then its
// order to connect again): nothing of the old table follows the client to the
// new link; the first command there is the login, and no report of the old
// deal comes after it, up to the third keep-alive of the new login (15 s of
// the client's clock after its reply, long after the old showing would have
// ended).
// A deal of 33 cards whose showing takes a while.
const char* const kDeal =
    "send 1 8=33 260=0x5A 261=0xA5 16:hex=080D0001020800020407000308090004080E0005020C"
    "0006040E0007040A0008010600091011000A0209000B010D000C080A000D0807000E0408000F0206001002"
    "0B00110806001208080013020E0014020A00150406001604090017010C0018040F0019010A001A0107001B"
    "080F001C0010001D040D001E080B001F040C002001090021\n";

TEST(ClientProcess, LeavingDuringTheDealSendsTheLoginFirstOnTheNewLink) {
    Environment env(kFast);
    auto server = StartServer(std::string(kLoginAnswered) + kFiveSeated + kDeal +
                                  "expect 16 timeout=180000\n"  // the leave order
                                  "await-close timeout=180000\n"
                                  "accept\n"
                                  "expect 18 timeout=180000\n"
                                  "send 18 15=1 11=10 9=3\n"
                                  "expect 24 timeout=180000\n"
                                  "expect 24 timeout=180000\n"
                                  "expect 24 timeout=180000\n",
                              kFast);
    Lobby lobby(env, LineFor(server->Port()));
    int at = lobby.WaitForLine("recv 1127 0 0");  // the deal has begun: its cards are being shown
    ASSERT_GE(at, 0) << lobby.Out() << lobby.Err();
    lobby.Order("leave");
    at = lobby.WaitForLine("recv 1024 0 0", at);
    ASSERT_GE(at, 0) << lobby.Out();
    lobby.Order("connect");
    ASSERT_TRUE(WaitUntil([&] { return server->Finished(); })) << server->Failure();
    EXPECT_TRUE(server->Succeeded()) << server->Failure();
    const auto received = server->Received();
    std::size_t leave = 0;
    while (leave < received.size() && received[leave][kTypeOffset] != CmdLeave) ++leave;
    ASSERT_LT(leave + 1, received.size());
    EXPECT_EQ(received[leave + 1], ExpectedLogin("alice", "T0KEN"));
    for (std::size_t i = leave + 1; i < received.size(); ++i) EXPECT_NE(received[i][kTypeOffset], CmdDealShown) << i;
}

// How many datagrams a window's queue takes before it refuses more.
int WindowQueueLength() {
    std::ifstream limit("/proc/sys/net/unix/max_dgram_qlen");
    int n = 10;
    limit >> n;
    return n + 1;
}

// A lobby busy elsewhere is alive. Seated, no game: the lobby stops reading
// while it goes on asking (1125) and ordering (a leave after each query, then
// a connect), far beyond what its queue takes; seated again and dealt, it asks
// on and orders a leave. The client stays, and when the lobby reads again it
// gets what its queue took, then every order's answer and every notice in
// order, with the latest answer to its queries and the latest minimise or
// restore each in its place: none of the answers the keep replaced.
TEST(ClientProcess, ALobbyThatStopsReadingIsAnsweredInOrderWhenItReadsAgain) {
    Environment env(kFast);
    auto server = StartServer(std::string(kLoginAnswered) + kFiveSeated +
                                  "expect 16 timeout=180000\n"  // the first leave order
                                  "await-close timeout=180000\n"
                                  "accept\n"
                                  "expect 18 timeout=180000\n"  // the connect order
                                  "send 18 15=1 11=10 9=3\n" +
                                  kFiveSeated + kDeal +
                                  "expect 1 timeout=180000\n"   // the deal shown
                                  "expect 16 timeout=180000\n"  // the last leave order
                                  "await-close timeout=180000\n",
                              kFast);
    Lobby lobby(env, LineFor(server->Port()));
    int at = lobby.WaitForLine("recv 274 61472 0 minimise");  // seated: the table came up
    ASSERT_GE(at, 0) << lobby.Out() << lobby.Err();
    lobby.Order("deaf");
    const int deaf = lobby.WaitForLine("deaf", at);
    ASSERT_GE(deaf, 0) << lobby.Out();

    const int queue = WindowQueueLength();
    const int leaves = queue + 80;  // beyond the queue and the 64 the keep once held
    std::string orders;
    for (int i = 0; i < queue + 20; ++i) orders += "query\n";
    for (int i = 0; i < leaves; ++i) orders += "leave\nquery\n";
    lobby.Write(orders + "connect\n");
    // Dealt at the new table: everything the lobby sent before was handled.
    auto dealShown = [&] {
        const auto received = server->Received();
        return std::any_of(received.begin(), received.end(),
                           [](const Command& c) { return c[kTypeOffset] == CmdDealShown; });
    };
    auto ended = [&] { return lobby.Out().find("client-exit") != std::string::npos; };
    ASSERT_TRUE(WaitUntil([&] { return dealShown() || ended(); })) << server->Failure() << lobby.Err();
    ASSERT_FALSE(ended()) << lobby.Out() << lobby.Err();
    // In the game; the server sees the leave once the queries before it were answered.
    orders.clear();
    for (int i = 0; i < 30; ++i) orders += "query\n";
    lobby.Write(orders + "leave\n");
    ASSERT_TRUE(WaitUntil([&] { return server->Finished() || ended(); })) << server->Failure();
    ASSERT_FALSE(ended()) << lobby.Out() << lobby.Err();
    EXPECT_TRUE(server->Succeeded()) << server->Failure();

    lobby.Order("listen");
    const int listening = lobby.WaitForLine("listening", deaf);
    ASSERT_GE(listening, 0) << lobby.Out();
    const int connecting = lobby.WaitForLine("recv 22 0 0", listening);
    ASSERT_GT(connecting, listening) << lobby.Out() << lobby.Err();
    const int last = lobby.WaitForLine("recv 1024 0 0", lobby.WaitForLine("recv 1127 0 0", connecting));
    ASSERT_GT(last, connecting) << lobby.Out();
    // Still there: it answers a query at once.
    lobby.Order("query");
    ASSERT_GT(lobby.WaitForLine("recv 1024 0 0", last), last) << lobby.Out();
    EXPECT_THAT(lobby.Out(), Not(HasSubstr("client-exit")));

    std::vector<std::string> got;
    const std::vector<std::string> lines = lobby.Lines();
    for (int i = listening + 1; i < int(lines.size()); ++i)
        if (lines[i].rfind("recv ", 0) == 0) got.push_back(lines[i].substr(5));
    // First what the queue took (answers to the first queries; the table window's own minimise may come before
    // them), then the leave orders' answers.
    const auto firstNotice = std::find(got.begin(), got.end(), "22 0 0");
    ASSERT_GT(std::distance(got.begin(), firstNotice), queue) << lobby.Out();
    const auto sysCommands = std::count(got.begin(), firstNotice, "274 61472 0 minimise");
    EXPECT_EQ(std::count(got.begin() + queue, firstNotice, "274 61472 0 minimise"), 0) << lobby.Out();
    const auto freeBefore = std::count(got.begin(), firstNotice, "1024 0 0");
    EXPECT_EQ(std::distance(got.begin(), firstNotice), freeBefore + sysCommands) << lobby.Out();
    EXPECT_GE(freeBefore, leaves) << lobby.Out();
    EXPECT_LE(freeBefore, leaves + queue) << lobby.Out();
    EXPECT_EQ(std::vector<std::string>(firstNotice, got.end()),
              (std::vector<std::string>{"22 0 0", "771 0 0", "771 0 0", "274 61472 0 minimise", "1127 0 0", "1125 0 0",
                                        "1024 0 0", "1024 0 0"}))
        << lobby.Out();
}

// The client's process id: the lobby stand-in's child.
qint64 ChildOf(qint64 parent) {
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number) continue;
        QFile stat("/proc/" + entry + "/stat");
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == parent) return pid;
    }
    return -1;
}

// Seated at a full table until the client leaves and closes the link.
const std::string kSeatedUntilTheLeave = std::string(kLoginAnswered) + kFiveSeated +
                                         "expect 16 timeout=180000\n"
                                         "await-close timeout=180000\n";

// A seated client asked to end, by any of the three requests, leaves the table
// as the exit does: one leave command reaches the server, the lobby window is
// restored, the table window's endpoint is removed and the program ends with
// status 0.
TEST(ClientProcess, ATerminationSignalLeavesTheTableAndRemovesTheEndpoints) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(::sigabbrev_np(signal));
        Environment env;
        auto server = StartServer(kSeatedUntilTheLeave);
        Lobby lobby(env, LineFor(server->Port()));
        const int at = lobby.WaitForLine("recv 274 61472 0 minimise");  // seated: the table came up
        ASSERT_GE(at, 0) << lobby.Out() << lobby.Err();
        const QString folder = env.Get().value("XDG_RUNTIME_DIR") + "/qintar";
        const QString endpoint =
            folder + "/w-" + QCryptographicHash::hash(QByteArray("擎穹"), QCryptographicHash::Sha256).toHex().left(32);
        ASSERT_TRUE(QFile::exists(endpoint));
        const qint64 client = ChildOf(lobby.Process().processId());
        ASSERT_GT(client, 0);
        ASSERT_EQ(::kill(static_cast<pid_t>(client), signal), 0);
        const int exit = lobby.WaitForLine("client-exit", at);
        ASSERT_GE(exit, 0) << lobby.Out() << lobby.Err();
        EXPECT_EQ(lobby.Lines()[exit], "client-exit 0");
        ASSERT_TRUE(WaitUntil([&] { return server->Finished(); })) << server->Failure();
        EXPECT_TRUE(server->Succeeded()) << server->Failure();
        Command leave{};
        leave[kTypeOffset] = CmdLeave;
        leave[kSeatMaskOffset] = 1;
        const auto received = server->Received();
        EXPECT_EQ(std::count(received.begin(), received.end(), leave), 1);
        EXPECT_EQ(received.back(), leave);
        const std::vector<std::string> lines = lobby.Lines();
        EXPECT_THAT(std::vector<std::string>(lines.begin() + at + 1, lines.begin() + exit),
                    Contains("recv 274 61728 0 restore"))
            << lobby.Out();
        EXPECT_FALSE(QFile::exists(endpoint));
    }
}

// SIGTERM while a leave ordered by the lobby waits for its command to go out
// (its wait ten times its length here): the leave command goes out once, and
// the lobby window is restored and the order answered before the program ends.
TEST(ClientProcess, ATerminationSignalDuringALobbyOrderedLeaveLeavesOnceAndRestoresTheLobby) {
    constexpr double kSlow = 10;
    Environment env(kSlow);
    auto server = StartServer(kSeatedUntilTheLeave);
    Lobby lobby(env, LineFor(server->Port()));
    const int at = lobby.WaitForLine("recv 274 61472 0 minimise");  // seated: the table came up
    ASSERT_GE(at, 0) << lobby.Out() << lobby.Err();
    const qint64 client = ChildOf(lobby.Process().processId());
    ASSERT_GT(client, 0);
    auto leaves = [&] {
        const auto& received = server->Received();
        return std::count_if(received.begin(), received.end(),
                             [](const Command& c) { return c[kTypeOffset] == CmdLeave; });
    };
    lobby.Order("leave");
    ASSERT_TRUE(WaitUntil([&] { return leaves() == 1; })) << server->Failure();
    ASSERT_EQ(::kill(static_cast<pid_t>(client), SIGTERM), 0);
    const int exit = lobby.WaitForLine("client-exit 0", at);
    ASSERT_GE(exit, 0) << lobby.Out() << lobby.Err();
    ASSERT_TRUE(WaitUntil([&] { return server->Finished(); })) << server->Failure();
    EXPECT_TRUE(server->Succeeded()) << server->Failure();
    EXPECT_EQ(leaves(), 1);
    const std::vector<std::string> lines = lobby.Lines();
    const std::vector<std::string> atTheEnd(lines.begin() + at + 1, lines.begin() + exit);
    EXPECT_THAT(atTheEnd, Contains("recv 274 61728 0 restore")) << lobby.Out();
    EXPECT_THAT(atTheEnd, Contains("recv 1024 0 0")) << lobby.Out();
}

// The lobby orders the leave and asks the client to end at the same moment
// (its datagram, then SIGTERM): whichever the client takes first, the other
// comes within the leave's wait. The server receives one leave, and the lobby
// gets its window restored and the order's answer before the client ends.
TEST(ClientProcess, ALeaveOrderSentWithATerminationSignalIsAnswered) {
    Environment env;
    auto server = StartServer(kSeatedUntilTheLeave);
    Lobby lobby(env, LineFor(server->Port()));
    const int at = lobby.WaitForLine("recv 274 61472 0 minimise");  // seated: the table came up
    ASSERT_GE(at, 0) << lobby.Out() << lobby.Err();
    lobby.Write("leave\nterm\n");
    const int exit = lobby.WaitForLine("client-exit", at);
    ASSERT_GE(exit, 0) << lobby.Out() << lobby.Err();
    EXPECT_EQ(lobby.Lines()[exit], "client-exit 0");
    ASSERT_TRUE(WaitUntil([&] { return server->Finished(); })) << server->Failure();
    EXPECT_TRUE(server->Succeeded()) << server->Failure();
    const auto received = server->Received();
    EXPECT_EQ(
        std::count_if(received.begin(), received.end(), [](const Command& c) { return c[kTypeOffset] == CmdLeave; }),
        1);
    const std::vector<std::string> lines = lobby.Lines();
    const std::vector<std::string> atTheEnd(lines.begin() + at + 1, lines.begin() + exit);
    EXPECT_THAT(atTheEnd, Contains("recv 274 61728 0 restore")) << lobby.Out();
    EXPECT_THAT(atTheEnd, Contains("recv 1024 0 0")) << lobby.Out();
}

TEST(ClientProcess, SurvivesOddCommandsAndReturnsToTheLobbyWhenTheServerCloses) {
    Environment env;
    auto server = StartServer(
        "expect 18 timeout=180000\n"
        "chunk 7\n"                       // every command cut into small writes
        "send 23 15=1 16:hex=FFFFFFFF\n"  // (a deal would start a game: the loss below would then reconnect)
        "send 6 6=255 15=10 17=255 18=255\n"
        "send 9 6=0xE0\n"
        "send 20 6=255 226=255 16:hex=C1C2C3\n"
        "send 19 6=31 9=9 10=200 16:hex=81\n"
        "send 255\n"
        "send 0 partial=100\n"  // the stream ends in the middle of a command
        "wait 500\n"
        "close\n");
    Lobby lobby(env, LineFor(server->Port()));
    int at = lobby.WaitForLine("recv 771 0 0");
    ASSERT_GE(at, 0) << lobby.Err();
    ASSERT_TRUE(WaitUntil([&] { return server->Finished(); })) << server->Failure();
    EXPECT_TRUE(server->Succeeded()) << server->Failure();

    // Outside a game the lost link brings the lobby back and the client waits for its orders.
    at = lobby.WaitForLine("recv 274 61728 0 restore", at);
    ASSERT_GE(at, 0) << lobby.Out();
    lobby.Order("query");
    EXPECT_GE(lobby.WaitForLine("recv 1024 0 0", at), 0) << lobby.Out();
    EXPECT_THAT(lobby.Out(), Not(HasSubstr("client-exit")));
}

// Five hand-overs end the hand: 3 s of the result's animation, then the ready
// countdown of 15 s sends CmdReady by itself, and the next hand ends the same way.
// The countdown's steps are checked on a hand-moved clock in the hand-result
// tests; here only that it ran its whole length, on the shortened time scale.
TEST(ClientProcess, TheReadyCountdownAnswersAHandsEndAndASecondHandFollows) {
    Environment env(kFast);
    const std::string hand =
        "send 9 6=2 8:be32=100 183:u32=300 191=2 193:u32=515 215=4 216=2 221=2 222=4\n"
        "send 9 6=1 8:be32=100 183:u32=120 191=1 193:u32=259 215=2 216=1 221=2 222=4\n"
        "send 9 6=4 8:be32=100 183:u32=150 191=2 193:u32=261 215=3 216=2 221=2 222=4\n"
        "send 9 6=8 8:be32=100 183:u32=90 191=1 193:u32=258 215=1 216=1 221=2 222=4\n"
        "send 9 6=16 8:be32=100 183:u32=60 191=1 193:u32=260 216=1 221=2 222=4\n";
    auto server = StartServer("expect 18 timeout=180000\nsend 18 15=1 11=10\n" + hand + "expect 16 timeout=180000\n" +
                                  hand + "expect 16 timeout=180000\nawait-close timeout=180000\n",
                              kFast);
    ServerLog log(*server);
    Lobby lobby(env, LineFor(server->Port()));
    auto readies = [&] {
        int n = 0;
        for (const Command& c : server->Received()) n += c[kTypeOffset] == CmdReady && c[15] == 1 ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(WaitUntil([&] { return readies() >= 2; })) << server->Failure() << lobby.Err();
    EXPECT_EQ(log.Count("send type 9"), 10);
    // Each ready came no sooner than the countdown after the hand's fifth record (sent before the client's
    // countdown starts; the ready read after the client sent it: a busy machine only lengthens this).
    const auto countdown = qint64(15000 * kFast);
    EXPECT_GE(log.When("recv type 16", 1) - log.When("send type 9", 5), countdown);
    EXPECT_GE(log.When("recv type 16", 2) - log.When("send type 9", 10), countdown);
}

TEST(ClientProcess, SecondCopyIsRefused) {
    Environment env;
    auto server = StartServer("expect 18 timeout=180000\nawait-close timeout=180000\n");
    Lobby lobby(env, LineFor(server->Port()));
    const int first = lobby.WaitForLine("recv 771 0 0");
    ASSERT_GE(first, 0) << lobby.Err();
    ASSERT_TRUE(WaitUntil([&] { return !server->Received().empty(); })) << lobby.Err();

    Proc second(env, kClient, {"-"});
    second.Write(LineFor(server->Port()) + "\n");
    second.CloseInput();
    ASSERT_TRUE(second.WaitEnd());
    EXPECT_THAT(second.Err(), HasSubstr("警告: 擎穹已经运行！"));
    EXPECT_GE(lobby.WaitForLine("recv 274 61728 0 restore", first), 0) << lobby.Out();
    EXPECT_EQ(server->Received().size(), 1u);  // the second copy never connects
}

// A lock file that is a symbolic link: start-up is refused, saying what is
// wrong, and never that another copy runs.
TEST(ClientProcess, ALockFileThatIsALinkIsRefusedWithItsReason) {
    Environment env;
    const QString folder = env.Get().value("XDG_RUNTIME_DIR") + "/qintar";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_TRUE(QFile::link(folder + "/elsewhere", folder + "/qintar.lock"));
    auto server = StartServer("expect 18 timeout=180000\nawait-close timeout=180000\n");
    Proc client(env, kClient, {"-"});
    client.Write(LineFor(server->Port()) + "\n");
    client.CloseInput();
    ASSERT_TRUE(client.WaitEnd());
    EXPECT_THAT(client.Err(), HasSubstr("qintar.lock: a symbolic link"));
    EXPECT_THAT(client.Err(), Not(HasSubstr("擎穹已经运行！")));
    EXPECT_TRUE(server->Received().empty());
}

// The lines of a process's standard error.
std::vector<std::string> ErrorLines(const ::qintar::testing::TestProcess& p) {
    std::vector<std::string> lines;
    std::string line;
    for (char ch : p.Err() + "\n") {
        if (ch != '\n') {
            line += ch;
        } else if (!line.empty()) {
            lines.push_back(std::exchange(line, {}));
        }
    }
    return lines;
}

// A line the lobby did not send shows its warning and ends; a line that is wrong shows the failure text (no title),
// brings the lobby back and ends. One program of each, end to end: which lines are wrong is the unit table's
// (tests/startup/command_line_test.cpp), what each kind leads to the start-up's (startup_sequence_test.cpp).
TEST(ClientProcess, StartUpFailureTexts) {
    Environment env;
    Lobby lobby(env, "");  // a lobby window to restore; its own client fails at once
    ASSERT_TRUE(lobby.WaitFor("client-exit"));
    const std::string notFromLobby = "警告: 本游戏需从游戏大厅中启动！";
    const std::string failed = "游戏启动失败！";
    const struct {
        QStringList args;
        std::string line;
        bool restores;
    } cases[] = {
        {{}, notFromLobby, false},                               // no line
        {{"alice$T$127.0.0.1$port$$0$$0$$$$$$"}, failed, true},  // port not a number
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const int before = int(lobby.Lines().size()) - 1;
        Proc client(env, kClient, c.args);
        client.CloseInput();
        ASSERT_TRUE(client.WaitEnd());
        EXPECT_THAT(ErrorLines(client), Contains(c.line));
        EXPECT_THAT(client.Err(), Not(HasSubstr("maxhall")));  // the lobby was there to restore
        if (c.restores) {
            EXPECT_GT(lobby.WaitForLine("recv 274 61728 0 restore", before), before) << lobby.Out();
        }
    }
}

// Without a lobby window to bring back the client says so and ends.
TEST(ClientProcess, MissingLobbyEndsWithMaxhall) {
    Environment env;
    auto server = StartServer("await-close timeout=180000\n");
    Proc client(env, kClient, {"-"});
    client.Write(LineFor(server->Port()) + "\n");
    client.CloseInput();
    ASSERT_TRUE(client.WaitEnd());
    EXPECT_EQ(client.Process().exitCode(), 0);
    EXPECT_THAT(ErrorLines(client), Contains("maxhall"));
}

// A named lobby: the client restores the lobby by the title the line gives, and the lobby finds the table window by
// the caption the line gives.
TEST(ClientProcess, NamedLobbyIsRestoredAndFindsTheTableByItsCaption) {
    Environment env;
    auto server = StartServer("expect 18 timeout=180000\nawait-close timeout=180000\n");
    Lobby lobby(env, LineFor(server->Port(), "0$$0$$$", "1$大厅 A$桌 7$"), {"--title", "大厅 A", "--table", "桌 7"});
    int at = lobby.WaitForLine("recv 274 61728 0 restore");
    ASSERT_GE(at, 0) << lobby.Out() << lobby.Err();
    at = lobby.WaitForLine("recv 771 0 0", at);
    ASSERT_GE(at, 0) << lobby.Out();
    lobby.Order("query");
    EXPECT_GT(lobby.WaitForLine("recv 1024 0 0", at), at) << lobby.Out();
    EXPECT_THAT(lobby.Out() + lobby.Err(), Not(HasSubstr("maxhall")));
}

// The process's command line as other users read it, and its state letter ('T' while stopped; 0 when it is gone).
QByteArray CommandLineOf(qint64 pid) {
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
char StateOf(qint64 pid) {
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) return 0;
    const QByteArray text = file.readAll();
    const qsizetype at = text.lastIndexOf(')') + 2;  // after the program's name, which may hold anything
    return at > 1 && at < text.size() ? text[at] : char(0);
}
// However the test ends, a process it stopped goes on (to end).
struct GoesOn {
    pid_t pid;
    ~GoesOn() { ::kill(pid, SIGCONT); }
};

// The test's toolkit plug-in stops the client while its toolkit is being built (state 'T'), until SIGCONT.
void StopInsideTheToolkit(Environment& env) {
    const QString pluginPath = env.Get().value("QT_PLUGIN_PATH");
    env.Set("QT_PLUGIN_PATH", pluginPath.isEmpty() ? TOOLKIT_PLUGIN_PATH : TOOLKIT_PLUGIN_PATH ":" + pluginPath);
    env.Set("QT_QPA_GENERIC_PLUGINS", "qintarstop");
}

// Given its line as arguments, the client joins them with single spaces (a
// location with a space comes as two arguments) and blanks them before its
// toolkit starts: other users looking at its command line see the program and
// nothing of the ticket or the proxy password, from the moment the program
// runs (between the exec and main no program can hide them) to its login. A
// toolkit plug-in of the test's stops the client inside the building of the
// toolkit, where the command line is read, however busy the machine.
TEST(ClientProcess, TheLineLeavesTheCommandLineBeforeTheToolkitStarts) {
    Environment env;
    Lobby lobby(env, "");  // the lobby window; its own client fails at once
    ASSERT_TRUE(lobby.WaitFor("client-exit"));
    auto server = StartServer("expect 18 timeout=180000\nawait-close timeout=180000\n");
    const QString line = QString::fromStdString(LineFor(server->Port(), "0$$0$u1$s3cretPw$"));
    const QStringList args = QString(line).replace("$北京$", "$上海 浦东$").split(' ');
    ASSERT_EQ(args.size(), 2);
    StopInsideTheToolkit(env);
    Proc client(env, kClient, args);
    const qint64 pid = client.Process().processId();
    ASSERT_GT(pid, 0);
    const GoesOn goesOn{pid_t(pid)};
    auto showsOnlyTheProgram = [&](const QByteArray& text) {
        std::vector<std::string> words;
        for (const QByteArray& word : text.split('\0'))
            if (!word.isEmpty()) words.push_back(word.toStdString());
        EXPECT_EQ(words, std::vector<std::string>{kClient.toStdString()});
        EXPECT_FALSE(text.contains("T0KEN"));
        EXPECT_FALSE(text.contains("s3cretPw"));
    };

    ASSERT_TRUE(WaitUntil([&] { return StateOf(pid) == 'T'; })) << client.Err();
    {
        SCOPED_TRACE("stopped while the toolkit is being built");
        showsOnlyTheProgram(CommandLineOf(pid));
    }
    ASSERT_EQ(::kill(pid_t(pid), SIGCONT), 0);
    ASSERT_TRUE(WaitUntil([&] {
        const QByteArray text = CommandLineOf(pid);
        EXPECT_FALSE(text.contains("T0KEN"));  // not even for a moment on the way to the login
        return !server->Received().empty();
    })) << client.Err();
    EXPECT_EQ(server->Received()[0], ExpectedLogin("alice", "T0KEN"));
    SCOPED_TRACE("logged in");
    showsOnlyTheProgram(CommandLineOf(pid));
}

// A pipe of the test's; both ends closed on exec, so a child gets only what is put in its place.
class Pipe {
public:
    Pipe() { EXPECT_EQ(::pipe2(ends_, O_CLOEXEC), 0); }
    ~Pipe() {
        CloseReadEnd();
        CloseWriteEnd();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    int ReadEnd() const { return ends_[0]; }
    int WriteEnd() const { return ends_[1]; }
    void CloseReadEnd() { Close(ends_[0]); }
    void CloseWriteEnd() { Close(ends_[1]); }
    bool Write(const std::string& text) const {
        return ::write(ends_[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }
    // Bytes written and not read yet.
    int Unread() const {
        int n = -1;
        return ::ioctl(ends_[1], FIONREAD, &n) == 0 ? n : -1;
    }

private:
    static void Close(int& end) {
        if (end >= 0) ::close(end);
        end = -1;
    }
    int ends_[2] = {-1, -1};
};

// The client started by the test itself, as a lobby would start it: its standard input on `input` and its standard
// output and error on `output` where given (-1: the process's own channels, gathered here).
class DirectClient {
public:
    DirectClient(const Environment& env, const QStringList& args, int input = -1, int output = -1) {
        QObject::connect(&process_, &QProcess::readyReadStandardError,
                         [this] { err_ += process_.readAllStandardError(); });
        QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] { process_.readAllStandardOutput(); });
        process_.setProcessEnvironment(env.Get());
        process_.setChildProcessModifier([input, output] {
            if (input >= 0) ::dup2(input, STDIN_FILENO);
            if (output >= 0) {
                ::dup2(output, STDOUT_FILENO);
                ::dup2(output, STDERR_FILENO);
            }
        });
        process_.start(kClient, args);
        process_.waitForStarted(kEventCapMs);
    }
    ~DirectClient() {
        if (Ended()) return;
        process_.kill();
        process_.waitForFinished(30000);
    }
    DirectClient(const DirectClient&) = delete;
    DirectClient& operator=(const DirectClient&) = delete;

    pid_t Pid() const { return static_cast<pid_t>(process_.processId()); }
    bool Ended() const { return process_.state() == QProcess::NotRunning; }
    bool WaitEnd() {
        return WaitUntil([&] { return Ended(); });
    }
    // How it ended: "status N", or "signal N" when a signal ended it.
    std::string Ending() const {
        return (process_.exitStatus() == QProcess::NormalExit ? "status " : "signal ") +
               std::to_string(process_.exitCode());
    }
    std::string Err() const { return err_.toStdString(); }

private:
    QProcess process_;
    QByteArray err_;
};

// A reader of the client's output that has gone (a lobby that closed its end
// of the pipe) never ends it: with its standard output and error on such a
// pipe and made to write from the toolkit's start on (debug logging, a time
// scale that is not a number), the client logs in, and ends normally when it
// is asked to.
TEST(ClientProcess, AClosedOutputPipeNeverEndsTheClient) {
    Environment env;
    Lobby lobby(env, "");  // the lobby window; its own client fails at once
    ASSERT_TRUE(lobby.WaitFor("client-exit"));
    auto server = StartServer(kLoginAnswered + std::string("expect 16 timeout=180000\nawait-close timeout=180000\n"));
    env.Set("QT_LOGGING_RULES", "*.debug=true");
    env.Set("QINTAR_TIME_SCALE", "fast");
    Pipe output;
    output.CloseReadEnd();  // nobody reads it
    Pipe input;
    ASSERT_TRUE(input.Write(LineFor(server->Port()) + "\n"));
    DirectClient client(env, {"-"}, input.ReadEnd(), output.WriteEnd());
    output.CloseWriteEnd();
    ASSERT_TRUE(WaitUntil([&] { return !server->Received().empty() || client.Ended(); }));
    ASSERT_FALSE(client.Ended()) << client.Ending();
    EXPECT_EQ(server->Received()[0], ExpectedLogin("alice", "T0KEN"));
    ASSERT_EQ(::kill(client.Pid(), SIGTERM), 0);
    ASSERT_TRUE(client.WaitEnd());
    EXPECT_EQ(client.Ending(), "status 0");
    ASSERT_TRUE(WaitUntil([&] { return server->Finished(); })) << server->Failure();
    EXPECT_TRUE(server->Succeeded()) << server->Failure();  // the leave came
}

// A request to end before the table exists ends the client with status 0 and
// the lobby window restored; nothing is connected. What the game server
// would see is looked for on a listening socket of the test's, which holds
// any connection made to it until the test looks.
void ExpectEndedBeforeTheTable(DirectClient& client, Lobby& lobby, int linesBefore, QTcpServer& server) {
    ASSERT_TRUE(client.WaitEnd());
    ASSERT_EQ(client.Ending(), "status 0") << client.Err();
    EXPECT_GT(lobby.WaitForLine("recv 274 61728 0 restore", linesBefore), linesBefore) << lobby.Out();
    EXPECT_FALSE(server.waitForNewConnection(0));
}

// While the client waits for its line on standard input: all of the line but
// its end has been written and read (the pipe is empty again), so the client
// is provably waiting for the rest. The line is not known: the default
// lobby's window is restored.
TEST(ClientProcess, ATerminationSignalWhileTheLineIsAwaitedRestoresTheLobby) {
    Environment env;
    Lobby lobby(env, "");  // the default lobby window; its own client fails at once
    ASSERT_TRUE(lobby.WaitFor("client-exit"));
    const int before = int(lobby.Lines().size()) - 1;
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    Pipe input;
    ASSERT_TRUE(input.Write(LineFor(server.serverPort())));
    DirectClient client(env, {"-"}, input.ReadEnd());
    input.CloseReadEnd();
    ASSERT_TRUE(WaitUntil([&] { return input.Unread() == 0 || client.Ended(); }));
    ASSERT_FALSE(client.Ended()) << client.Ending() << client.Err();
    ASSERT_EQ(::kill(client.Pid(), SIGTERM), 0);
    ExpectEndedBeforeTheTable(client, lobby, before, server);
}

// While the toolkit is being built (stopped there by the test's plug-in, the
// request sent while it stands): the line came as arguments, so the lobby it
// names is restored.
TEST(ClientProcess, ATerminationSignalWhileTheToolkitStartsRestoresTheLobbyTheLineNames) {
    Environment env;
    Lobby lobby(env, "", {"--title", "大厅A", "--table", "桌7"});  // its own client fails at once
    ASSERT_TRUE(lobby.WaitFor("client-exit"));
    const int before = int(lobby.Lines().size()) - 1;
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    StopInsideTheToolkit(env);
    DirectClient client(env, {QString::fromStdString(LineFor(server.serverPort(), "0$$0$$$", "1$大厅A$桌7$"))});
    const GoesOn goesOn{client.Pid()};
    ASSERT_TRUE(WaitUntil([&] { return StateOf(client.Pid()) == 'T'; })) << client.Err();
    ASSERT_EQ(::kill(client.Pid(), SIGTERM), 0);
    ASSERT_EQ(::kill(client.Pid(), SIGCONT), 0);
    ExpectEndedBeforeTheTable(client, lobby, before, server);
}

// The history file holds the games of the current table only: one that a run
// which ended abnormally left behind is gone once the client has started.
TEST(ClientProcess, AHistoryFileLeftBehindIsRemovedAtStart) {
    Environment env;
    const QString folder = env.DataPath() + QStringLiteral("/qintar");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile stale(folder + QStringLiteral("/info.qv"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("[juNum:1]\r\ncount( 0 )=1\r\ncount( 0 )( 0 )=old\r\n");
    stale.close();
    auto server = StartServer("expect 18 timeout=180000\nawait-close timeout=180000\n");
    Lobby lobby(env, LineFor(server->Port()));
    ASSERT_TRUE(WaitUntil([&] { return !server->Received().empty(); })) << lobby.Err();
    EXPECT_FALSE(QFile::exists(stale.fileName()));
}

// A free port on 127.0.0.1, chosen by the system.
std::uint16_t FreePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    return probe.serverPort();
}

class Socks5 : public ::testing::TestWithParam<bool> {};

TEST_P(Socks5, LoginReachesTheServerThroughARealProxy) {
    if (kMicrosocks.isEmpty()) GTEST_SKIP() << "microsocks is not installed";
    const bool withPassword = GetParam();
    Environment env;
    const std::uint16_t proxyPort = FreePort();
    ASSERT_NE(proxyPort, 0);
    QStringList proxyArgs = {"-i", "127.0.0.1", "-p", QString::number(proxyPort)};
    if (withPassword)
        proxyArgs << "-u"
                  << "u1"
                  << "-P"
                  << "secret5";
    Proc proxy(env, kMicrosocks, proxyArgs);
    ASSERT_TRUE(WaitUntil([&] {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, proxyPort);
        return probe.waitForConnected(200);
    }));

    auto server = StartServer("expect 18 timeout=180000\nsend 18 15=1 11=10\nawait-close timeout=180000\n");
    const std::string proxyFields =
        "5$127.0.0.1$" + std::to_string(proxyPort) + "$" + (withPassword ? "u1$secret5$" : "$$");
    Lobby lobby(env, LineFor(server->Port(), proxyFields));
    ASSERT_TRUE(WaitUntil([&] { return !server->Received().empty(); })) << lobby.Err();
    EXPECT_EQ(server->Received()[0], ExpectedLogin("alice", "T0KEN"));
    // Written, then accepted: 771 both times.
    const int written = lobby.WaitForLine("recv 771 0 0");
    EXPECT_GE(written, 0) << lobby.Out();
    EXPECT_GT(lobby.WaitForLine("recv 771 0 0", written), written) << lobby.Out();
    EXPECT_THAT(lobby.Out() + lobby.Err(), Not(HasSubstr("secret5")));
}

INSTANTIATE_TEST_SUITE_P(ClientProcess, Socks5, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithPassword" : "WithoutPassword"; });

// A whole hand left alone: the deal shown and reported, the emperor offer answered
// with its default, a lead played from the hint, later turns passed, the kick
// offer declined, and the lobby told that a game is on while it lasts.
TEST(ClientProcess, PlaysAHandLeftAloneFromTheDealToTheHandOvers) {
    Environment env(kFast);
    QFile file(HAND_SCENARIO_PATH);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    std::string scenario = file.readAll().toStdString();
    const std::string login = "send 18 15=1 11=10 9=3";
    const auto at = scenario.find(login);
    ASSERT_NE(at, std::string::npos);
    scenario.replace(at, login.size(), "send 18 15=1 11=2 9=0");  // 3-second turns

    std::string error;
    auto steps = tools::ParseScenario(scenario, error);
    ASSERT_TRUE(steps) << error;
    tools::ScriptedServer server;
    server.SetTimeScale(kFast);
    ASSERT_TRUE(server.Listen());
    ServerLog log(server);
    server.Run(*steps);
    auto when = [&](const std::string& event, int nth = 1) { return log.When(event, nth); };

    Lobby lobby(env, LineFor(server.Port()));
    ASSERT_TRUE(WaitUntil([&] { return when("send type 1") >= 0; })) << server.Failure() << lobby.Err();
    // The lobby asks whether a game is on: it is.
    const int before = lobby.WaitForLine("recv 1127 0 0");
    EXPECT_GE(before, 0) << lobby.Out();
    lobby.Order("query");
    EXPECT_GT(lobby.WaitForLine("recv 1125 0 0", before), before) << lobby.Out();

    // The deal is shown card by card (34 steps of 200 ms) before it is reported (from the deal's sending to the
    // report's arrival: a busy machine only lengthens this).
    ASSERT_TRUE(WaitUntil([&] { return when("recv type 1") >= 0; })) << server.Failure();
    EXPECT_GE(when("recv type 1") - when("send type 1"), qint64(6000 * kFast));
    const Command dealShown = server.Received().back();
    // It carries the own seat: 0 would say the seating never stored it.
    ASSERT_EQ(dealShown[kSeatMaskOffset], 1);

    ASSERT_TRUE(WaitUntil([&] { return when("send type 9", 5) >= 0; })) << server.Failure();
    std::vector<Command> answers;
    for (const Command& c : server.Received())
        if (c[kTypeOffset] >= 2 && c[kTypeOffset] <= 7) answers.push_back(c);
    ASSERT_EQ(answers.size(), 5u);
    // The emperor offer's default with 过 offered is 过; the kick's is 过 too.
    EXPECT_EQ(answers[0][kTypeOffset], CmdEmperorChoice);
    EXPECT_EQ(answers[0][15], 1);
    EXPECT_EQ(answers[1][kTypeOffset], CmdKickChoice);
    EXPECT_EQ(answers[1][11], 2);
    // The lead is played from the hint; the turns that may pass are passed.
    EXPECT_EQ(answers[2][kTypeOffset], CmdMyPlay);
    EXPECT_EQ(answers[2][15], 2);
    EXPECT_GT(answers[2][17], 0);
    for (int i : {3, 4}) {
        EXPECT_EQ(answers[i][kTypeOffset], CmdMyPlay) << i;
        EXPECT_EQ(answers[i][15], 1) << i;
    }
    // Every answer carries the own seat.
    for (const Command& c : answers) EXPECT_EQ(c[kSeatMaskOffset], 1);
}

// The samples of a 16-bit mono wave file (every sound the client ships is one); none when it cannot be read.
std::vector<std::int16_t> WaveSamples(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    for (qsizetype at = 12; at + 8 <= bytes.size();) {  // the chunks after "RIFF", its size and "WAVE"
        quint32 size = 0;
        std::memcpy(&size, bytes.constData() + at + 4, 4);
        if (bytes.mid(at, 4) == "data") {
            std::vector<std::int16_t> pcm(std::min<qsizetype>(size, bytes.size() - at - 8) / 2);
            if (!pcm.empty()) std::memcpy(pcm.data(), bytes.constData() + at + 8, pcm.size() * 2);
            return pcm;
        }
        at += 8 + qsizetype{size} + (size & 1);
    }
    return {};
}

// Whether `voice`, as a voice slot plays it (8 dB down: 51/128 of each sample), was heard whole over the background
// loop, which plays at full volume from its start on. The device mixes by adding, so what was heard less the loop
// is the voice.
bool VoiceHeardOverTheLoop(const std::vector<std::int16_t>& heard, const std::vector<std::int16_t>& loop,
                           const std::vector<std::int16_t>& voice) {
    constexpr std::size_t kWindow = 2048;
    if (loop.size() < kWindow || voice.empty()) return false;
    const auto start = std::search(heard.begin(), heard.end(), loop.begin(), loop.begin() + kWindow);
    if (start == heard.end()) return false;
    const auto p = static_cast<std::size_t>(start - heard.begin());
    auto rest = [&](std::size_t i) { return heard[i] - loop[(i - p) % loop.size()]; };
    std::vector<int> played(voice.size());
    std::transform(voice.begin(), voice.end(), played.begin(), [](std::int16_t v) { return v * 51 / 128; });
    const auto first = static_cast<std::size_t>(
        std::find_if(played.begin(), played.end(), [](int v) { return v != 0; }) - played.begin());
    std::size_t at = p;
    while (at < heard.size() && rest(at) == 0) ++at;
    if (first == played.size() || at < p + first || at - first + played.size() > heard.size()) return false;
    const std::size_t from = at - first;
    for (std::size_t k = 0; k < played.size(); ++k)
        if (rest(from + k) != played[k]) return false;
    return true;
}

// A table seated the usual way (five joins: the fifth resets it for the first hand), then all five seated again
// to bring the seats up to date: five joins since the reset give the players their voices, and bob's phrase of the
// spoken list is heard in one of the male voices. What the device played is read back from SDL's disk driver.
TEST(ClientProcess, APhraseOfTheSpokenListIsHeardOnceFiveJoinsCameAfterTheReset) {
    Environment env;
    QTemporaryDir output;
    const QString heardFile = output.filePath(QStringLiteral("heard.raw"));
    env.Set(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("disk"));
    env.Set(QStringLiteral("SDL_DISKAUDIOFILE"), heardFile);
    const QString common = QFileInfo(kClient).absolutePath() + QStringLiteral("/../common");
    const std::vector<std::int16_t> loop = WaveSamples(common + QStringLiteral("/music/majiang.wav"));
    ASSERT_FALSE(loop.empty());
    std::vector<std::vector<std::int16_t>> maleVoices;
    for (const char* code : {"10", "20", "30", "40", "50"}) {
        maleVoices.push_back(WaveSamples(common + "/qintar/v27" + code + "13a0.wav"));
        ASSERT_FALSE(maleVoices.back().empty()) << code;
    }

    auto server = StartServer(std::string(kLoginAnswered) + kFiveSeated + kFiveSeated +
                              "send 19 6=2 9=2 10=3 13=97 16:text=\"老包说道： 快出牌呀！\"\n"  // list 2, clip a0
                              "await-close timeout=180000\n");
    Lobby lobby(env, LineFor(server->Port()));
    qint64 lookedAt = 0;
    const bool heard = WaitUntil([&] {
        QFile file(heardFile);
        if (!file.open(QIODevice::ReadOnly) || file.size() < lookedAt + 8000) return false;  // a quarter second more
        const QByteArray bytes = file.readAll();
        lookedAt = bytes.size();
        std::vector<std::int16_t> pcm(static_cast<std::size_t>(bytes.size()) / 2);
        if (!pcm.empty()) std::memcpy(pcm.data(), bytes.constData(), pcm.size() * 2);
        return std::any_of(maleVoices.begin(), maleVoices.end(),
                           [&](const auto& voice) { return VoiceHeardOverTheLoop(pcm, loop, voice); });
    });
    EXPECT_TRUE(heard) << "bob's voice was not heard; " << server->Failure() << lobby.Err();
}

}  // namespace
}  // namespace qintar
