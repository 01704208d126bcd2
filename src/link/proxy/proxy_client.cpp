/*
 * Runs a SOCKS5 negotiation over a game socket and link state that it does not own.
 * ConnectViaProxy resets everything and starts one time limit, then gets the server's IPv4
 * address, either directly from the text or through the resolver. AddressKnown then builds a
 * Socks5Negotiation and connects the socket to the proxy. OnConnected, OnData and OnClosed drive
 * that negotiation until Fail (message box, socket closed) or Succeed (link handed to the game,
 * login written). `active_` gates every event handler, and `generation_` lets a stale look-up
 * answer, or a message box that lets events run, leave a newer attempt alone.
 */
#include "link/proxy/proxy_client.h"

#include "core/gbk.h"
#include "link/hall_messages.h"

#include <QHostAddress>
#include <QHostInfo>

namespace qintar {

namespace {

void LookUpIpv4(const std::string& host, std::function<void(std::optional<Ipv4Address>)> done, QObject* context) {
    // `done` runs once: with the first address that converts to IPv4, or with nullopt when none
    // does, which includes an empty or failed look-up.
    QHostInfo::lookupHost(QString::fromStdString(host), context, [done = std::move(done)](const QHostInfo& info) {
        for (const QHostAddress& address : info.addresses()) {
            bool ok = false;
            const quint32 v4 = address.toIPv4Address(&ok);
            if (ok) {
                done(Ipv4Address{static_cast<std::uint8_t>(v4 >> 24), static_cast<std::uint8_t>(v4 >> 16),
                                 static_cast<std::uint8_t>(v4 >> 8), static_cast<std::uint8_t>(v4)});
                return;
            }
        }
        done(std::nullopt);
    });
}

}  // namespace

ProxyClient::ProxyClient(ProxySocket& socket, ProxyHost& host, LinkState& state, QObject* parent)
    : QObject(parent), socket_(socket), host_(host), state_(state) {
    // One shot covers both reaching the proxy and the whole negotiation, and each ConnectViaProxy
    // restarts it.
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { HandshakeTimedOut(); });
    // The default resolver uses this object as the look-up's context; SetResolver replaces it, for
    // example in tests.
    resolver_ = [this](const std::string& name, std::function<void(std::optional<Ipv4Address>)> done) {
        LookUpIpv4(name, std::move(done), this);
    };
}

ProxyClient::~ProxyClient() = default;

std::optional<Ipv4Address> ProxyClient::ParseIpv4(const std::string& text) {
    QHostAddress address;
    // setAddress also accepts IPv6 text, which the protocol check rejects.
    if (!address.setAddress(QString::fromStdString(text)) || address.protocol() != QAbstractSocket::IPv4Protocol) {
        return std::nullopt;
    }
    // Only the plain dotted form: QHostAddress also reads shorter forms such as "10.7".
    int dots = 0;
    for (char c : text) dots += c == '.';
    // "10.7" has one dot and is rejected here, so ConnectViaProxy hands it to the resolver as a
    // name.
    if (dots != 3) return std::nullopt;
    const quint32 v4 = address.toIPv4Address();
    return Ipv4Address{static_cast<std::uint8_t>(v4 >> 24), static_cast<std::uint8_t>(v4 >> 16),
                       static_cast<std::uint8_t>(v4 >> 8), static_cast<std::uint8_t>(v4)};
}

// 0 (Idle) when no negotiation exists, both before the first address is known and after Cancel.
std::uint8_t ProxyClient::ProxyState() const { return negotiation_ ? negotiation_->ProxyState() : 0; }

void ProxyClient::ConnectViaProxy(const ProxyTarget& target) {
    // The callback below captures this value; any later ConnectViaProxy or Cancel bumps the
    // counter and makes the answer stale.
    const unsigned generation = ++generation_;
    target_ = target;
    negotiation_.reset();
    active_ = true;
    socketConnecting_ = false;
    // While false, the program routes socket events to this object instead of the game link.
    state_.LinkOpen = false;
    timer_.start(timeLimitMs_);

    // The CONNECT request carries an IPv4 address: a host name is looked up first.
    if (const auto server = ParseIpv4(target.ServerHost)) {
        AddressKnown(*server);
        return;
    }
    // The answer may come later, after a Cancel, a failure or a newer attempt, and is dropped
    // then.
    resolver_(target.ServerHost, [this, generation](std::optional<Ipv4Address> server) {
        if (generation != generation_ || !active_) return;
        if (!server) {
            // A server name that cannot be looked up is reported as a Connect failure.
            Fail(ProxyFailure::Connect);
            return;
        }
        AddressKnown(*server);
    });
}

void ProxyClient::AddressKnown(Ipv4Address server) {
    // Credentials go out as GBK bytes, and the negotiation rejects either one if it is longer than
    // 255 bytes.
    negotiation_ =
        std::make_unique<Socks5Negotiation>(server, target_.ServerPort, ToGbk(target_.User), ToGbk(target_.Pass));
    // This stays true until OnConnected; until then, a close or a timeout counts as the proxy not
    // being reached (Request).
    socketConnecting_ = true;
    // Dropping the socket's earlier connection may report its close at once: that close is not ours.
    startingConnect_ = true;
    socket_.ConnectToHost(target_.ProxyHost, target_.ProxyPort);
    startingConnect_ = false;
}

void ProxyClient::OnConnected() {
    // Ignores connect events after Fail, Succeed or Cancel, and repeated ones.
    if (!active_ || !socketConnecting_ || !negotiation_) return;
    socketConnecting_ = false;
    state_.ReconnectPending = true;
    const ByteVector greeting = negotiation_->Start();
    socket_.Write(greeting.data(), greeting.size());
    state_.LinkWatch = true;
    state_.TaskTicks[TickLinkWatch] = 0;
}

void ProxyClient::OnData(const std::uint8_t* data, std::size_t size) {
    if (!active_ || !negotiation_) return;
    // A partial reply gives an empty step, and the bytes wait inside the negotiation.
    const Socks5Negotiation::Step step = negotiation_->Feed(data, size);
    if (step.Failure != ProxyFailure::None) {
        Fail(step.Failure);
        return;
    }
    // A Connected step carries no request, so the write and the hand-over never both happen.
    if (!step.ToSend.empty()) socket_.Write(step.ToSend.data(), step.ToSend.size());
    if (step.Connected) Succeed(step.GameBytes);
}

void ProxyClient::OnClosed() {
    if (!active_ || startingConnect_) return;
    // The proxy could not be reached, or dropped the link before the negotiation ended.
    if (!negotiation_ || socketConnecting_) {
        Fail(ProxyFailure::Request);
        return;
    }
    // Abandon names the failure by stage: waiting for the auth reply gives Auth, waiting for the
    // CONNECT reply gives Connect, and anything else gives Request.
    Fail(negotiation_->Abandon());
}

void ProxyClient::Cancel() {
    ++generation_;  // a look-up still running finds its answer stale
    active_ = false;
    socketConnecting_ = false;
    timer_.stop();
    negotiation_.reset();
    // Socket events go back to the normal path, and the socket is left open for the caller.
    state_.LinkOpen = true;
}

void ProxyClient::HandshakeTimedOut() {
    if (!active_) return;
    if (negotiation_ && !socketConnecting_) {
        Fail(negotiation_->Abandon());
    } else {
        Fail(ProxyFailure::Request);
    }
}

void ProxyClient::Fail(ProxyFailure failure) {
    active_ = false;
    socketConnecting_ = false;
    timer_.stop();
    // Abandon returns None when the negotiation had already finished; mapping it to Request keeps
    // the box from showing empty text.
    if (failure == ProxyFailure::None) failure = ProxyFailure::Request;
    // The message box lets events run; a new attempt started meanwhile owns the socket.
    const unsigned generation = generation_;
    host_.ShowMessage(ProxyFailureText(failure));
    // If ShowMessage ran a new ConnectViaProxy, `generation_` has moved on, and the new attempt's
    // connection stays open.
    if (generation == generation_) socket_.Close();
}

void ProxyClient::Succeed(const ByteVector& gameBytes) {
    active_ = false;
    timer_.stop();
    // LinkOpen goes true before the login and the leftover bytes, so arrivals from now on take the
    // game path; the negotiation object is kept.
    state_.LinkOpen = true;
    host_.PostToHall(kHallMsgConnected);
    host_.SetStatusLine(kProxyConnectedText);
    host_.WriteLogin();
    host_.SetMainLoopRunning(true);
    if (!gameBytes.empty()) host_.DeliverGameBytes(gameBytes.data(), gameBytes.size());
}

}  // namespace qintar
