// The SOCKS5 negotiation (RFC 1928, with RFC 1929 user name and password) as a
// byte-level state machine, independent of any socket: feed it what the proxy
// sends and write what it returns. Each reply is judged only when it is whole,
// and bytes after the CONNECT reply are handed back as game data.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qintar {

inline constexpr const char* kProxyRequestFailedText = "请求代理失败！";
inline constexpr const char* kProxyAuthFailedText = "代理服务器用户验证失败！";
inline constexpr const char* kProxyConnectFailedText = "通过代理连接主站失败！";
inline constexpr const char* kProxyConnectedText = "连接代理服务器成功！";

enum class ProxyFailure {
    None,
    Request,  // the proxy refused the greeting (or could not be reached)
    Auth,     // the user name and password were refused (or cannot be sent)
    Connect,  // the proxy could not connect to the game server
};

// The message box text of a failure; empty for None.
const char* ProxyFailureText(ProxyFailure failure);

using ByteVector = std::vector<std::uint8_t>;
using Ipv4Address = std::array<std::uint8_t, 4>;

class Socks5Negotiation {
public:
    // `ProxyState` values.
    enum State : std::uint8_t {
        Idle = 0,
        GreetingToSend = 1,
        AwaitMethod = 2,
        AuthToSend = 3,
        AwaitAuth = 4,
        ConnectToSend = 5,
        AwaitConnect = 6,
    };

    // `user` and `pass` are the bytes sent on the wire (GBK).
    Socks5Negotiation(Ipv4Address server, std::uint16_t serverPort, std::string user, std::string pass);

    // The greeting (05 02 00 02); the machine then awaits the method choice.
    ByteVector Start();

    struct Step {
        ByteVector ToSend;                          // the next request, if the reply called for one
        ProxyFailure Failure = ProxyFailure::None;  // the reply refused this stage
        bool Connected = false;                     // the proxy has connected to the game server
        ByteVector GameBytes;                       // bytes after the CONNECT reply
    };

    // Takes bytes from the proxy. Nothing happens until a reply is whole. After a
    // failure nothing is taken; after success every byte is game data.
    Step Feed(const std::uint8_t* data, std::size_t size);

    // The connection ended or timed out before the negotiation finished: the
    // failure of the stage reached. None when already finished.
    ProxyFailure Abandon();

    std::uint8_t ProxyState() const { return state_; }
    bool Finished() const { return failed_ || connected_; }
    bool Connected() const { return connected_; }

    // The requests, as sent on the wire.
    static ByteVector Greeting();
    static ByteVector AuthRequest(const std::string& user, const std::string& pass);
    static ByteVector ConnectRequest(Ipv4Address server, std::uint16_t port);

private:
    ProxyFailure StageFailure() const;
    Step Fail(ProxyFailure failure);

    Ipv4Address server_;
    std::uint16_t serverPort_;
    std::string user_;
    std::string pass_;
    std::uint8_t state_ = Idle;
    bool failed_ = false;
    bool connected_ = false;
    ByteVector buf_;  // the reply gathered so far
};

}  // namespace qintar
