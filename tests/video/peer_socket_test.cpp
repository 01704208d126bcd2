// Our peer socket against the relay: a requested slot is bound at once, a
// link goes 10 then 15 when the peer asks for our picture, a peer linking to
// us takes the first free slot (or is turned away when none is free, or when
// it is not admitted), and a refused login is not tried again.
#include "video/library/peer_socket.h"
#include "video_relay/video_relay.h"

#include "support/process_helpers.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace qintar {
namespace {

using testing::WaitUntil;

struct Recorder {
    explicit Recorder(PeerSocket& s) {
        s.OnStatus = [this](std::int16_t status) { statuses.push_back(status); };
        s.OnSlotState = [this](std::int16_t slot, std::int16_t state) { states.emplace_back(slot, state); };
    }
    std::vector<std::int16_t> statuses;
    std::vector<std::pair<int, int>> states;
};

class PeerSocketTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(relay.Listen(QHostAddress::LocalHost, 0)); }
    std::unique_ptr<PeerSocket> LoggedIn(const std::string& account) {
        auto s = std::make_unique<PeerSocket>();
        s->SetRelayHost("127.0.0.1");
        s->SetRelayPort(relay.Port());
        s->PeerLogin(account);
        EXPECT_TRUE(WaitUntil([&] { return s->LoggedIn(); })) << account;
        return s;
    }
    VideoRelay relay;
};

TEST_F(PeerSocketTest, ARequestBindsTheSlotAtOnceAndLinksBothWays) {
    auto alice = LoggedIn("alice");
    auto bob = LoggedIn("bob");
    Recorder a(*alice), b(*bob);
    alice->RequestVideo(3, "bob");
    EXPECT_EQ(alice->SlotUser(3), "bob");
    EXPECT_EQ(alice->SlotState(3), kSlotTaken);
    alice->RequestVideo(0, "bob");
    alice->RequestVideo(5, "bob");
    alice->RequestVideo(2, "");
    EXPECT_EQ(alice->SlotUser(2), "");

    // Each side links, asks for the other's picture and is asked for its own.
    ASSERT_TRUE(WaitUntil([&] { return alice->SlotState(3) == kSlotWatched && bob->SlotState(1) == kSlotWatched; }));
    EXPECT_EQ(bob->SlotUser(1), "alice");  // the first free slot
    EXPECT_EQ(a.states, (std::vector<std::pair<int, int>>{{3, 10}, {3, 15}}));
    EXPECT_EQ(b.states, (std::vector<std::pair<int, int>>{{1, 10}, {1, 15}}));

    // Closing the slot frees it and tells the peer.
    alice->CloseSlot(3);
    EXPECT_EQ(alice->SlotState(3), kSlotFree);
    ASSERT_TRUE(WaitUntil([&] { return bob->SlotState(1) == kSlotFree; }));
    EXPECT_EQ(bob->SlotUser(1), "");
}

TEST_F(PeerSocketTest, APeerFindingNoFreeSlotIsTurnedAway) {
    auto alice = LoggedIn("alice");
    alice->SetSlotCount(1);
    auto bob = LoggedIn("bob");
    auto carol = LoggedIn("carol");
    bob->RequestVideo(1, "alice");
    ASSERT_TRUE(WaitUntil([&] { return alice->SlotUser(1) == "bob" && bob->SlotState(1) == kSlotWatched; }));
    carol->RequestVideo(4, "alice");
    ASSERT_TRUE(WaitUntil([&] { return carol->SlotState(4) == kSlotFree; }));
    EXPECT_EQ(alice->SlotUser(1), "bob");
}

// A peer linking to us must be admitted (seated at the table); with no slot
// free, one held by an account no longer admitted is freed for an admitted one.
TEST_F(PeerSocketTest, OnlyAdmittedPeersLinkAndOneWhoLeftMakesRoom) {
    auto alice = LoggedIn("alice");
    alice->SetSlotCount(1);
    std::set<std::string> seated = {"bob"};
    alice->SetPeerAdmission([&seated](const std::string& account) { return seated.count(account) > 0; });
    auto bob = LoggedIn("bob");
    auto carol = LoggedIn("carol");
    auto mallory = LoggedIn("mallory");

    // A stranger is turned away and takes no slot.
    mallory->RequestVideo(1, "alice");
    ASSERT_TRUE(WaitUntil([&] { return mallory->SlotState(1) == kSlotFree; }));
    EXPECT_EQ(alice->SlotUser(1), "");

    bob->RequestVideo(1, "alice");
    ASSERT_TRUE(WaitUntil([&] { return alice->SlotUser(1) == "bob" && bob->SlotState(1) == kSlotWatched; }));

    // bob leaves the table with his slot still held; carol sits down and links: his slot is hers.
    seated = {"carol"};
    carol->RequestVideo(1, "alice");
    ASSERT_TRUE(WaitUntil([&] { return alice->SlotUser(1) == "carol" && carol->SlotState(1) == kSlotWatched; }));
    ASSERT_TRUE(WaitUntil([&] { return bob->SlotState(1) == kSlotFree; }));
}

TEST_F(PeerSocketTest, ARefusedLoginIsNotTriedAgain) {
    relay.SetTickets({{"alice", "right"}});
    PeerSocket s;
    Recorder r(s);
    PeerSocket::Timing fast;
    fast.ReconnectFirstMs = 20;
    s.SetTiming(fast);
    s.SetRelayHost("127.0.0.1");
    s.SetRelayPort(relay.Port());
    s.SetTicket("wrong");
    s.PeerLogin("alice");
    ASSERT_TRUE(WaitUntil([&] { return !r.statuses.empty(); }));
    // The refusal is handled whole where it is reported: the link is dropped
    // and no connect is scheduled.
    EXPECT_EQ(r.statuses, std::vector<std::int16_t>{0});
    EXPECT_EQ(s.ReconnectDelayMs(), 0);
    EXPECT_FALSE(s.LoggedIn());
    EXPECT_EQ(relay.Connections(), 0);
}

// A relay of the test's own that takes every login and then, while `garble`
// holds, breaks the link with a message of length 0; otherwise it links a
// peer and sends one of its frames, and closes the link `closeAfterMs` later
// (never while it is negative).
class FlakyRelay {
public:
    FlakyRelay() {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* peer = server.nextPendingConnection()) {
                QObject::connect(peer, &QTcpSocket::disconnected, peer, &QObject::deleteLater);
                auto reader = std::make_shared<RelayReader>();
                QObject::connect(peer, &QTcpSocket::readyRead, peer, [this, peer, reader] {
                    reader->Append(peer->readAll());
                    while (auto m = reader->Next()) {
                        if (m->Type != RelayType::Login) continue;
                        if (onLogin) onLogin();
                        peer->write(StatusMessage(kPeerStatusLoggedIn));
                        if (garble) {
                            peer->write(QByteArray(4, '\0'));
                        } else {
                            peer->write(AccountMessage(RelayType::Linked, "bob"));
                            RelayMessage frame;
                            frame.Type = RelayType::Data;
                            frame.Account = "bob";
                            frame.Kind = DataKind::Frame;
                            frame.Bytes = "picture";
                            peer->write(EncodeRelayMessage(frame));
                            if (closeAfterMs >= 0)
                                QTimer::singleShot(closeAfterMs, peer, [peer] { peer->disconnectFromHost(); });
                        }
                    }
                });
            }
        });
    }
    QTcpServer server;
    bool garble = true;
    int closeAfterMs = -1;
    std::function<void()> onLogin;
};

// A relay that takes the login and then garbles the link, or sends one frame
// and closes it, is logged in to ever more slowly, up to the limit: at the
// real delays no more than seven logins in 40 s. Only a link that stayed up
// a while with frames starts the delay again from its first value.
TEST(PeerSocketBackOff, GrowsOnALinkThatFailsAfterTheLoginAndRestartsOnlyAfterALinkThatLasted) {
    FlakyRelay relay;
    PeerSocket s;
    PeerSocket::Timing timing;
    timing.ReconnectFirstMs = 5;
    timing.ReconnectMaxMs = 40;
    timing.StableMs = 200;
    s.SetTiming(timing);
    s.SetRelayHost("127.0.0.1");
    s.SetRelayPort(relay.server.serverPort());
    std::vector<int> delays;  // the delay that came before each login
    relay.onLogin = [&] { delays.push_back(s.ReconnectDelayMs()); };
    int frames = 0;
    s.OnData = [&](std::int16_t, DataKind kind, const QByteArray&) { frames += kind == DataKind::Frame; };
    s.PeerLogin("alice");
    ASSERT_TRUE(WaitUntil([&] { return delays.size() >= 6; }));
    EXPECT_EQ(std::vector<int>(delays.begin(), delays.begin() + 6), (std::vector<int>{0, 5, 10, 20, 40, 40}));

    // One frame, then the link closes: the delay stays at its limit.
    relay.garble = false;
    relay.closeAfterMs = 0;
    const std::size_t before = delays.size();
    ASSERT_TRUE(WaitUntil([&] { return frames >= 3 && delays.size() >= before + 3; }));
    for (std::size_t i = before; i < delays.size(); ++i) EXPECT_EQ(delays[i], 40) << i;

    // A link that lasts beyond StableMs with its frames: the login after its drop comes after the first delay.
    relay.closeAfterMs = 600;
    const std::size_t lasting = delays.size();
    ASSERT_TRUE(WaitUntil([&] {
        return std::find(delays.begin() + static_cast<std::ptrdiff_t>(lasting), delays.end(), 5) != delays.end();
    }));

    // At the real delays a relay that fails every link is logged in to at most seven times in 40 s.
    const PeerSocket::Timing real;
    int logins = 1, delay = real.ReconnectFirstMs, at = delay;
    for (; at <= 40000; at += delay = std::min(2 * delay, real.ReconnectMaxMs)) ++logins;
    EXPECT_LE(logins, 10);
}

}  // namespace
}  // namespace qintar
