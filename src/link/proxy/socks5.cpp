/*
 * Builds the three SOCKS5 requests and reads the proxy's replies as a state machine. Start resets
 * it and returns the greeting. Feed adds bytes to `buf_` until the reply awaited in `state_` is
 * whole, then returns the next request, a failure, or Connected with any bytes that followed.
 * `failed_` and `connected_` are terminal: after them Feed takes nothing, or passes every byte
 * through. Abandon uses the stage recorded in `state_` to name the failure when the link ends
 * early.
 */
#include "link/proxy/socks5.h"

namespace qintar {

namespace {

constexpr std::uint8_t kSocksVersion = 5;
constexpr std::uint8_t kMethodNone = 0x00;
constexpr std::uint8_t kMethodUserPass = 0x02;
constexpr std::uint8_t kAuthVersion = 1;
constexpr std::uint8_t kCmdConnect = 1;
constexpr std::uint8_t kAtypIpv4 = 1;
constexpr std::uint8_t kAtypDomain = 3;
constexpr std::uint8_t kAtypIpv6 = 4;
// RFC 1929 gives the user name and password one length byte each.
constexpr std::size_t kMaxCredentialBytes = 255;

// The length of the CONNECT reply in `buf`, 0 while its header is incomplete,
// SIZE_MAX when the address type is unknown.
std::size_t ConnectReplyLength(const ByteVector& buf) {
    // VER, REP, RSV and ATYP are not all here yet.
    if (buf.size() < 4) return 0;
    switch (buf[3]) {
    case kAtypIpv4: return 4 + 4 + 2;
    case kAtypIpv6: return 4 + 16 + 2;
    // For example, buf[4] = 11 gives 4 + 1 + 11 + 2 = 18 bytes.
    case kAtypDomain: return buf.size() < 5 ? 0 : 4 + 1 + buf[4] + 2;
    // With an unknown address type the reply's length, and so where game bytes begin, cannot be
    // found.
    default: return SIZE_MAX;
    }
}

}  // namespace

const char* ProxyFailureText(ProxyFailure failure) {
    switch (failure) {
    case ProxyFailure::Request: return kProxyRequestFailedText;
    case ProxyFailure::Auth: return kProxyAuthFailedText;
    case ProxyFailure::Connect: return kProxyConnectFailedText;
    case ProxyFailure::None: break;
    }
    return "";
}

Socks5Negotiation::Socks5Negotiation(Ipv4Address server, std::uint16_t serverPort, std::string user, std::string pass)
    : server_(server), serverPort_(serverPort), user_(std::move(user)), pass_(std::move(pass)) {}

// Version 5 offering two methods, no authentication and user/password; the proxy picks one.
ByteVector Socks5Negotiation::Greeting() { return {kSocksVersion, 2, kMethodNone, kMethodUserPass}; }

ByteVector Socks5Negotiation::AuthRequest(const std::string& user, const std::string& pass) {
    ByteVector out;
    out.reserve(3 + user.size() + pass.size());
    out.push_back(kAuthVersion);
    // Lengths are cut to one byte; Feed checks the 255-byte limit before calling this.
    out.push_back(static_cast<std::uint8_t>(user.size()));
    out.insert(out.end(), user.begin(), user.end());
    out.push_back(static_cast<std::uint8_t>(pass.size()));
    out.insert(out.end(), pass.begin(), pass.end());
    return out;
}

// Port bytes are big-endian: port 6000 (0x1770) is sent as 0x17, 0x70.
ByteVector Socks5Negotiation::ConnectRequest(Ipv4Address server, std::uint16_t port) {
    return {kSocksVersion,
            kCmdConnect,
            0,
            kAtypIpv4,
            server[0],
            server[1],
            server[2],
            server[3],
            static_cast<std::uint8_t>(port >> 8),
            static_cast<std::uint8_t>(port & 0xFF)};
}

// Can restart a used negotiation: the buffer and both terminal flags are cleared, and the state
// ends at AwaitMethod.
ByteVector Socks5Negotiation::Start() {
    buf_.clear();
    failed_ = false;
    connected_ = false;
    state_ = GreetingToSend;
    state_ = AwaitMethod;
    return Greeting();
}

// Idle and AwaitMethod fall to Request.
ProxyFailure Socks5Negotiation::StageFailure() const {
    switch (state_) {
    case AuthToSend:
    case AwaitAuth: return ProxyFailure::Auth;
    case ConnectToSend:
    case AwaitConnect: return ProxyFailure::Connect;
    default: return ProxyFailure::Request;
    }
}

// Setting `failed_` makes every later Feed return an empty step.
Socks5Negotiation::Step Socks5Negotiation::Fail(ProxyFailure failure) {
    failed_ = true;
    buf_.clear();
    Step step;
    step.Failure = failure;
    return step;
}

ProxyFailure Socks5Negotiation::Abandon() {
    // `state_` is left as it was, so ProxyState still shows the stage reached.
    if (Finished()) return ProxyFailure::None;
    const ProxyFailure failure = StageFailure();
    Fail(failure);
    return failure;
}

Socks5Negotiation::Step Socks5Negotiation::Feed(const std::uint8_t* data, std::size_t size) {
    Step step;
    // Before Start, or after a failure, input is ignored.
    if (failed_ || state_ == Idle) return step;
    if (connected_) {
        // After success nothing is buffered; every byte is game data.
        step.GameBytes.assign(data, data + size);
        return step;
    }
    buf_.insert(buf_.end(), data, data + size);

    switch (state_) {
    case AwaitMethod: {
        // An incomplete reply stays in `buf_` until the next Feed.
        if (buf_.size() < 2) return step;
        const bool version = buf_[0] == kSocksVersion;
        const std::uint8_t method = buf_[1];
        // Nothing may follow the reply before our next request; what does is dropped.
        buf_.clear();
        if (version && method == kMethodNone) {
            state_ = ConnectToSend;
            step.ToSend = ConnectRequest(server_, serverPort_);
            state_ = AwaitConnect;
            return step;
        }
        if (version && method == kMethodUserPass) {
            state_ = AuthToSend;
            // The stage is moved to AuthToSend first, so a credential that is too long is reported
            // as an Auth failure.
            if (user_.size() > kMaxCredentialBytes || pass_.size() > kMaxCredentialBytes) {
                return Fail(ProxyFailure::Auth);
            }
            step.ToSend = AuthRequest(user_, pass_);
            state_ = AwaitAuth;
            return step;
        }
        // A wrong version or any other method, such as 0xFF, fails as Request.
        return Fail(ProxyFailure::Request);
    }
    case AwaitAuth: {
        if (buf_.size() < 2) return step;
        // The sub-negotiation version must be 1 and status 0 means accepted.
        const bool ok = buf_[0] == kAuthVersion && buf_[1] == 0;
        buf_.clear();
        if (!ok) return Fail(ProxyFailure::Auth);
        state_ = ConnectToSend;
        step.ToSend = ConnectRequest(server_, serverPort_);
        state_ = AwaitConnect;
        return step;
    }
    case AwaitConnect: {
        const std::size_t length = ConnectReplyLength(buf_);
        if (length == SIZE_MAX) return Fail(ProxyFailure::Connect);  // the stream cannot be cut
        if (length == 0 || buf_.size() < length) return step;
        // A nonzero REP field means the proxy could not connect.
        if (buf_[0] != kSocksVersion || buf_[1] != 0) return Fail(ProxyFailure::Connect);
        connected_ = true;
        step.Connected = true;
        // For example, an IPv4 reply is 10 bytes; if 14 arrived, the last 4 are returned as game
        // bytes.
        step.GameBytes.assign(buf_.begin() + static_cast<std::ptrdiff_t>(length), buf_.end());
        buf_.clear();
        return step;
    }
    default: return step;
    }
}

}  // namespace qintar
