// The SOCKS5 driver against a fake socket and a recording host.
#include "link/proxy/proxy_client.h"
#include "support/due_timers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace qintar {
namespace {

using ::testing::ElementsAre;

// Records each connect and close as a text entry in calls and gathers every written byte in
// written, so tests can compare whole messages rather than single writes.
class FakeSocket : public ProxySocket {
public:
    std::vector<std::string> calls;
    ByteVector written;
    std::function<void()> onConnectCall;  // what the socket reports while dropping an earlier connection
    // The target is logged before onConnectCall runs, so a hook that calls back into the client
    // finds this connect already recorded.
    void ConnectToHost(const std::string& host, std::uint16_t port) override {
        calls.push_back("Connect " + host + ":" + std::to_string(port));
        if (onConnectCall) onConnectCall();
    }
    void Write(const std::uint8_t* data, std::size_t size) override {
        written.insert(written.end(), data, data + size);
    }
    void Close() override { calls.push_back("Close"); }
    // Returns the bytes written since the last take and leaves the buffer empty, so each check
    // sees only the next message the client sent.
    ByteVector TakeWritten() { return std::exchange(written, {}); }
};

// Records each host call as one line in calls, in call order, so tests can match the exact
// sequence of host effects with ElementsAre.
class FakeHost : public ProxyHost {
public:
    std::vector<std::string> calls;
    ByteVector game;
    // Runs inside ShowMessage after the entry is recorded, which lets a test call back into the
    // client while a failure text is still being shown.
    std::function<void()> whileMessageShown;
    void ShowMessage(const std::string& text) override {
        calls.push_back("Message " + text);
        if (whileMessageShown) whileMessageShown();
    }
    void PostToHall(std::uint32_t msg) override { calls.push_back("Post " + std::to_string(msg)); }
    void SetStatusLine(const std::string& text) override { calls.push_back("Status " + text); }
    void WriteLogin() override { calls.push_back("Login"); }
    void SetMainLoopRunning(bool on) override { calls.push_back(on ? "Loop on" : "Loop off"); }
    // Only the byte count goes into calls; the bytes themselves go into game, so a test checks
    // both how many and which bytes the game received.
    void DeliverGameBytes(const std::uint8_t* data, std::size_t size) override {
        calls.push_back("Game " + std::to_string(size));
        game.insert(game.end(), data, data + size);
    }
};

// The client writes exactly this after ConnectViaProxy followed by OnConnected; StartAndConnect
// asserts it and removes it from the buffer.
const ByteVector kGreeting = {0x05, 0x02, 0x00, 0x02};
// A complete reply to the connect request; feeding it ends the negotiation with success, as the
// success test and the new-attempt test show.
const ByteVector kConnectOk = {0x05, 0x00, 0x00, 0x01, 127, 0, 0, 1, 0x04, 0x38};

// A client of its own for one row of a table: connected to the proxy and fed the replies.
struct FreshNegotiation {
    FreshNegotiation(const ProxyTarget& target, const std::vector<ByteVector>& replies) {
        pc.ConnectViaProxy(target);
        pc.OnConnected();
        for (const auto& r : replies) pc.OnData(r.data(), r.size());
    }
    FakeSocket s;
    FakeHost h;
    GameState st;
    // pc is declared after s, h and st, so those members are built before the client takes
    // references to them, and the constructor body runs only once all four exist.
    ProxyClient pc{s, h, st};
};

class ProxyClientTest : public ::testing::Test {
protected:
    ProxyClientTest() {
        target.ProxyHost = "127.0.0.1";
        target.ProxyPort = 1080;
        target.ServerHost = "10.0.0.7";
        target.ServerPort = 80;
        target.User = "abc";
        target.Pass = "12345";
    }
    // Hands the whole vector to OnData in one call; tests that need replies to arrive separately
    // call Feed once per reply.
    void Feed(const ByteVector& bytes) { client.OnData(bytes.data(), bytes.size()); }
    void StartAndConnect() {
        client.ConnectViaProxy(target);
        client.OnConnected();
        ASSERT_EQ(socket.TakeWritten(), kGreeting);
    }

    FakeSocket socket;
    FakeHost host;
    GameState state;
    // Declared after socket, host and state so the references it holds are to members that are
    // already constructed.
    ProxyClient client{socket, host, state};
    ProxyTarget target;
};

TEST_F(ProxyClientTest, SuccessHandsTheSocketToTheGameLinkAndWritesTheLoginOnce) {
    // Watch off and tick 9 beforehand, so the checks after OnConnected show the client itself
    // turning the watch on and resetting the tick to 0.
    state.Link.LinkWatch = false;
    state.Link.TaskTicks[TickLinkWatch] = 9;
    client.ConnectViaProxy(target);
    // ConnectViaProxy only opens the socket to the proxy; nothing is written until OnConnected,
    // and the link stays shut until the connect reply.
    EXPECT_FALSE(state.Link.LinkOpen);
    EXPECT_THAT(socket.calls, ElementsAre("Connect 127.0.0.1:1080"));
    EXPECT_TRUE(socket.written.empty());

    client.OnConnected();
    EXPECT_EQ(socket.TakeWritten(), kGreeting);
    EXPECT_TRUE(state.Link.ReconnectPending);
    EXPECT_TRUE(state.Link.LinkWatch);
    EXPECT_EQ(state.Link.TaskTicks[TickLinkWatch], 0);

    Feed({0x05, 0x02});
    // Authentication request: 0x01, then length 3 and "abc", then length 5 and "12345".
    EXPECT_EQ(socket.TakeWritten(), (ByteVector{0x01, 0x03, 'a', 'b', 'c', 0x05, '1', '2', '3', '4', '5'}));
    Feed({0x01, 0x00});
    EXPECT_EQ(socket.TakeWritten(), (ByteVector{0x05, 0x01, 0x00, 0x01, 0x0A, 0x00, 0x00, 0x07, 0x00, 0x50}));
    // No stage of the negotiation touches the host before the connect reply.
    EXPECT_TRUE(host.calls.empty());

    ByteVector reply = kConnectOk;
    // Four bytes arriving in the same read as the complete reply must be passed on to the game,
    // which shows up as "Game 4" and in host.game.
    reply.insert(reply.end(), {0x00, 0x00, 0x00, 0x12});
    Feed(reply);
    EXPECT_TRUE(state.Link.LinkOpen);
    EXPECT_THAT(host.calls, ElementsAre("Post 771", "Status 连接代理服务器成功！", "Login", "Loop on", "Game 4"));
    EXPECT_EQ(host.game, (ByteVector{0x00, 0x00, 0x00, 0x12}));
    EXPECT_FALSE(client.Active());

    // Late arrivals or events change nothing and never write a second login.
    Feed(kConnectOk);
    client.OnClosed();
    client.HandshakeTimedOut();
    // Still only the five entries from the success, so the extra reply, close and time limit were
    // all ignored.
    EXPECT_EQ(host.calls.size(), 5u);
    EXPECT_THAT(socket.calls, ElementsAre("Connect 127.0.0.1:1080"));
}

TEST_F(ProxyClientTest, RefusalShowsItsTextThenClosesAndKeepsTheLinkShut) {
    struct Case {
        std::vector<ByteVector> replies;
        const char* text;
    } cases[] = {
        {{{0x05, 0xFF}}, "Message 请求代理失败！"},
        {{{0x05, 0x02}, {0x01, 0x01}}, "Message 代理服务器用户验证失败！"},
        {{{0x05, 0x00}, {0x05, 0x05, 0x00, 0x01, 0, 0, 0, 0, 0, 0}}, "Message 通过代理连接主站失败！"},
    };
    // Each row stops at a different stage: method refused, authentication rejected, and a connect
    // reply whose second byte is nonzero; each shows that stage's text, then closes the socket.
    for (const auto& c : cases) {
        FreshNegotiation run(target, c.replies);
        EXPECT_THAT(run.h.calls, ElementsAre(c.text));
        ASSERT_FALSE(run.s.calls.empty());
        EXPECT_EQ(run.s.calls.back(), "Close");
        EXPECT_FALSE(run.st.Link.LinkOpen);
        EXPECT_FALSE(run.pc.Active());
    }
}

TEST_F(ProxyClientTest, ProxyDroppingTheLinkFailsTheStageReached) {
    struct Case {
        std::vector<ByteVector> replies;
        const char* text;
    } cases[] = {
        {{}, "Message 请求代理失败！"},
        {{{0x05}}, "Message 请求代理失败！"},
        {{{0x05, 0x02}, {0x01}}, "Message 代理服务器用户验证失败！"},
        {{{0x05, 0x00}, {0x05, 0x00, 0x00, 0x01, 1, 2}}, "Message 通过代理连接主站失败！"},
    };
    // Each row gives fewer bytes than its stage needs (none, half the method reply, half the
    // authentication reply, six of the ten connect-reply bytes), then closes; the text names the
    // stage reached and partial bytes reach no game.
    for (const auto& c : cases) {
        FreshNegotiation run(target, c.replies);
        run.pc.OnClosed();
        EXPECT_THAT(run.h.calls, ElementsAre(c.text));
        EXPECT_TRUE(run.h.game.empty());
    }
}

TEST_F(ProxyClientTest, UnreachableProxyFailsTheRequest) {
    client.ConnectViaProxy(target);
    // A close before OnConnected means the proxy was never reached; it is reported with the
    // first-stage text and the socket is closed.
    client.OnClosed();
    EXPECT_THAT(host.calls, ElementsAre("Message 请求代理失败！"));
    EXPECT_THAT(socket.calls, ElementsAre("Connect 127.0.0.1:1080", "Close"));
}

TEST_F(ProxyClientTest, TimeLimitEndsTheHandshakeInTheFailurePath) {
    client.ConnectViaProxy(target);
    client.HandshakeTimedOut();
    EXPECT_THAT(host.calls, ElementsAre("Message 请求代理失败！"));
    ASSERT_FALSE(socket.calls.empty());
    EXPECT_EQ(socket.calls.back(), "Close");

    FakeSocket s;
    FakeHost h;
    GameState st;
    ProxyClient pc(s, h, st);
    pc.ConnectViaProxy(target);
    pc.OnConnected();
    // Choosing no authentication takes the client straight to the connect stage, so its timeout
    // reports the connect-stage text instead of the first-stage one.
    const ByteVector method = {0x05, 0x00};
    pc.OnData(method.data(), method.size());
    pc.HandshakeTimedOut();
    EXPECT_THAT(h.calls, ElementsAre("Message 通过代理连接主站失败！"));
}

TEST_F(ProxyClientTest, TimerRunsOutOnItsOwn) {
    // The loop waits on real Qt events with no direct HandshakeTimedOut call, so only the client's
    // own timer can produce the message.
    client.SetTimeLimit(10);
    client.ConnectViaProxy(target);
    QElapsedTimer clock;
    clock.start();
    while (host.calls.empty() && clock.elapsed() < 180000) {  // the cap only ends a broken test
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    EXPECT_THAT(host.calls, ElementsAre("Message 请求代理失败！"));
}

TEST_F(ProxyClientTest, HostNameIsResolvedToIpv4BeforeTheConnectRequest) {
    std::function<void(std::optional<Ipv4Address>)> pending;
    // The resolver keeps the completion instead of answering, so the test decides when, and with
    // what result, the lookup finishes.
    client.SetResolver([&](const std::string& name, auto done) {
        EXPECT_EQ(name, "game.example");
        pending = std::move(done);
    });
    target.ServerHost = "game.example";
    client.ConnectViaProxy(target);
    // With a name instead of a dotted address, the socket is not opened until the lookup
    // completes.
    EXPECT_TRUE(socket.calls.empty());
    ASSERT_TRUE(pending);
    pending(Ipv4Address{192, 0, 2, 9});
    EXPECT_THAT(socket.calls, ElementsAre("Connect 127.0.0.1:1080"));
    client.OnConnected();
    socket.TakeWritten();
    Feed({0x05, 0x00});
    EXPECT_EQ(socket.TakeWritten(), (ByteVector{0x05, 0x01, 0x00, 0x01, 192, 0, 2, 9, 0x00, 0x50}));
}

TEST_F(ProxyClientTest, UnresolvableHostFailsTheConnectStage) {
    std::function<void(std::optional<Ipv4Address>)> pending;
    client.SetResolver([&](const std::string&, auto done) { pending = std::move(done); });
    target.ServerHost = "nowhere.invalid";
    client.ConnectViaProxy(target);
    // An empty result counts as failure of the connect stage.
    pending(std::nullopt);
    EXPECT_THAT(host.calls, ElementsAre("Message 通过代理连接主站失败！"));
}

TEST_F(ProxyClientTest, LateLookupOfAnEarlierAttemptIsIgnored) {
    std::vector<std::function<void(std::optional<Ipv4Address>)>> pending;
    client.SetResolver([&](const std::string&, auto done) { pending.push_back(std::move(done)); });
    target.ServerHost = "game.example";
    client.ConnectViaProxy(target);
    // The second attempt supersedes the first: the first lookup's failure shows nothing, and only
    // the current lookup opens the socket, hence one Connect.
    client.ConnectViaProxy(target);
    ASSERT_EQ(pending.size(), 2u);
    pending[0](std::nullopt);
    EXPECT_TRUE(host.calls.empty());
    pending[1](Ipv4Address{127, 0, 0, 1});
    EXPECT_THAT(socket.calls, ElementsAre("Connect 127.0.0.1:1080"));
}

TEST_F(ProxyClientTest, CredentialsGoOutInGbkAndOverlongOnesFailAuthentication) {
    target.User = "用户";
    target.Pass = "pw";
    StartAndConnect();
    Feed({0x05, 0x02});
    // The length byte counts encoded bytes: two characters give 0x04 and four bytes, then the
    // password length 2 and "pw".
    EXPECT_EQ(socket.TakeWritten(), (ByteVector{0x01, 0x04, 0xD3, 0xC3, 0xBB, 0xA7, 0x02, 'p', 'w'}));

    std::string longUser;
    // 400 bytes cannot be given by a single length byte, so the client writes no request and
    // reports authentication failure.
    for (int i = 0; i < 200; ++i) longUser += "中";  // 200 characters, 400 bytes
    FakeSocket s;
    FakeHost h;
    GameState st;
    ProxyClient pc(s, h, st);
    target.User = longUser;
    pc.ConnectViaProxy(target);
    pc.OnConnected();
    // Discards the greeting so the emptiness check below covers only the authentication stage.
    s.TakeWritten();
    const ByteVector method = {0x05, 0x02};
    pc.OnData(method.data(), method.size());
    EXPECT_TRUE(s.written.empty());
    EXPECT_THAT(h.calls, ElementsAre("Message 代理服务器用户验证失败！"));
}

TEST_F(ProxyClientTest, NewAttemptStartsAgainFromTheGreeting) {
    StartAndConnect();
    Feed({0x05, 0xFF});
    client.ConnectViaProxy(target);
    EXPECT_FALSE(state.Link.LinkOpen);
    // After a refusal a new attempt starts over: active again, link shut, and the next OnConnected
    // resends the greeting.
    EXPECT_TRUE(client.Active());
    client.OnConnected();
    EXPECT_EQ(socket.TakeWritten(), kGreeting);
    Feed({0x05, 0x00});
    socket.TakeWritten();
    Feed(kConnectOk);
    EXPECT_TRUE(state.Link.LinkOpen);
    // One login across both attempts, since the first one failed.
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "Login"), 1);
}

TEST_F(ProxyClientTest, CloseOfTheDroppedEarlierConnectionDoesNotEndTheNewAttempt) {
    // The hook reports a close during ConnectToHost, as the socket does while dropping an earlier
    // connection; the client must keep the new attempt going.
    socket.onConnectCall = [this] { client.OnClosed(); };
    client.ConnectViaProxy(target);
    EXPECT_TRUE(client.Active());
    EXPECT_TRUE(host.calls.empty());
    client.OnConnected();
    EXPECT_EQ(socket.TakeWritten(), kGreeting);
}

TEST_F(ProxyClientTest, AttemptStartedWhileTheFailureIsShownKeepsItsSocket) {
    StartAndConnect();
    // Clears itself first so it runs only once.
    host.whileMessageShown = [this] {
        host.whileMessageShown = nullptr;
        client.ConnectViaProxy(target);
    };
    Feed({0x05, 0xFF});
    // In the refusal test, Close follows the message; here no Close follows, because the failure
    // path must not close the socket the new attempt now uses.
    EXPECT_THAT(socket.calls, ElementsAre("Connect 127.0.0.1:1080", "Connect 127.0.0.1:1080"));
    EXPECT_TRUE(client.Active());
}

TEST_F(ProxyClientTest, CancelledNegotiationNeverShowsAFailure) {
    // At every stage: leaving the table ends the negotiation without a word, then
    // or when the socket's close and the time limit come afterwards.
    for (int replies = 0; replies <= 1; ++replies) {
        // Each round has its own client: zero replies cancels while still connecting, one reply
        // cancels at the connect stage.
        FakeSocket s;
        FakeHost h;
        GameState st;
        ProxyClient pc{s, h, st};
        pc.SetTimeLimit(20);
        pc.ConnectViaProxy(target);
        if (replies > 0) {
            pc.OnConnected();
            const ByteVector methodNoAuth = {0x05, 0x00};
            pc.OnData(methodNoAuth.data(), methodNoAuth.size());
        }
        pc.Cancel();
        EXPECT_FALSE(pc.Active());
        // Cancel leaves LinkOpen set, unlike a failure, which keeps it false.
        EXPECT_TRUE(st.Link.LinkOpen);
        pc.OnClosed();
        pc.HandshakeTimedOut();
        // The direct OnClosed and HandshakeTimedOut calls cover late events; the wait covers the
        // client's own timer, whose limit of 20 lies inside the span waited.
        ASSERT_TRUE(testing::WaitForTimersDueWithin(60));  // the time limit's timer would be due by then
        EXPECT_TRUE(h.calls.empty()) << replies;
    }
}

// Only four dot-separated decimal parts, each from 0 to 255, give an address; two parts, a part of
// 256, names, IPv6 text and the empty string give no value.
TEST(ProxyClientAddress, OnlyDottedIpv4IsTakenAsAnAddress) {
    EXPECT_EQ(ProxyClient::ParseIpv4("10.0.0.7"), (Ipv4Address{10, 0, 0, 7}));
    EXPECT_EQ(ProxyClient::ParseIpv4("255.255.255.255"), (Ipv4Address{255, 255, 255, 255}));
    EXPECT_FALSE(ProxyClient::ParseIpv4("10.7"));
    EXPECT_FALSE(ProxyClient::ParseIpv4("256.0.0.1"));
    EXPECT_FALSE(ProxyClient::ParseIpv4("game.example"));
    EXPECT_FALSE(ProxyClient::ParseIpv4("::1"));
    EXPECT_FALSE(ProxyClient::ParseIpv4(""));
}

}  // namespace
}  // namespace qintar
