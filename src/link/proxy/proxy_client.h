// `ConnectViaProxy`: connects the game socket to the SOCKS5 proxy, runs the
// negotiation on the socket's arrivals and, once the proxy has reached the game
// server, hands the socket over to the game link and writes the login.
//
// Wiring: while `LinkState::LinkOpen` is false the program passes the socket's
// arrivals to OnData() (not to the receive ring), and its connected and closed
// events to OnConnected() and OnClosed(). Bytes that follow the proxy's last
// reply come back through ProxyHost::DeliverGameBytes().
#pragma once

#include "core/game_state.h"
#include "link/proxy/socks5.h"
#include "link/startup/link_settings.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qintar {

// What the negotiation needs of the game socket.
class ProxySocket {
public:
    virtual ~ProxySocket() = default;
    // Starts connecting (drops any earlier connection first); never waits.
    virtual void ConnectToHost(const std::string& host, std::uint16_t port) = 0;
    virtual void Write(const std::uint8_t* data, std::size_t size) = 0;
    virtual void Close() = 0;
};

// What the negotiation needs of the program.
class ProxyHost {
public:
    virtual ~ProxyHost() = default;
    // A message box with an OK button only.
    virtual void ShowMessage(const std::string& text) = 0;
    virtual void PostToHall(std::uint32_t msg) = 0;
    // Clears status line 0 and adds the text.
    virtual void SetStatusLine(const std::string& text) = 0;
    // Writes `LoginPacket` to the socket at once.
    virtual void WriteLogin() = 0;
    virtual void SetMainLoopRunning(bool on) = 0;
    // Game bytes that arrived together with the proxy's last reply: they go to the receive ring.
    virtual void DeliverGameBytes(const std::uint8_t* data, std::size_t size) = 0;
};

// Where to connect and with which credentials (UTF-8; the password is secret).
struct ProxyTarget {
    std::string ProxyHost;
    std::uint16_t ProxyPort = 0;
    std::string ServerHost;
    std::uint16_t ServerPort = 0;
    std::string User;
    std::string Pass;
};

// The proxy and the game server as start-up read them.
inline ProxyTarget ProxyTargetOf(const LinkSettings& s) {
    return ProxyTarget{s.ProxyHost, s.ProxyPort, s.ServerHost, s.ServerPort, s.ProxyUser, s.ProxyPass};
}

inline constexpr int kProxyTimeLimitMs = 20000;

class ProxyClient : public QObject {
public:
    // Looks up a host name and calls back once with its first IPv4 address, or nullopt.
    using Resolver = std::function<void(const std::string& host, std::function<void(std::optional<Ipv4Address>)>)>;

    ProxyClient(ProxySocket& socket, ProxyHost& host, LinkState& state, QObject* parent = nullptr);
    ~ProxyClient() override;

    // Starts a new negotiation from the beginning; returns at once.
    void ConnectViaProxy(const ProxyTarget& target);

    // Socket events while the negotiation runs.
    void OnConnected();
    void OnData(const std::uint8_t* data, std::size_t size);
    void OnClosed();

    // The connection to the proxy and the whole negotiation must end within this time.
    void SetTimeLimit(int ms) { timeLimitMs_ = ms; }
    void SetResolver(Resolver resolver) { resolver_ = std::move(resolver); }

    // Leaving or resetting the table: the negotiation under way ends without a
    // word (no failure box, now or when the time limit would have run out).
    // The socket is the caller's to close.
    void Cancel();

    // The time limit ran out (called by the timer; public so tests need not wait).
    void HandshakeTimedOut();

    bool Active() const { return active_; }
    std::uint8_t ProxyState() const;

    // The address of a dotted IPv4 text, or nullopt when the text is no such address.
    static std::optional<Ipv4Address> ParseIpv4(const std::string& text);

private:
    void AddressKnown(Ipv4Address server);
    void Fail(ProxyFailure failure);
    void Succeed(const ByteVector& gameBytes);

    ProxySocket& socket_;
    ProxyHost& host_;
    LinkState& state_;
    QTimer timer_;
    Resolver resolver_;
    int timeLimitMs_ = kProxyTimeLimitMs;
    ProxyTarget target_;
    std::unique_ptr<Socks5Negotiation> negotiation_;
    bool active_ = false;
    bool socketConnecting_ = false;
    bool startingConnect_ = false;
    unsigned generation_ = 0;
};

}  // namespace qintar
