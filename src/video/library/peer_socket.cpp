/*
 * Keeps one TCP connection to the relay and a table of peer slots, indexed 1..slotCount_ with
 * index 0 unused, so 0 can mean "no slot". Connect tears down and opens the link, the connected
 * handler sends the login, Received feeds a RelayReader and passes each message to Handle, and
 * Dropped is the one teardown path: it puts bound slots back to 1, reports status 0 and, while
 * wanted_, schedules a reconnect whose delay doubles. Three timers drive this: a single-shot
 * reconnect, a repeating ping, and a single-shot silence watchdog that every read restarts.
 * Changes reach the owner only through the OnStatus, OnSlotState and OnData callbacks.
 */
#include "video/library/peer_socket.h"

#include <QNetworkProxy>

#include <algorithm>

namespace qintar {

PeerSocket::PeerSocket(QObject* parent) : QObject(parent) {
    // Connects straight to the relay, whatever proxy the application has set.
    socket_.setProxy(QNetworkProxy::NoProxy);
    reconnect_.setSingleShot(true);
    silence_.setSingleShot(true);
    connect(&reconnect_, &QTimer::timeout, this, [this] { Connect(); });
    connect(&ping_, &QTimer::timeout, this, [this] { Write(BareMessage(RelayType::Ping)); });
    connect(&silence_, &QTimer::timeout, this, [this] {
        socket_.abort();
        Dropped();
    });
    connect(&socket_, &QTcpSocket::connected, this, [this] {
        // The watchdog is armed at connect, so the login answer must come within SilentMs.
        silence_.start(timing_.SilentMs);
        // Time and frames are counted per connection, so the stability check in Dropped judges
        // this link alone.
        upSince_.start();
        framesCame_ = false;
        Write(LoginMessage(account_, ticket_));
    });
    connect(&socket_, &QTcpSocket::readyRead, this, [this] { Received(); });
    connect(&socket_, &QTcpSocket::disconnected, this, [this] { Dropped(); });
    connect(&socket_, &QTcpSocket::errorOccurred, this, [this] {
        // An error while still connecting is handled here; once connected, the teardown is left to
        // the disconnected signal or the watchdog.
        if (socket_.state() != QAbstractSocket::ConnectedState) Dropped();
    });
}

PeerSocket::~PeerSocket() {
    // Callbacks are cleared and wanted_ is set false before the abort, so the signals it raises
    // neither reach the owner during destruction nor schedule a reconnect.
    OnStatus = nullptr;
    OnSlotState = nullptr;
    OnData = nullptr;
    wanted_ = false;
    socket_.abort();
}

void PeerSocket::SetSlotCount(std::int16_t count) {
    // Clamped as int: 0 becomes 1, 40 becomes 16.
    slotCount_ = static_cast<std::int16_t>(std::clamp<int>(count, 1, kMaxSlots));
}

void PeerSocket::PeerLogin(const std::string& account) {
    // Out-of-range accounts are ignored; kMaxAccountBytes is also the wire's cap for the account
    // field.
    if (account.empty() || account.size() > static_cast<std::size_t>(kMaxAccountBytes)) return;
    account_ = account;
    wanted_ = true;
    // An explicit login starts the backoff over, so its first drop waits ReconnectFirstMs.
    reconnectDelayMs_ = 0;
    Connect();
}

void PeerSocket::Connect() {
    reconnect_.stop();
    ping_.stop();
    silence_.stop();
    loggedIn_ = false;
    linkUp_ = false;  // the old connection's end is no news
    // With linkUp_ already false, Dropped returns at once for the signals this abort raises, so no
    // second reconnect is scheduled.
    socket_.abort();
    // A fresh reader, so a partial message from the old link is not joined to new bytes and a
    // failed state is cleared.
    reader_ = RelayReader();
    if (!wanted_) return;
    // Set before connectToHost, so a failed attempt goes through Dropped and schedules the next
    // one.
    linkUp_ = true;
    socket_.connectToHost(QString::fromStdString(host_), static_cast<quint16>(port_));
}

void PeerSocket::Disconnect() {
    wanted_ = false;
    reconnect_.stop();
    socket_.abort();
    // With wanted_ false, Dropped reverts the slots and reports status 0 but schedules nothing.
    Dropped();
}

void PeerSocket::Write(const QByteArray& message) {
    // Messages written while not connected are discarded; pending Link requests are sent again
    // after the next login instead.
    if (socket_.state() == QAbstractSocket::ConnectedState) socket_.write(message);
}

void PeerSocket::Received() {
    reader_.Append(socket_.readAll());
    // Any bytes, a pong included, count as life and restart the watchdog.
    silence_.start(timing_.SilentMs);
    while (auto message = reader_.Next()) {
        Handle(*message);
        // A handler may abort the link, as a refused login does; the rest of the buffer belongs to
        // a dead connection.
        if (socket_.state() != QAbstractSocket::ConnectedState) return;
    }
    // A malformed stream cannot be resynchronised, so the link is closed and, while wanted_, made
    // again.
    if (reader_.Failed()) {
        socket_.abort();
        Dropped();
    }
}

void PeerSocket::Dropped() {
    // abort, disconnected and errorOccurred can all arrive for one loss; only the first gets past
    // here.
    if (!linkUp_) return;
    linkUp_ = false;
    loggedIn_ = false;
    ping_.stop();
    silence_.stop();
    // Held slots wait for the next login.
    for (int slot = 1; slot <= slotCount_; ++slot)
        if (!slots_[slot].User.empty() && slots_[slot].State != kSlotTaken) SetState(slot, kSlotTaken);
    // Status 0 is reported only when it changes, so failed reconnect attempts do not repeat it.
    if (lastStatus_ != 0) {
        lastStatus_ = 0;
        if (OnStatus) OnStatus(0);
    }
    // Only a link that worked for a while starts the delay again.
    if (framesCame_ && upSince_.isValid() && upSince_.elapsed() >= timing_.StableMs) reconnectDelayMs_ = 0;
    upSince_.invalidate();
    framesCame_ = false;
    if (wanted_) ScheduleReconnect();
}

void PeerSocket::ScheduleReconnect() {
    // With the defaults: 500, 1000, 2000 and so on, doubling up to 32000, then 60000 from then on.
    reconnectDelayMs_ =
        reconnectDelayMs_ == 0 ? timing_.ReconnectFirstMs : std::min(2 * reconnectDelayMs_, timing_.ReconnectMaxMs);
    reconnect_.start(reconnectDelayMs_);
}

int PeerSocket::SlotOf(const std::string& account) const {
    // The first slot bound to the account; 0 when none is.
    for (int slot = 1; slot <= slotCount_; ++slot)
        if (slots_[slot].User == account) return slot;
    return 0;
}

int PeerSocket::SlotForIncoming() {
    // An empty slot is preferred; only then is the first slot whose account admit_ refuses closed,
    // reported free, and handed over.
    for (int k = 1; k <= slotCount_; ++k)
        if (slots_[k].User.empty()) return k;
    if (!admit_) return 0;
    for (int k = 1; k <= slotCount_; ++k) {
        if (admit_(slots_[k].User)) continue;
        CloseSlot(static_cast<std::int16_t>(k));
        if (OnSlotState) OnSlotState(static_cast<std::int16_t>(k), kSlotFree);
        return k;
    }
    return 0;
}

void PeerSocket::SetState(int slot, std::int16_t state) {
    slots_[slot].State = state;
    if (OnSlotState) OnSlotState(static_cast<std::int16_t>(slot), state);
}

// Clears both the account and the state, so the slot counts as empty.
void PeerSocket::Free(int slot) { slots_[slot] = Slot{}; }

void PeerSocket::Handle(const RelayMessage& m) {
    switch (m.Type) {
    case RelayType::LoginResult: {
        // Any status other than logged in is a refusal. wanted_ is cleared before Dropped so no
        // reconnect follows, and the refusal is reported before Dropped reports 0.
        if (m.Status != kPeerStatusLoggedIn) {
            wanted_ = false;  // refused: not tried again
            lastStatus_ = m.Status;
            if (OnStatus) OnStatus(static_cast<std::int16_t>(m.Status));
            socket_.abort();
            Dropped();
            return;
        }
        loggedIn_ = true;
        // Pings start only once logged in.
        ping_.start(timing_.PingMs);
        // The slots held before a drop are asked for again.
        for (int slot = 1; slot <= slotCount_; ++slot)
            if (!slots_[slot].User.empty() && slots_[slot].State < kSlotConnected)
                Write(AccountMessage(RelayType::Link, slots_[slot].User));
        lastStatus_ = kPeerStatusLoggedIn;
        if (OnStatus) OnStatus(kPeerStatusLoggedIn);
        return;
    }
    case RelayType::Linked: {
        int slot = SlotOf(m.Account);
        if (slot == 0) {  // the peer linked to us: only one we admit, on a slot we can give
            // A refused peer is unlinked and no slot is touched.
            if (admit_ && !admit_(m.Account)) {
                Write(AccountMessage(RelayType::Unlink, m.Account));
                return;
            }
            slot = SlotForIncoming();
            if (slot == 0) {
                Write(AccountMessage(RelayType::Unlink, m.Account));
                return;
            }
            // The new slot is bound and, like an asked-for one, goes on to the linked state.
            slots_[slot].User = m.Account;
        }
        // A repeated Linked for a slot already linked is ignored.
        if (slots_[slot].State >= kSlotConnected) return;
        SetState(slot, kSlotConnected);
        // Tells the peer we watch it; the peer's side marks its slot watched on receipt, as the
        // Data case here does.
        Write(DataMessage(m.Account, DataKind::Watch, {}));
        return;
    }
    case RelayType::Unavailable: {
        const int slot = SlotOf(m.Account);
        // A slot already linked is kept; only one still waiting is freed.
        if (slot != 0 && slots_[slot].State < kSlotConnected) {
            Free(slot);
            // Reported as state 0, free.
            if (OnSlotState) OnSlotState(static_cast<std::int16_t>(slot), 0);
        }
        return;
    }
    case RelayType::Unlinked: {
        const int slot = SlotOf(m.Account);
        if (slot != 0) {
            Free(slot);
            if (OnSlotState) OnSlotState(static_cast<std::int16_t>(slot), 0);
        }
        return;
    }
    case RelayType::Data: {
        const int slot = SlotOf(m.Account);
        // Data from an account not linked in any slot is dropped.
        if (slot == 0 || slots_[slot].State < kSlotConnected) return;
        // Only frames count as a link that carried video when Dropped decides whether to restart
        // the delay.
        if (m.Kind == DataKind::Frame) framesCame_ = true;
        if (m.Kind == DataKind::Watch) {
            // Watch changes the slot's state and is never passed to OnData.
            if (slots_[slot].State != kSlotWatched) SetState(slot, kSlotWatched);
        } else if (OnData) {
            OnData(static_cast<std::int16_t>(slot), m.Kind, m.Bytes);
        }
        return;
    }
    default: return;  // Pong, and what a client never gets
    }
}

std::string PeerSocket::SlotUser(std::int16_t slot) const {
    // A slot out of range gives an empty account and state 0.
    return ValidSlot(slot) ? slots_[slot].User : std::string();
}

std::int16_t PeerSocket::SlotState(std::int16_t slot) const { return ValidSlot(slot) ? slots_[slot].State : 0; }

void PeerSocket::RequestVideo(std::int16_t slot, const std::string& account) {
    if (!ValidSlot(slot) || account.empty() || account.size() > static_cast<std::size_t>(kMaxAccountBytes)) return;
    Slot& s = slots_[slot];
    // A different account takes the slot over and the previous holder is unlinked; the same
    // account already linked needs nothing.
    if (s.User != account) {
        if (!s.User.empty()) CloseSlot(slot);  // the slot is given to the new account
        s.User = account;
    } else if (s.State >= kSlotConnected) {
        return;
    }
    // Set without an OnSlotState call; the callback follows when the relay answers.
    s.State = kSlotTaken;
    // When not logged in, the Link is sent by the login handler instead.
    if (loggedIn_) Write(AccountMessage(RelayType::Link, account));
}

void PeerSocket::CloseSlot(std::int16_t slot) {
    if (!ValidSlot(slot) || slots_[slot].User.empty()) return;
    const std::string user = slots_[slot].User;
    Free(slot);
    // Unlinked only when no other slot still holds the same account, since RequestVideo can bind
    // one account to two slots.
    if (loggedIn_ && SlotOf(user) == 0) Write(AccountMessage(RelayType::Unlink, user));
}

void PeerSocket::CloseAllSlots() {
    for (int slot = 1; slot <= slotCount_; ++slot) CloseSlot(static_cast<std::int16_t>(slot));
}

void PeerSocket::Send(std::int16_t slot, DataKind kind, const QByteArray& bytes) {
    if (!ValidSlot(slot) || slots_[slot].State < kSlotConnected || !loggedIn_) return;
    if (bytes.size() > kMaxFrameBytes) return;
    // Only frames are dropped under backlog; headers and settings are still queued.
    if (kind == DataKind::Frame && socket_.bytesToWrite() > kMaxQueuedBytes) return;  // the relay is behind
    Write(DataMessage(slots_[slot].User, kind, bytes));
}

}  // namespace qintar
