// The SOCKS5 client over a real socket through microsocks on 127.0.0.1 to a
// small local game server: the login must arrive intact, and the server's first
// command must reach the game stream with no proxy byte in front of it.
#include "link/proxy/proxy_client.h"

#include "support/process_helpers.h"

#include <QNetworkProxy>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace qintar {
namespace {

using ::qintar::testing::FreePort;
using ::qintar::testing::WaitUntil;
using ::testing::ElementsAre;

// Each byte is the fill value plus its index, wrapping past 255 through the uint8 cast, and then
// the type byte is overwritten; with fill 0x40 the bytes run 0x40, 0x41, 0x42 and so on. A login
// and a hello built with different fills therefore differ throughout, so one can never be mistaken
// for the other.
Command TestCommand(std::uint8_t type, std::uint8_t fill) {
    Command c{};
    for (std::size_t i = 0; i < c.size(); ++i) c[i] = static_cast<std::uint8_t>(fill + i);
    c[kTypeOffset] = type;
    return c;
}

// A game server that speaks first and records what it receives.
class GameServer {
public:
    // Port 0 lets the system choose a free port, which Port() reads back for the proxy target.
    GameServer() {
        server_.listen(QHostAddress::LocalHost, 0);
        // The hello is written as soon as a peer connects, before anything is read. So it can
        // reach the client right behind the proxy's last reply, and the test checks that it is not
        // swallowed by the negotiation.
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            QTcpSocket* peer = server_.nextPendingConnection();
            const Command hello = TestCommand(CmdLoginReply, 0x40);
            peer->write(reinterpret_cast<const char*>(hello.data()), hello.size());
            // received gathers bytes from every peer, in arrival order.
            QObject::connect(peer, &QTcpSocket::readyRead, [this, peer] { received += peer->readAll(); });
        });
    }
    std::uint16_t Port() const { return server_.serverPort(); }
    QByteArray received;

private:
    QTcpServer server_;
};

class Microsocks {
public:
    // The listen address and the chosen port come first, and extra (such as -u/-P) is appended
    // after them.
    bool Start(const QStringList& extra) {
        port_ = FreePort();
        process_.start("microsocks", QStringList{"-i", "127.0.0.1", "-p", QString::number(port_)} + extra);
        if (!process_.waitForStarted(testing::kEventCapMs)) return false;
        // Start succeeds only once a direct connection to the proxy port succeeds. The probe uses
        // NoProxy so an application-wide proxy setting cannot route it elsewhere.
        return WaitUntil([this] {
            QTcpSocket probe;
            probe.setProxy(QNetworkProxy::NoProxy);
            probe.connectToHost(QHostAddress::LocalHost, port_);
            return probe.waitForConnected(200);
        });
    }
    // The kill and the wait of up to 5000 ms keep the proxy from outliving the test.
    ~Microsocks() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    std::uint16_t Port() const { return port_; }

private:
    QProcess process_;
    std::uint16_t port_ = 0;
};

// The program's wiring, in small: the socket's bytes go to the negotiation
// while the link is shut and to the game stream once it is open.
class Wiring : public ProxySocket, public ProxyHost {
public:
    // client receives *this as both its socket and its host. state is declared before client, so
    // state.Link is already built when the client takes it.
    Wiring() : client(*this, *this, state.Link) {
        socket.setProxy(QNetworkProxy::NoProxy);
        QObject::connect(&socket, &QTcpSocket::connected, [this] { client.OnConnected(); });
        // Until the client sets LinkOpen, every read goes to the negotiation; after that, reads go
        // straight to game.
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] {
            const QByteArray bytes = socket.readAll();
            const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
            if (state.Link.LinkOpen) {
                game.append(bytes);
            } else {
                client.OnData(data, static_cast<std::size_t>(bytes.size()));
            }
        });
        // Errors are passed on as a close only while the link is still shut; once it is open they
        // are not reported to the client.
        QObject::connect(&socket, &QTcpSocket::errorOccurred, [this] {
            if (!state.Link.LinkOpen) client.OnClosed();
        });
        login = TestCommand(CmdLogin, 0x10);
    }

    void ConnectToHost(const std::string& host, std::uint16_t port) override {
        // The abort gives the socket a fresh start if it was already in use.
        socket.abort();
        socket.connectToHost(QString::fromStdString(host), port);
    }
    void Write(const std::uint8_t* data, std::size_t size) override {
        socket.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    void Close() override { socket.abort(); }

    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void PostToHall(std::uint32_t msg) override { posts.push_back(msg); }
    void SetStatusLine(const std::string&) override {}
    void WriteLogin() override { Write(login.data(), login.size()); }
    void SetMainLoopRunning(bool on) override { loopOn = on; }
    // These bytes share the game buffer with direct reads, so game bytes that arrive with the last
    // proxy reply and later ones form one stream.
    void DeliverGameBytes(const std::uint8_t* data, std::size_t size) override {
        game.append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    }

    GameState state;
    QTcpSocket socket;
    ProxyClient client;
    Command login;
    QByteArray game;
    std::vector<std::string> messages;
    std::vector<std::uint32_t> posts;
    bool loopOn = false;
};

class Socks5LiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The whole suite is skipped rather than failed when the proxy binary is absent.
        if (QStandardPaths::findExecutable("microsocks").isEmpty()) GTEST_SKIP() << "microsocks is not installed";
    }
    ProxyTarget Target(std::uint16_t proxyPort, std::uint16_t serverPort, std::string user, std::string pass) {
        ProxyTarget t;
        t.ProxyHost = "127.0.0.1";
        t.ProxyPort = proxyPort;
        t.ServerHost = "127.0.0.1";
        t.ServerPort = serverPort;
        t.User = std::move(user);
        t.Pass = std::move(pass);
        return t;
    }
    void ExpectLoginAndGameStreamIntact(Wiring& w, GameServer& server) {
        // Waits until both sides hold at least 272 bytes, the length compared below. On timeout,
        // the first message explains why.
        ASSERT_TRUE(WaitUntil([&] { return server.received.size() >= 272 && w.game.size() >= 272; }))
            << "messages: " << (w.messages.empty() ? "" : w.messages[0]);
        EXPECT_TRUE(w.messages.empty());
        EXPECT_THAT(w.posts, ElementsAre(771u));
        EXPECT_TRUE(w.loopOn);
        // Equality with the login's first 272 bytes means the server saw nothing else, no proxy
        // bytes included.
        EXPECT_EQ(server.received, QByteArray(reinterpret_cast<const char*>(w.login.data()), 272));
        const Command hello = TestCommand(CmdLoginReply, 0x40);
        // The game stream must equal the hello exactly: no proxy reply byte may stand in front of
        // it.
        EXPECT_EQ(w.game, QByteArray(reinterpret_cast<const char*>(hello.data()), 272));
    }
};

TEST_F(Socks5LiveTest, WithoutAuthentication) {
    Microsocks proxy;
    ASSERT_TRUE(proxy.Start({}));
    GameServer server;
    Wiring w;
    w.client.ConnectViaProxy(Target(proxy.Port(), server.Port(), "", ""));
    ExpectLoginAndGameStreamIntact(w, server);
}

TEST_F(Socks5LiveTest, WithUserAndPassword) {
    Microsocks proxy;
    // The proxy demands these credentials, so the client must take the user/password method.
    ASSERT_TRUE(proxy.Start({"-u", "alice", "-P", "s3cret"}));
    GameServer server;
    Wiring w;
    w.client.ConnectViaProxy(Target(proxy.Port(), server.Port(), "alice", "s3cret"));
    ExpectLoginAndGameStreamIntact(w, server);
}

TEST_F(Socks5LiveTest, WrongPasswordFailsAuthentication) {
    Microsocks proxy;
    ASSERT_TRUE(proxy.Start({"-u", "alice", "-P", "s3cret"}));
    GameServer server;
    Wiring w;
    w.client.ConnectViaProxy(Target(proxy.Port(), server.Port(), "alice", "wrong"));
    // The wrong password stops at authentication. The server never hears from the client, and the
    // link stays shut.
    ASSERT_TRUE(WaitUntil([&] { return !w.messages.empty(); }));
    EXPECT_THAT(w.messages, ElementsAre("代理服务器用户验证失败！"));
    EXPECT_TRUE(server.received.isEmpty());
    EXPECT_FALSE(w.state.Link.LinkOpen);
}

TEST_F(Socks5LiveTest, GameServerNotListeningFailsTheConnect) {
    Microsocks proxy;
    ASSERT_TRUE(proxy.Start({}));
    Wiring w;
    // FreePort() has no listener, so the proxy's CONNECT to it fails. The client reports the
    // connect-stage text and passes no game bytes.
    w.client.ConnectViaProxy(Target(proxy.Port(), FreePort(), "", ""));
    ASSERT_TRUE(WaitUntil([&] { return !w.messages.empty(); }));
    EXPECT_THAT(w.messages, ElementsAre("通过代理连接主站失败！"));
    EXPECT_TRUE(w.game.isEmpty());
}

TEST_F(Socks5LiveTest, ProxyNotListeningFailsTheRequest) {
    Wiring w;
    // Nothing listens on the proxy port, so the request stage itself fails; server port 1 is never
    // reached.
    w.client.ConnectViaProxy(Target(FreePort(), 1, "", ""));
    ASSERT_TRUE(WaitUntil([&] { return !w.messages.empty(); }));
    EXPECT_THAT(w.messages, ElementsAre("请求代理失败！"));
}

}  // namespace
}  // namespace qintar
