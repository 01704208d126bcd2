// Framing over a real loopback socket: the scripted server cuts its writes
// anywhere, and the client still hands whole, unchanged commands to
// ProcessCommand one at a time.
#include "link/utilities.h"
#include "platform/tcp_game_socket.h"
#include "scripted_server/scripted_server.h"
#include "support/link_fakes.h"
#include "support/process_helpers.h"

#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>

#include <chrono>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace qintar {
namespace {

using tools::ScriptedServer;
using tools::ScriptStep;

// The client side: the real socket, link and main loop on its 50 ms timer.
struct Client {
    // The link, loop and session all share this one GameState; the loop's ticks pass each cut
    // command through `client` to `processor`, whose recorded `commands` are what the tests
    // compare.
    GameState state;
    TcpGameSocket socket;
    SteadyClock clock;
    testing::RecordingPorts services;
    testing::RecordingProcessor processor;
    Session session{state, state, link, loop, services.AsPorts()};
    testing::ForwardingClient client{session, processor};
    CommandLink link{state.Link, state, socket};
    MainLoop loop{state.Link, state, link, socket, clock, client};
    // Puts the loop on a real timer, so ticks only happen while WaitSeconds lets events run.
    TimerBong bong{loop};
};

// Runs the loop until `done` holds; the cap only ends a broken test.
bool RunUntil(const std::function<bool()>& done, int ms = testing::kEventCapMs) {
    // The deadline is fixed once, so the whole wait is capped at `ms` however many rounds the loop
    // takes.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        // Returns false instead of failing here, so the caller's ASSERT_TRUE reports the broken
        // wait.
        if (std::chrono::steady_clock::now() > end) return false;
        // Waiting 10 ms with events handled lets the socket and the 50 ms timer run between
        // checks.
        WaitSeconds(0.01f);
    }
    return true;
}

// The commands a scenario sends whole, in order.
std::vector<Command> WholeSends(const std::vector<ScriptStep>& steps) {
    std::vector<Command> out;
    for (const ScriptStep& s : steps) {
        // A send whose length is not kCommandSize, such as one cut short by `partial`, is left
        // out: the client must never hand such bytes on as a command.
        if (s.kind == ScriptStep::Kind::Send && s.length == kCommandSize) out.push_back(s.command);
    }
    return out;
}

std::vector<ScriptStep> Parse(const std::string& text) {
    std::string error;
    auto steps = tools::ParseScenario(text, error);
    // A scenario that cannot be read fails the test with the parser's message and gives an empty
    // step list.
    EXPECT_TRUE(steps) << error;
    return steps ? *steps : std::vector<ScriptStep>{};
}

class Loopback : public ::testing::Test {
protected:
    void Play(const std::string& scenario) {
        // The server must listen before the client connects, so that Port() names a live socket;
        // the loop is started last, once the connect is under way.
        steps = Parse(scenario);
        ASSERT_TRUE(server.Listen());
        server.Run(steps);
        client.socket.Connect("127.0.0.1", server.Port());
        client.loop.Start();
    }
    std::vector<ScriptStep> steps;
    ScriptedServer server;
    Client client;
};

TEST_F(Loopback, OneByteAtATime) {
    Play(R"(
        chunk 1 pause=1
        send 20 16:text="甲乙" 48:text="m1" 226=1 168:text="alice"
        send 19 6=2 16:text="你好 world" 260=5 261=9
        send 23 15=1 271=0xFF
    )");
    // The expected list is the three sends in order; the wait stops at that many commands and the
    // exact comparison then fails on any extra, missing or changed one.
    const auto expected = WholeSends(steps);
    ASSERT_TRUE(RunUntil([&] { return client.processor.commands.size() >= expected.size(); }));
    EXPECT_EQ(client.processor.commands, expected);
    EXPECT_TRUE(server.Succeeded()) << server.Failure();
}

TEST_F(Loopback, ManyCommandsInOneWriteAndWritesCutAtOddPlaces) {
    // While held, the twelve sends leave together; the split offsets then cut later writes away
    // from command boundaries. The last digit of each u32 runs 0 to 9, then 0 and 1.
    std::string scenario = "hold\n";
    for (int i = 0; i < 12; ++i)
        scenario += "send 6 17=" + std::to_string(i) + " 20:u32=0x0103080" + std::to_string(i % 10) + "\n";
    scenario +=
        "flush\nsplit 1 271 273 817\nhold\nsend 9 8:be32=1000\nsend 9 8:be32=2000\nsend 9 8:be32=3000\n"
        "send 9 8:be32=4000\nflush\n";
    Play(scenario);
    const auto expected = WholeSends(steps);
    ASSERT_TRUE(RunUntil([&] { return client.processor.commands.size() >= expected.size(); }));
    EXPECT_EQ(client.processor.commands, expected);
    // However many commands are waiting, ProcessCommand is never entered again while it runs.
    EXPECT_EQ(client.processor.maxDepth, 1);
}

TEST_F(Loopback, CommandCutByALostLinkDoesNotShiftTheNextConnection) {
    Play(R"(
        send 20 226=1 16:text="甲"
        send 6 17=3 partial=100
        wait 400
        close
        accept
        send 29 15=1
        send 6 17=0 11=2
    )");
    // Only the first whole command may arrive before the link drops; the 100 bytes of the cut send
    // must not be handed on.
    ASSERT_TRUE(RunUntil(
        [&] { return client.processor.commands.size() == 1 && client.socket.State() != GameSocket::kConnected; }));
    client.socket.Connect("127.0.0.1", server.Port());  // as a reconnect would
    // The expected list holds the 20, 29 and 6 sends; if the partial bytes were kept, every
    // command on the new connection would be shifted by 100 bytes and none would match.
    const auto expected = WholeSends(steps);
    ASSERT_TRUE(RunUntil([&] { return client.processor.commands.size() >= expected.size(); }));
    EXPECT_EQ(client.processor.commands, expected);
    EXPECT_TRUE(server.Succeeded()) << server.Failure();
}

// Each time its mark is given, an `on` step's command is written, while the steps go on: once the step has been
// passed, not before.
TEST_F(Loopback, EachMarkWritesTheCommandsItAsksFor) {
    Play(R"(
        send 23 15=1
        gate seated timeout=180000
        on again send 19 6=2 16:text="再说一次"
        on again send 19 6=4 16:text="我也说"
        send 6 17=1
        gate done timeout=180000
    )");
    // The first command arriving shows the server is past its opening send.
    ASSERT_TRUE(RunUntil([&] { return client.processor.commands.size() == 1; }));
    server.Mark("again");  // before its steps: asks for nothing
    server.Mark("seated");
    ASSERT_TRUE(RunUntil([&] { return client.processor.commands.size() == 2; }));
    // Each mark writes both `on` commands, so two marks add four commands to the two already
    // handled: six in all.
    for (int i = 0; i < 2; ++i) server.Mark("again");
    ASSERT_TRUE(RunUntil([&] { return client.processor.commands.size() == 6; }));
    server.Mark("done");
    ASSERT_TRUE(RunUntil([&] { return server.Finished(); }));
    EXPECT_TRUE(server.Succeeded()) << server.Failure();
    std::vector<int> types;
    std::vector<int> seats;
    for (const Command& c : client.processor.commands) {
        types.push_back(c[kTypeOffset]);
        seats.push_back(c[6]);
    }
    EXPECT_EQ(types, (std::vector<int>{23, 6, 19, 19, 19, 19}));
    // Byte 6 is 0 for the type 23 and type 6 commands, whose fields lie elsewhere, and alternates
    // 2 and 4 for the four type 19 commands.
    EXPECT_EQ(seats, (std::vector<int>{0, 0, 2, 4, 2, 4}));
}

TEST_F(Loopback, ServerReadsTheClientsCommands) {
    Play(R"(
        expect 24 timeout=180000
        expect 7 timeout=180000
    )");
    // The loop writes one queued command per tick, so the server's two expect steps are only met
    // once the timer has run twice.
    for (std::uint8_t type : {CmdKeepAlive, CmdMyPlay}) {
        Command c{};
        c[kTypeOffset] = type;
        client.link.SendCommand(c);
    }
    ASSERT_TRUE(RunUntil([&] { return server.Finished(); }));
    EXPECT_TRUE(server.Succeeded()) << server.Failure();
    ASSERT_EQ(server.Received().size(), 2u);
}

TEST(TcpGameSocketStates, ConnectedThenErrorWhenRefusedThenClosed) {
    auto server = std::make_unique<ScriptedServer>();
    ASSERT_TRUE(server->Listen());
    const std::uint16_t port = server->Port();
    TcpGameSocket socket;
    int connectedEvents = 0;
    socket.OnConnected([&] { ++connectedEvents; });
    socket.Connect("127.0.0.1", port);
    // Connect returns before the connection is made, leaving the socket in a connecting state.
    EXPECT_TRUE(GameSocket::IsConnecting(socket.State()));
    ASSERT_TRUE(RunUntil([&] { return socket.State() == GameSocket::kConnected; }));
    EXPECT_EQ(connectedEvents, 1);
    EXPECT_EQ(socket.RemotePort(), port);

    socket.Close();
    EXPECT_EQ(socket.State(), GameSocket::kClosed);
    server.reset();  // nobody listens any more
    int closeEvents = 0;
    socket.OnClose([&] { ++closeEvents; });
    socket.Connect("127.0.0.1", port);
    // With the server gone the port refuses, and the socket ends in kError rather than staying in
    // a connecting state.
    ASSERT_TRUE(RunUntil([&] { return socket.State() == GameSocket::kError; }));
    EXPECT_EQ(closeEvents, 1);  // a refused connect is reported, so nothing waits for it
    socket.Close();
    EXPECT_EQ(socket.State(), GameSocket::kClosed);
}

// A close, the server's or our own, reads nothing from a device already shut
// (Qt warns on stderr at every such read), and loses nothing the server sent.
TEST(TcpGameSocketStates, AClosedSocketIsNeverRead) {
    // Static because a QtMessageHandler is a plain function pointer, so the lambda cannot capture;
    // it is cleared in case the test runs more than once in a process.
    static std::vector<std::string> deviceWarnings;
    deviceWarnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            if (text.contains(QStringLiteral("QIODevice"))) deviceWarnings.push_back(text.toStdString());
        });
    ScriptedServer server;
    ASSERT_TRUE(server.Listen());
    // The server sends one command and closes, accepts a second connection, then waits for the
    // client to close it.
    server.Run(Parse("send 19 6=4\nclose\naccept\nawait-close timeout=180000\n"));
    TcpGameSocket socket;
    std::size_t received = 0;
    int closeEvents = 0;
    socket.OnDataArrival([&](std::span<const std::uint8_t> bytes) { received += bytes.size(); });
    socket.OnClose([&] { ++closeEvents; });

    socket.Connect("127.0.0.1", server.Port());  // the server sends a command and closes
    ASSERT_TRUE(RunUntil([&] { return closeEvents == 1; }));
    // The command is counted in full before the close is reported.
    EXPECT_EQ(received, kCommandSize);
    socket.Connect("127.0.0.1", server.Port());  // we close
    ASSERT_TRUE(RunUntil([&] { return socket.State() == GameSocket::kConnected; }));
    socket.Close();
    ASSERT_TRUE(RunUntil([&] { return server.Finished(); }));
    // The earlier handler is restored before the checks, so later output goes where it did before.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(server.Succeeded()) << server.Failure();
    EXPECT_EQ(deviceWarnings, std::vector<std::string>{});
}

TEST(ScenarioText, RejectsWhatItCannotRead) {
    // The cases cover a missing type, a type over a byte, a field or u32 that runs past the
    // command's end, an unclosed text, an unknown word, an unreadable option value, an oversized
    // partial length and a non-numeric chunk size.
    for (const char* bad : {"send", "send 300", "send 6 272=1", "send 6 270:u32=1", "send 6 16:text=\"open",
                            "expect 6 soon", "frobnicate", "send 6 partial=999", "chunk x"}) {
        std::string error;
        EXPECT_FALSE(tools::ParseScenario(bad, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    std::string error;
    // Traced: send 9 puts 9 at byte 3; be32 0x01020304 at 8 gives 1,2,3,4; u16 0x0506 at 12 gives
    // 6,5 (low byte first); hex 0A0B at 260 gives 10,11; text after # is ignored.
    const auto steps = tools::ParseScenario("send 9 8:be32=0x01020304 12:u16=0x0506 260:hex=0A0B # tag\n", error);
    ASSERT_TRUE(steps) << error;
    const Command& c = (*steps)[0].command;
    EXPECT_EQ((std::vector<int>{c[3], c[8], c[9], c[10], c[11], c[12], c[13], c[260], c[261]}),
              (std::vector<int>{9, 1, 2, 3, 4, 6, 5, 10, 11}));
}

}  // namespace
}  // namespace qintar
