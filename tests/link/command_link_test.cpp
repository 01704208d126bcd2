// The send queue, the chat packing and the receive ring.
#include "session/resets.h"
#include "support/link_fakes.h"

#include <gtest/gtest.h>

#include <numeric>

namespace qintar {
namespace {

using testing::LinkFixture;
using testing::MakeCommand;

std::vector<std::uint8_t> Bytes(const Command& c, std::size_t from, std::size_t to) {
    return {c.begin() + static_cast<std::ptrdiff_t>(from), c.begin() + static_cast<std::ptrdiff_t>(to)};
}

Command QueuedChat(LinkFixture& f, const std::string& text) {
    Command cmd = MakeCommand(CmdChatLine);
    std::fill(cmd.begin() + 16, cmd.end(), 0xEE);  // whatever the builder left there
    f.link.SendChat(cmd, text);
    Command queued{};
    std::copy_n(f.link.SendRing.begin(), kCommandSize, queued.begin());
    return queued;
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST(ChatPacking, TextIsGbkFromSixteenThenZeros) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::uint8_t> expected;  // bytes from [16]; everything after them 0
    };
    std::vector<std::uint8_t> hundredA(100, 'a');
    std::vector<std::uint8_t> hundredZhong;
    for (int i = 0; i < 100; ++i) hundredZhong.insert(hundredZhong.end(), {0xD6, 0xD0});
    std::vector<std::uint8_t> cutAtZhong(99, 'a');
    cutAtZhong.insert(cutAtZhong.end(), {0xD6, 0xD0});

    const std::vector<Case> cases = {
        {"letters and a double-byte character", "ab中", {0x61, 0x62, 0xD6, 0xD0}},
        {"101 characters keep the first 100", Repeat("a", 101), hundredA},
        {"100 double-byte characters fill [16] to [215]", Repeat("中", 100), hundredZhong},
        {"a double-byte 100th character is kept whole", Repeat("a", 99) + "中b", cutAtZhong},
        {"a character GBK lacks becomes ?", "x\xF0\x9F\x98\x80", {'x', '?'}},
    };
    for (const Case& c : cases) {
        LinkFixture f;
        const Command q = QueuedChat(f, c.text);
        const std::size_t end = 16 + c.expected.size();
        EXPECT_EQ(Bytes(q, 16, end), c.expected) << c.name;
        EXPECT_EQ(Bytes(q, end, kCommandSize), std::vector<std::uint8_t>(kCommandSize - end, 0)) << c.name;
        EXPECT_EQ(q[kTypeOffset], CmdChatLine) << c.name;
        EXPECT_EQ(f.link.SendWaiting(), kCommandSize) << c.name;
    }
}

// A chat command goes out only with its text: an empty text, or the plain
// send that carries none, queues nothing.
TEST(ChatPacking, EmptyTextQueuesNothingAndLeavesTheBufferAlone) {
    for (const bool plainSend : {false, true}) {
        LinkFixture f;
        Command cmd = MakeCommand(CmdChatLine);
        cmd[20] = 0x33;
        cmd[260] = 0x44;
        f.state.Link.EchoTag = {7, 8};
        const Command before = cmd;
        if (plainSend) {
            f.link.SendCommand(cmd);
        } else {
            f.link.SendChat(cmd, "");
        }
        EXPECT_EQ(cmd, before) << plainSend;
        EXPECT_EQ(f.link.SendWaiting(), 0u) << plainSend;
        EXPECT_FALSE(f.state.Link.SendPending) << plainSend;
    }
}

TEST(SendQueue, QueuedCopyKeepsBuilderBytesAndCallerGetsTheEchoTag) {
    LinkFixture f;
    f.state.Link.EchoTag = {5, 9};
    f.state.Link.TaskTicks[TickSend] = 3;
    Command cmd = MakeCommand(CmdReady);
    cmd[15] = 1;
    const Command built = cmd;
    f.link.SendCommand(cmd);
    EXPECT_TRUE(f.state.Link.SendPending);
    EXPECT_EQ(f.state.Link.TaskTicks[TickSend], 0);
    EXPECT_EQ(cmd[260], 5);
    EXPECT_EQ(cmd[261], 9);
    f.link.SendStep();
    ASSERT_EQ(f.socket.sent.size(), 1u);
    EXPECT_EQ(f.socket.sent[0], std::vector<std::uint8_t>(built.begin(), built.end()));
}

TEST(SendQueue, CommandOfADisconnectedSocketIsConsumedAndNeverSent) {
    LinkFixture f;
    f.socket.state = GameSocket::kClosed;
    Command cmd = MakeCommand(CmdKeepAlive);
    f.link.SendCommand(cmd);
    f.link.SendStep();
    EXPECT_EQ(f.link.SendWaiting(), 0u);
    f.socket.state = GameSocket::kConnected;
    f.link.SendStep();
    EXPECT_TRUE(f.socket.sent.empty());
    EXPECT_FALSE(f.state.Link.SendPending);
}

TEST(SendQueue, FullQueueRefusesNewCommandsAndKeepsTheWaitingOnes) {
    LinkFixture f;
    for (int i = 0; i < 127; ++i) {
        Command c = MakeCommand(CmdKeepAlive, static_cast<std::uint8_t>(i));
        f.link.SendCommand(c);
    }
    Command extra = MakeCommand(CmdMyPlay, 0xAA);
    f.link.SendCommand(extra);
    EXPECT_EQ(f.link.RefusedCommands(), 1u);
    EXPECT_EQ(f.link.SendWaiting(), 127 * kCommandSize);
    for (int i = 0; i < 128; ++i) f.link.SendStep();
    ASSERT_EQ(f.socket.sent.size(), 127u);
    for (int i = 0; i < 127; ++i) EXPECT_EQ(f.socket.sent[i][100], i);
}

TEST(Rings, IndexesComeBackToZeroAfter128CommandsAndNoCommandStraddlesTheEnd) {
    LinkFixture f;
    for (int i = 0; i < 128; ++i) {
        Command c = MakeCommand(CmdPlay, static_cast<std::uint8_t>(i));
        c[0] = 0xA1;
        c[271] = 0xB2;
        f.link.SendCommand(c);
        f.link.SendStep();
        f.socket.Deliver(c);
        Command cut{};
        ASSERT_TRUE(f.link.CutStep(cut));
        EXPECT_EQ(cut, c) << i;
    }
    EXPECT_EQ(f.link.SendRead, 0u);
    EXPECT_EQ(f.link.SendWrite, 0u);
    EXPECT_EQ(f.link.RecvRead, 0u);
    EXPECT_EQ(f.link.RecvWrite, 0u);
}

TEST(Rings, CommandIsCutOnlyWhenWhole) {
    LinkFixture f;
    const Command c = MakeCommand(CmdDeal, 3);
    f.socket.Deliver(std::span(c.data(), 271));
    Command cut{};
    EXPECT_FALSE(f.link.CutStep(cut));
    EXPECT_TRUE(f.state.Link.RecvActive);
    f.socket.Deliver(std::span(c.data() + 271, 1));
    ASSERT_TRUE(f.link.CutStep(cut));
    EXPECT_EQ(cut, c);
}

// Commands told apart by a 16-bit number at [100].
std::vector<std::uint8_t> Numbered(int from, int count) {
    std::vector<std::uint8_t> bytes;
    for (int i = from; i < from + count; ++i) {
        Command c = MakeCommand(CmdChatLine);
        c[100] = static_cast<std::uint8_t>(i & 0xFF);
        c[101] = static_cast<std::uint8_t>(i >> 8);
        bytes.insert(bytes.end(), c.begin(), c.end());
    }
    return bytes;
}
int NumberOf(const Command& c) { return c[100] | c[101] << 8; }

// A flood fills the ring and waits in the socket: the ring never overflows,
// and every command comes out whole and in order as the ring drains. Bytes
// handed over beyond the room (the rest of a proxy reply) are held, ahead of
// what the socket still holds back, and a reset of the queues keeps both.
TEST(Rings, AFloodWaitsOutsideTheRingAndComesOutInOrder) {
    LinkFixture f;
    f.socket.Deliver(Numbered(0, 130));  // 130 commands whatever the room
    EXPECT_EQ(f.link.RecvRoom(), 0u);
    EXPECT_EQ(f.link.RecvWaiting(), CommandLink::kRingSize - 1);
    EXPECT_EQ(f.link.RecvHeld(), 130 * kCommandSize - (CommandLink::kRingSize - 1));
    std::vector<std::uint8_t> more = Numbered(130, 400);
    more.insert(more.end(), 100, 0x01);  // and the start of one more
    f.socket.Offer(more);
    EXPECT_EQ(f.socket.backlog.size(), more.size());  // no room: the socket keeps it all

    std::vector<int> cut;
    Command c{};
    while (cut.size() < 200 && f.link.CutStep(c)) cut.push_back(NumberOf(c));
    EXPECT_EQ(f.link.RecvHeld(), 0u);
    EXPECT_LT(f.socket.backlog.size(), more.size());
    const std::size_t waiting = f.link.RecvWaiting() / kCommandSize;
    f.link.ResetQueues();  // the ring's whole commands go; what waits beyond it stays
    while (f.link.CutStep(c)) cut.push_back(NumberOf(c));
    EXPECT_TRUE(f.socket.backlog.empty());
    EXPECT_EQ(f.link.RecvWaiting(), 100u);

    std::vector<int> expected(530 - waiting);
    std::iota(expected.begin(), expected.begin() + 200, 0);
    std::iota(expected.begin() + 200, expected.end(), 200 + static_cast<int>(waiting));
    EXPECT_EQ(cut, expected);
    EXPECT_TRUE(f.services.calls.empty());  // nothing ends, nothing is restored
}

// The main loop drains a flood at one command a tick and the table stays.
TEST(Rings, TheMainLoopHandlesAFloodOneCommandATick) {
    LinkFixture f;
    f.socket.Offer(Numbered(0, 1000));
    int ticks = 0;
    while (f.processor.commands.size() < 1000 && ticks < 5000) {
        f.loop.Tick();
        ++ticks;
    }
    ASSERT_EQ(f.processor.commands.size(), 1000u);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(NumberOf(f.processor.commands[static_cast<std::size_t>(i)]), i);
    EXPECT_LE(ticks, 1002);  // the first cut waits for the second tick
    EXPECT_FALSE(f.Called("Process: EndProcess"));
    EXPECT_TRUE(f.socket.backlog.empty());
}

TEST(Rings, ResetKeepsAPartlyReceivedCommandSoTheStreamStaysAligned) {
    LinkFixture f;
    const Command first = MakeCommand(CmdPlay, 1);
    const Command second = MakeCommand(CmdChatLine, 2);
    f.socket.Deliver(first);
    f.socket.Deliver(std::span(second.data(), 100));
    Command queued = MakeCommand(CmdKeepAlive);
    f.link.SendCommand(queued);

    f.link.ResetQueues();
    EXPECT_EQ(f.link.SendWaiting(), 0u);
    EXPECT_EQ(f.link.RecvWaiting(), 100u);

    f.socket.Deliver(std::span(second.data() + 100, kCommandSize - 100));
    Command cut{};
    ASSERT_TRUE(f.link.CutStep(cut));
    EXPECT_EQ(cut, second);  // the whole first command was dropped, the second is intact
    EXPECT_FALSE(f.link.CutStep(cut));
}

// A link lost with commands still waiting: the whole ones are kept and cut in
// order after the new connection's own; only the tail of the one cut off goes.
TEST(Rings, ANewConnectionKeepsTheWholeCommandsAndDropsOnlyAPartialTail) {
    LinkFixture f;
    const Command first = MakeCommand(CmdChatLine, 1);
    const Command second = MakeCommand(CmdEmperor, 2);
    f.socket.Deliver(first);
    f.socket.Deliver(second);
    f.socket.Deliver(std::span(first.data(), 50));  // the link broke mid-command
    f.socket.PeerCloses();
    EXPECT_EQ(f.socket.closes, 1);

    f.socket.Connect("127.0.0.1", 1);
    f.socket.BecomeConnected();
    EXPECT_EQ(f.link.RecvWaiting(), 2 * kCommandSize);
    const Command fresh = MakeCommand(CmdLoginReply, 9);
    f.socket.Deliver(fresh);
    std::vector<Command> cut(3);
    for (Command& c : cut) ASSERT_TRUE(f.link.CutStep(c));
    EXPECT_EQ(cut, (std::vector<Command>{first, second, fresh}));
    EXPECT_FALSE(f.link.CutStep(cut[0]));
}

// The same when the ring was full and bytes were held beyond it: the held whole
// commands stay, the partial tail is cut from the held bytes.
TEST(Rings, ANewConnectionKeepsWholeCommandsHeldBeyondAFullRing) {
    LinkFixture f;
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 130; ++i) {
        const Command c = MakeCommand(CmdChatLine, static_cast<std::uint8_t>(i));
        bytes.insert(bytes.end(), c.begin(), c.end());
    }
    bytes.resize(bytes.size() - 100);  // the last one cut off
    f.link.DataArrival(bytes);         // more than the ring's room, as a closing socket hands it over
    f.socket.Connect("127.0.0.1", 1);
    f.socket.BecomeConnected();
    Command c{};
    int n = 0;
    while (f.link.CutStep(c)) ASSERT_EQ(c[100], n++);
    EXPECT_EQ(n, 129);
    EXPECT_EQ(f.link.RecvWaiting(), 0u);
}

// A reset drops every byte a closed connection left, in the ring and held
// beyond it, whether the link is still down or a new connection has already
// brought back its whole commands; what a live connection delivers stays, a
// command of it only partly received included.
TEST(Rings, AResetDropsWhatAClosedConnectionLeftAndKeepsTheLiveStream) {
    for (const bool connectedAgain : {false, true}) {
        SCOPED_TRACE(connectedAgain);
        LinkFixture f;
        std::vector<std::uint8_t> old = Numbered(0, 200);
        old.resize(old.size() - 50);  // the link broke mid-command
        f.socket.Deliver(old);
        f.socket.PeerCloses();
        const std::vector<std::uint8_t> fresh = Numbered(1000, 2);
        if (connectedAgain) {
            f.socket.Connect("127.0.0.1", 1);
            f.socket.BecomeConnected();
            f.socket.Deliver(std::span(fresh.data(), 100));
        }
        f.link.ResetQueues();
        if (!connectedAgain) {
            f.socket.Connect("127.0.0.1", 1);
            f.socket.BecomeConnected();
            f.socket.Deliver(std::span(fresh.data(), 100));
        }
        f.socket.Deliver(std::span(fresh.data() + 100, fresh.size() - 100));
        std::vector<int> cut;
        for (Command c{}; f.link.CutStep(c);) cut.push_back(NumberOf(c));
        EXPECT_EQ(cut, (std::vector<int>{1000, 1001}));
    }
}

// A command counts as arrived on the live connection once its last byte is
// in, wherever the socket splits the stream, and before the commands ahead of
// it are cut: what an earlier connection brought and the proxy's reply do not
// count, and a new connection starts with nothing arrived.
TEST(Rings, ACommandHasArrivedOnTheLiveConnectionOnceWhole) {
    for (const std::size_t split : {1, 3, 4, 271, 272, 273, 1000}) {
        SCOPED_TRACE(split);
        LinkFixture f;
        const Command earlierReply = MakeCommand(CmdReconnectReply, 1);
        f.socket.Deliver(earlierReply);
        f.socket.Deliver(std::span(earlierReply.data(), 100));  // cut off by the loss
        EXPECT_TRUE(f.link.ArrivedOnLiveConnection(CmdReconnectReply));
        f.socket.PeerCloses();
        f.socket.Connect("127.0.0.1", 1);
        f.socket.BecomeConnected();
        EXPECT_FALSE(f.link.ArrivedOnLiveConnection(CmdReconnectReply));
        f.state.Link.LinkOpen = false;
        const std::uint8_t proxyReply[] = {5, 0, 0, CmdReconnectReply, 127, 0, 0, 1, 0, 80};
        f.socket.Deliver(proxyReply);
        f.state.Link.LinkOpen = true;

        const Command chat = MakeCommand(CmdChatLine, 2);
        const Command reply = MakeCommand(CmdReconnectReply, 3);
        std::vector<std::uint8_t> live(chat.begin(), chat.end());
        live.insert(live.end(), reply.begin(), reply.end());
        for (std::size_t at = 0; at < live.size(); at += split) {
            const std::size_t end = std::min(at + split, live.size());
            f.socket.Deliver(std::span(live.data() + at, end - at));
            EXPECT_EQ(f.link.ArrivedOnLiveConnection(CmdChatLine), end >= kCommandSize) << end;
            EXPECT_EQ(f.link.ArrivedOnLiveConnection(CmdReconnectReply), end == live.size()) << end;
        }
        std::vector<Command> cut(3);
        for (Command& c : cut) ASSERT_TRUE(f.link.CutStep(c));
        EXPECT_EQ(cut, (std::vector<Command>{earlierReply, chat, reply}));
    }
}

// While a lost link is being reconnected the live connection is read ahead of
// the ring until its reply has come, within a bound on what waits in all: a
// reply behind 600 lines in one write has arrived before one command is cut,
// wherever the socket splits the stream and whatever an earlier connection
// left (its whole commands kept, its cut-off tail dropped). A flood that puts
// the reply beyond the bound stays within it, the rest waiting in TCP, until
// the table has made room. Every command is cut once, in order, the reply in its turn.
TEST(Rings, WhileAReconnectAwaitsItsReplyTheLiveConnectionIsReadAheadWithinABound) {
    const struct {
        const char* name;
        int kept;    // whole commands the lost connection left
        int before;  // lines the server wrote before the reply
        std::size_t split;
        bool arrivedAtOnce;
    } cases[] = {
        {"600 lines, then the reply", 0, 600, 100000, true},
        {"behind what the lost connection left", 200, 600, 100000, true},
        {"in odd pieces", 0, 600, 1001, true},
        {"beyond the bound", 0, 1200, 100000, false},
        {"beyond the bound, behind what the lost connection left", 200, 800, 100000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LinkFixture f;
        f.state.Link.HoldSendQueue = true;  // the link was lost in a logged-in stay
        std::vector<std::uint8_t> lost = Numbered(0, c.kept);
        lost.insert(lost.end(), 100, 0x02);  // a command cut off by the loss
        f.link.DataArrival(lost);            // as a closing socket hands over what it held
        f.socket.Connect("127.0.0.1", 1);
        f.socket.BecomeConnected();

        std::vector<std::uint8_t> live = Numbered(1000, c.before);
        const Command reply = MakeCommand(CmdReconnectReply, 0xAA);
        const Command offer = MakeCommand(CmdEmperor, 0xBB);
        live.insert(live.end(), reply.begin(), reply.end());
        live.insert(live.end(), offer.begin(), offer.end());
        for (std::size_t at = 0; at < live.size(); at += c.split)
            f.socket.Offer(std::span(live.data() + at, std::min(c.split, live.size() - at)));
        EXPECT_EQ(f.link.ArrivedOnLiveConnection(CmdReconnectReply), c.arrivedAtOnce);
        EXPECT_LE(f.link.RecvWaiting() + f.link.RecvHeld(), CommandLink::kLookAheadBytes);
        EXPECT_EQ(f.socket.backlog.empty(), c.arrivedAtOnce);

        std::vector<int> cut;
        std::size_t mostWaiting = 0;
        for (Command cmd{}; f.link.CutStep(cmd);) {
            cut.push_back(cmd[kTypeOffset] == CmdChatLine ? NumberOf(cmd) : -cmd[kTypeOffset]);
            mostWaiting = std::max(mostWaiting, f.link.RecvWaiting() + f.link.RecvHeld());
        }
        EXPECT_LE(mostWaiting, CommandLink::kLookAheadBytes);
        EXPECT_TRUE(f.link.ArrivedOnLiveConnection(CmdReconnectReply));
        std::vector<int> expected(static_cast<std::size_t>(c.kept));
        std::iota(expected.begin(), expected.end(), 0);
        for (int i = 0; i < c.before; ++i) expected.push_back(1000 + i);
        expected.push_back(-CmdReconnectReply);
        expected.push_back(-CmdEmperor);
        EXPECT_EQ(cut, expected);
        EXPECT_EQ(f.link.RecvWaiting() + f.link.RecvHeld(), 0u);
        EXPECT_TRUE(f.socket.backlog.empty());
    }
}

// Once the reply has come, and outside a reconnect, nothing is read beyond the
// ring: a flood behind the reply waits in TCP.
TEST(Rings, ReadingAheadEndsWithTheReply) {
    LinkFixture f;
    f.state.Link.HoldSendQueue = true;
    f.socket.Connect("127.0.0.1", 1);
    f.socket.BecomeConnected();
    f.socket.Offer(MakeCommand(CmdReconnectReply, 1));
    ASSERT_TRUE(f.link.ArrivedOnLiveConnection(CmdReconnectReply));
    const std::vector<std::uint8_t> flood = Numbered(0, 400);
    f.socket.Offer(flood);
    EXPECT_EQ(f.link.RecvWaiting() + f.link.RecvHeld(), CommandLink::kRingSize - 1);
    EXPECT_EQ(f.socket.backlog.size(), flood.size() + kCommandSize - (CommandLink::kRingSize - 1));
}

TEST(Rings, BytesGoToTheProxyWhileTheLinkIsNotOpen) {
    LinkFixture f;
    std::vector<std::uint8_t> proxyBytes;
    f.link.SetProxyReceiver([&](std::span<const std::uint8_t> b) { proxyBytes.assign(b.begin(), b.end()); });
    f.state.Link.LinkOpen = false;
    const std::uint8_t reply[] = {5, 0};
    f.socket.Deliver(reply);
    EXPECT_EQ(proxyBytes, (std::vector<std::uint8_t>{5, 0}));
    EXPECT_EQ(f.link.RecvWaiting(), 0u);
    EXPECT_FALSE(f.state.Link.RecvActive);
}

TEST(Resets, ClearHandsAndQueuesEmptiesHandsAndRings) {
    LinkFixture f;
    f.state.Seats[0].CardCount = 33;
    f.state.Seats[0].Cards[5] = {CardCode::Make(14, 8, 77), 5};
    f.state.Seats[3].CardCount = 2;
    f.state.View.JoinCount = 5;
    f.state.Hand.GameInProgress = true;
    Command c = MakeCommand(CmdKeepAlive);
    f.link.SendCommand(c);
    f.socket.Deliver(MakeCommand(CmdPlay));

    ClearHandsAndQueues(f.state, f.link);
    for (const SeatState& s : f.state.Seats) {
        EXPECT_EQ(s.CardCount, 0);
        for (const CardSlot& slot : s.Cards) EXPECT_EQ(slot.ImageIndex, -1);
    }
    EXPECT_EQ(f.state.Seats[0].Cards[5].Code, CardCode::Make(14, 8, 77));  // codes stay
    EXPECT_EQ(f.state.View.JoinCount, 0);
    EXPECT_FALSE(f.state.Hand.GameInProgress);
    EXPECT_EQ(f.link.SendWaiting(), 0u);
    EXPECT_EQ(f.link.RecvWaiting(), 0u);
}

}  // namespace
}  // namespace qintar
