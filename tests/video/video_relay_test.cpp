// The relay against clients speaking its messages directly: logins, links,
// data only between linked accounts and stamped with the sender's login, the
// news of a leave, and the caps and time limits.
#include "video_relay/video_relay.h"

#include "support/process_helpers.h"

#include <gtest/gtest.h>

#include <QTcpSocket>
#include <QtEndian>

#include <memory>
#include <vector>

namespace qintar {
namespace {

using testing::WaitUntil;

// A client that speaks the relay's messages over a bare socket. Each received chunk goes to a
// RelayReader, and each whole message it yields is appended to got, so tests can wait on messages
// and count them by type.
class RawClient {
public:
    // The constructor waits for the connection, so Send can be used right away; the result of the
    // wait is not checked.
    explicit RawClient(quint16 port) {
        socket_.connectToHost(QHostAddress::LocalHost, port);
        QObject::connect(&socket_, &QTcpSocket::readyRead, [this] {
            reader_.Append(socket_.readAll());
            while (auto m = reader_.Next()) got.push_back(*m);
        });
        WaitUntil([&] { return socket_.state() == QAbstractSocket::ConnectedState; });
    }
    void Send(const QByteArray& bytes) { socket_.write(bytes); }
    // WaitFor succeeds once any LoginResult is in got; the last message received must then carry
    // status 2.
    bool Login(const std::string& account, const std::string& ticket = "t") {
        Send(LoginMessage(account, ticket));
        return WaitFor(RelayType::LoginResult) && got.back().Status == 2;
    }
    // An empty account matches any sender. got is searched from its start, so a match seen earlier
    // also satisfies later waits.
    bool WaitFor(RelayType type, const std::string& account = {}) {
        return WaitUntil([&] {
            for (const RelayMessage& m : got)
                if (m.Type == type && (account.empty() || m.Account == account)) return true;
            return false;
        });
    }
    // Counts every message of the type received so far.
    int Count(RelayType type) const {
        int n = 0;
        for (const RelayMessage& m : got) n += m.Type == type;
        return n;
    }
    bool WaitClosed() {
        return WaitUntil([&] { return socket_.state() == QAbstractSocket::UnconnectedState; });
    }
    QTcpSocket& Socket() { return socket_; }

    std::vector<RelayMessage> got;

private:
    QTcpSocket socket_;
    RelayReader reader_;
};

class RelayTest : public ::testing::Test {
protected:
    // Port 0 lets the system pick a free port, which is read back through Port.
    void SetUp() override { ASSERT_TRUE(relay.Listen(QHostAddress::LocalHost, 0)); }
    std::unique_ptr<RawClient> Client() { return std::make_unique<RawClient>(relay.Port()); }
    VideoRelay relay;
};

TEST_F(RelayTest, LinkedAccountsExchangeDataStampedWithTheSender) {
    auto alice = Client(), bob = Client(), carol = Client();
    ASSERT_TRUE(alice->Login("alice"));
    ASSERT_TRUE(bob->Login("bob"));
    ASSERT_TRUE(carol->Login("carol"));

    // Not linked yet: nothing passes.
    alice->Send(DataMessage("bob", DataKind::Frame, "early"));
    // A link asked for by alice tells both sides: each gets Linked naming the other.
    alice->Send(AccountMessage(RelayType::Link, "bob"));
    ASSERT_TRUE(alice->WaitFor(RelayType::Linked, "bob"));
    ASSERT_TRUE(bob->WaitFor(RelayType::Linked, "alice"));

    alice->Send(DataMessage("bob", DataKind::Frame, "f1"));
    ASSERT_TRUE(bob->WaitFor(RelayType::Data));
    const RelayMessage& data = bob->got.back();
    EXPECT_EQ(data.Account, "alice");  // the sender's login, not a name it chose
    EXPECT_EQ(data.Kind, DataKind::Frame);
    EXPECT_EQ(data.Bytes, "f1");
    // Exactly one data message arrives: the early one was dropped rather than held until the link.
    EXPECT_EQ(bob->Count(RelayType::Data), 1);  // "early" was dropped

    carol->Send(DataMessage("bob", DataKind::Frame, "sneak"));  // carol is linked to nobody
    bob->Send(DataMessage("alice", DataKind::Watch, {}));
    ASSERT_TRUE(alice->WaitFor(RelayType::Data, "bob"));
    EXPECT_EQ(bob->Count(RelayType::Data), 1);

    // A link to oneself or to someone not logged in is unavailable.
    carol->Send(AccountMessage(RelayType::Link, "carol"));
    carol->Send(AccountMessage(RelayType::Link, "dave"));
    // Waits on the later request; both requests must have been refused, giving two Unavailable
    // messages.
    ASSERT_TRUE(carol->WaitFor(RelayType::Unavailable, "dave"));
    EXPECT_EQ(carol->Count(RelayType::Unavailable), 2);
}

TEST_F(RelayTest, UnlinkAndDropTellTheOtherSide) {
    auto alice = Client(), bob = Client(), carol = Client();
    ASSERT_TRUE(alice->Login("alice"));
    ASSERT_TRUE(bob->Login("bob"));
    ASSERT_TRUE(carol->Login("carol"));
    alice->Send(AccountMessage(RelayType::Link, "bob"));
    alice->Send(AccountMessage(RelayType::Link, "carol"));
    ASSERT_TRUE(carol->WaitFor(RelayType::Linked, "alice"));

    alice->Send(AccountMessage(RelayType::Unlink, "bob"));
    ASSERT_TRUE(bob->WaitFor(RelayType::Unlinked, "alice"));
    // Sent after the unlink. Since bob counts no data at the end, this message was dropped.
    alice->Send(DataMessage("bob", DataKind::Frame, "after"));

    // abort drops the connection at once, and carol, still linked, must be told Unlinked.
    alice->Socket().abort();
    ASSERT_TRUE(carol->WaitFor(RelayType::Unlinked, "alice"));
    EXPECT_EQ(bob->Count(RelayType::Data), 0);
}

// A second login of the same account closes the older connection and ends its link with notice to
// bob. A new link then reaches the second connection.
TEST_F(RelayTest, ASecondLoginReplacesTheFirst) {
    auto first = Client(), bob = Client();
    ASSERT_TRUE(first->Login("alice"));
    ASSERT_TRUE(bob->Login("bob"));
    bob->Send(AccountMessage(RelayType::Link, "alice"));
    ASSERT_TRUE(first->WaitFor(RelayType::Linked, "bob"));

    auto second = Client();
    ASSERT_TRUE(second->Login("alice"));
    EXPECT_TRUE(first->WaitClosed());
    ASSERT_TRUE(bob->WaitFor(RelayType::Unlinked, "alice"));
    bob->Send(AccountMessage(RelayType::Link, "alice"));
    EXPECT_TRUE(second->WaitFor(RelayType::Linked, "bob"));
}

// With a ticket table set, a wrong ticket fails and ends the connection. An account missing from
// the table fails even with a ticket that is right for someone else.
TEST_F(RelayTest, TicketsAreCheckedWhenGiven) {
    relay.SetTickets({{"alice", "right"}});
    auto wrong = Client(), unknown = Client(), right = Client();
    EXPECT_FALSE(wrong->Login("alice", "wrong"));
    EXPECT_TRUE(wrong->WaitClosed());
    EXPECT_FALSE(unknown->Login("mallory", "right"));
    EXPECT_TRUE(right->Login("alice", "right"));
}

TEST_F(RelayTest, BadOrEarlyMessagesAndSilenceEndTheConnection) {
    auto early = Client();
    early->Send(AccountMessage(RelayType::Link, "bob"));  // before the login
    EXPECT_TRUE(early->WaitClosed());

    auto oversized = Client();
    ASSERT_TRUE(oversized->Login("alice"));
    // A four-byte big-endian length one over the cap, with no body: the length alone must end the
    // connection.
    QByteArray length(4, '\0');
    qToBigEndian<quint32>(kMaxRelayMessageBytes + 1, length.data());
    oversized->Send(length);
    EXPECT_TRUE(oversized->WaitClosed());

    // The first relay is closed and a second one with a one-second silence limit is used.
    relay.Close();
    VideoRelay quick;
    VideoRelay::Limits limits;
    limits.SilentMs = 1000;
    quick.SetLimits(limits);
    ASSERT_TRUE(quick.Listen(QHostAddress::LocalHost, 0));
    RawClient silent(quick.Port()), talking(quick.Port());
    ASSERT_TRUE(silent.Login("alice"));
    ASSERT_TRUE(talking.Login("bob"));
    // bob pings again as soon as his last ping is answered, until alice's silence ends her link.
    int pings = 0;
    // Bob pings only once each earlier ping has its pong, so he is never silent for long, while
    // alice sends nothing after her login.
    ASSERT_TRUE(WaitUntil([&] {
        if (talking.Count(RelayType::Pong) == pings) {
            talking.Send(BareMessage(RelayType::Ping));
            ++pings;
        }
        return silent.Socket().state() == QAbstractSocket::UnconnectedState;
    }));
    // Bob, who kept pinging, stays connected.
    EXPECT_EQ(talking.Socket().state(), QAbstractSocket::ConnectedState);
    EXPECT_GE(talking.Count(RelayType::Pong), 1);
}

// The queue cap is lowered to 256 KiB, so a few frames of 200 KiB overflow it.
TEST_F(RelayTest, AReceiverThatDoesNotReadLosesFramesNotTheLink) {
    VideoRelay::Limits limits;
    limits.MaxQueuedBytes = 256 * 1024;
    relay.SetLimits(limits);
    auto sender = Client();
    ASSERT_TRUE(sender->Login("alice"));
    // The receiver reads nothing once linked.
    QTcpSocket stalled;
    stalled.connectToHost(QHostAddress::LocalHost, relay.Port());
    ASSERT_TRUE(stalled.waitForConnected(testing::kEventCapMs));
    // With a read buffer of one byte, the socket stops taking data from the system once a byte
    // waits, so the relay's writes back up.
    stalled.setReadBufferSize(1);
    stalled.write(LoginMessage("bob", "t"));
    // The raw socket has no login helper, so the test waits until the relay counts both
    // connections before linking.
    ASSERT_TRUE(WaitUntil([&] { return relay.Connections() == 2; }));
    sender->Send(AccountMessage(RelayType::Link, "bob"));
    ASSERT_TRUE(sender->WaitFor(RelayType::Linked, "bob"));

    const QByteArray frame(200 * 1024, 'f');
    for (int i = 0; i < 200; ++i) {
        sender->Send(DataMessage("bob", DataKind::Frame, frame));
        // Each frame leaves the sender's socket before the next is sent, so the backlog grows at
        // the relay rather than in the sender: 200 frames of 200 KiB.
        WaitUntil([&] { return sender->Socket().bytesToWrite() == 0; });
    }
    ASSERT_TRUE(WaitUntil([&] { return relay.FramesDropped() > 0; }));
    // Dropping frames leaves both connections open.
    EXPECT_EQ(relay.Connections(), 2);
}

}  // namespace
}  // namespace qintar
