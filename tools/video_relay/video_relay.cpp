/*
 * Runs a TCP relay in which peers_ owns one Peer per accepted socket and accounts_ maps each
 * logged-in account to its current socket. Accept registers sockets, Received feeds their bytes to
 * the peer's reader, and Handle acts on each whole message by logging in, linking, unlinking or
 * forwarding data. ByAccount resolves accounts through both maps, so a stale entry yields null.
 * Drop is the one way a peer leaves: it unlinks and tells its linked accounts, then schedules the
 * socket's deletion. Sweep, started by Listen, drops peers not heard from within SilentMs.
 */
#include "video_relay/video_relay.h"

#include <QTcpSocket>

namespace qintar {

namespace {
constexpr std::uint8_t kLoggedIn = 2;
constexpr std::uint8_t kRefused = 0;
}  // namespace

VideoRelay::VideoRelay(QObject* parent) : QObject(parent) {
    // LastHeardMs and Sweep's current time are both measured from this start.
    clock_.start();
    connect(&server_, &QTcpServer::newConnection, this, &VideoRelay::Accept);
    connect(&sweep_, &QTimer::timeout, this, &VideoRelay::Sweep);
}

VideoRelay::~VideoRelay() { Close(); }

bool VideoRelay::Listen(const QHostAddress& address, quint16 port) {
    if (!server_.listen(address, port)) return false;
    // The sweep runs at a quarter of SilentMs, clamped to 50–1000 ms: the default 30000 gives 1000
    // and 100 gives 50, so a silent peer is closed at most one interval late.
    sweep_.start(std::max(50, std::min(1000, limits_.SilentMs / 4)));
    return true;
}

void VideoRelay::Close() {
    server_.close();
    sweep_.stop();
    // The first entry is taken each time because Drop erases it; if the abort has already dropped
    // the peer, the second Drop finds nothing and returns.
    while (!peers_.empty()) {
        QTcpSocket* socket = peers_.begin()->first;
        socket->abort();
        Drop(socket);
    }
}

void VideoRelay::Accept() {
    // One newConnection signal may stand for several sockets, so all pending ones are taken.
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        auto peer = std::make_unique<Peer>();
        peer->Socket = socket;
        peer->LastHeardMs = clock_.elapsed();
        peers_[socket] = std::move(peer);
        // The lambdas capture the socket, not the Peer, and look the peer up again, so they do
        // nothing once it is gone.
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Received(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { Drop(socket); });
    }
}

void VideoRelay::Received(QTcpSocket* socket) {
    auto it = peers_.find(socket);
    if (it == peers_.end()) return;
    Peer& peer = *it->second;
    // Any bytes count as heard, even part of a message.
    peer.LastHeardMs = clock_.elapsed();
    peer.Reader.Append(socket->readAll());
    while (auto message = peer.Reader.Next()) {
        Handle(peer, *message);
        // Handle may have dropped this peer, leaving the reference dangling, so the lookup is
        // repeated before the next message.
        if (peers_.find(socket) == peers_.end()) return;  // dropped meanwhile
    }
    if (peer.Reader.Failed()) {  // too long or malformed: the connection ends
        socket->abort();
        Drop(socket);
    }
}

VideoRelay::Peer* VideoRelay::ByAccount(const std::string& account) {
    auto it = accounts_.find(account);
    if (it == accounts_.end()) return nullptr;
    auto p = peers_.find(it->second);
    return p == peers_.end() ? nullptr : p->second.get();
}

void VideoRelay::Send(Peer& peer, const QByteArray& message) { peer.Socket->write(message); }

void VideoRelay::Handle(Peer& peer, const RelayMessage& m) {
    if (m.Type == RelayType::Ping) {
        Send(peer, BareMessage(RelayType::Pong));
        return;
    }
    if (peer.Account.empty()) {
        if (m.Type != RelayType::Login) {  // nothing else before the login
            // The abort's own close event may already drop the peer: keep the socket, not the peer.
            QTcpSocket* socket = peer.Socket;
            socket->abort();
            Drop(socket);
            return;
        }
        // With checking on, the account must be listed and its ticket equal: a line "alice t1"
        // admits only Login alice with ticket t1.
        const bool accepted = !checkTickets_ || (tickets_.count(m.Account) && tickets_.at(m.Account) == m.Ticket);
        if (!accepted) {
            Send(peer, StatusMessage(kRefused));
            // disconnectFromHost lets the queued refusal be written before the close; the Peer
            // stays until the disconnected signal drops it.
            peer.Socket->disconnectFromHost();
            return;
        }
        // Dropping the old connection tells its links Unlinked and erases its accounts_ entry,
        // which the next lines set to the new socket.
        if (Peer* old = ByAccount(m.Account)) {  // the newer login wins
            QTcpSocket* oldSocket = old->Socket;
            oldSocket->abort();
            Drop(oldSocket);
        }
        peer.Account = m.Account;
        accounts_[m.Account] = peer.Socket;
        Send(peer, StatusMessage(kLoggedIn));
        return;
    }
    switch (m.Type) {
    case RelayType::Link: {
        // Linking to one's own account is answered as Unavailable.
        Peer* other = m.Account == peer.Account ? nullptr : ByAccount(m.Account);
        if (other == nullptr) {
            Send(peer, AccountMessage(RelayType::Unavailable, m.Account));
            return;
        }
        // A repeated Link is answered again without counting twice against MaxLinks.
        if (peer.Links.count(m.Account)) {  // already linked: the answer again
            Send(peer, AccountMessage(RelayType::Linked, m.Account));
            return;
        }
        // Both sides must have room below MaxLinks, since a link is recorded on both.
        if (static_cast<int>(peer.Links.size()) >= limits_.MaxLinks ||
            static_cast<int>(other->Links.size()) >= limits_.MaxLinks) {
            Send(peer, AccountMessage(RelayType::Unavailable, m.Account));
            return;
        }
        peer.Links.insert(other->Account);
        other->Links.insert(peer.Account);
        Send(peer, AccountMessage(RelayType::Linked, other->Account));
        Send(*other, AccountMessage(RelayType::Linked, peer.Account));
        return;
    }
    case RelayType::Unlink: Unlink(peer, m.Account, true); return;
    case RelayType::Data: {
        // Data to an unlinked account is ignored without an answer.
        if (!peer.Links.count(m.Account)) return;  // only between linked accounts
        Peer* other = ByAccount(m.Account);
        if (other == nullptr) return;
        const bool frame = m.Kind == DataKind::Frame;
        // Non-frame data may wait behind four times the backlog: with the default 1 MiB, frames
        // stop at 1 MiB and other data at 4 MiB. Only frames are counted.
        const qint64 cap = frame ? limits_.MaxQueuedBytes : 4 * limits_.MaxQueuedBytes;
        // The backlog is checked before this message is queued, so it may pass the cap by one
        // message.
        if (other->Socket->bytesToWrite() > cap) {
            if (frame) ++dropped_;
            return;
        }
        Send(*other, DataMessage(peer.Account, m.Kind, m.Bytes));  // stamped with the sender's login
        if (frame) ++forwarded_;
        return;
    }
    default:  // a second login, or what only the relay sends
        peer.Socket->abort();
        Drop(peer.Socket);
        return;
    }
}

void VideoRelay::Unlink(Peer& peer, const std::string& other, bool tellOther) {
    // erase returns 0 when the accounts were not linked; then no one is told.
    if (!peer.Links.erase(other)) return;
    if (Peer* o = ByAccount(other)) {
        o->Links.erase(peer.Account);
        if (tellOther) Send(*o, AccountMessage(RelayType::Unlinked, peer.Account));
    }
}

void VideoRelay::Drop(QTcpSocket* socket) {
    auto it = peers_.find(socket);
    if (it == peers_.end()) return;
    // The Peer is taken out of peers_ first, so a nested Drop of the same socket finds nothing.
    std::unique_ptr<Peer> peer = std::move(it->second);
    peers_.erase(it);
    if (!peer->Account.empty()) {
        const std::set<std::string> links = peer->Links;
        for (const std::string& other : links) {
            if (Peer* o = ByAccount(other)) {
                o->Links.erase(peer->Account);
                Send(*o, AccountMessage(RelayType::Unlinked, peer->Account));
            }
        }
        auto a = accounts_.find(peer->Account);
        // The entry is erased only if it still names this socket, so one that a newer connection
        // owns is kept.
        if (a != accounts_.end() && a->second == socket) accounts_.erase(a);
    }
    // Cutting the socket's connections to the relay stops later signals from reaching Received or
    // Drop; deleteLater is used because this may run inside that socket's own signal.
    socket->disconnect(this);
    socket->deleteLater();
}

void VideoRelay::Sweep() {
    const qint64 now = clock_.elapsed();
    // The silent sockets are gathered first because Drop erases from peers_, which would
    // invalidate the loop's iterator.
    std::vector<QTcpSocket*> silent;
    for (const auto& [socket, peer] : peers_)
        if (now - peer->LastHeardMs > limits_.SilentMs) silent.push_back(socket);
    for (QTcpSocket* socket : silent) {
        socket->abort();
        Drop(socket);
    }
}

}  // namespace qintar
