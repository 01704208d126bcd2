// The peer socket: the client's connection to the video relay and its peer
// slots. A slot is bound to a peer's account; its state is 0 free, 1 asked
// for (waiting for the relay), 10 linked (the peer's frames come in), 15 the
// peer watches us (it asked for our picture and gets every frame).
//
// When the connection drops every bound slot goes back to 1; the socket
// connects again by itself with a growing delay, logs in again and asks the
// relay again for every slot it held, so video resumes by itself. The delay
// starts again from its first value only after a link that stayed up a while
// (`StableMs`) and carried a peer's frames, so a relay that takes the login
// and then drops or garbles the link, or sends a frame and closes, is not
// sent a login (and its ticket) ever more often. A refused login is not tried
// again. All events come from the window thread's loop.
#pragma once

#include "video/library/relay_wire.h"
#include "video/library/video_library.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace qintar {

class PeerSocket final : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxSlots = 16;
    // Frames wait for a slow relay up to this much; later ones are dropped.
    static constexpr qint64 kMaxQueuedBytes = 1024 * 1024;

    struct Timing {
        int ReconnectFirstMs = 500;
        int ReconnectMaxMs = 60000;
        int PingMs = 10000;
        int SilentMs = 30000;  // nothing heard for this long: the link is dead
        int StableMs = 30000;  // a link up this long with frames restarts the delay
    };

    explicit PeerSocket(QObject* parent = nullptr);
    ~PeerSocket() override;

    void SetTiming(const Timing& timing) { timing_ = timing; }
    void SetRelayHost(const std::string& host) { host_ = host; }
    void SetRelayPort(std::int32_t port) { port_ = port; }
    // 1..kMaxSlots; other values are brought into that range.
    void SetSlotCount(std::int16_t count);
    std::int16_t SlotCount() const { return slotCount_; }
    // The credential sent with the login (the game's login ticket). Never logged.
    void SetTicket(const std::string& ticket) { ticket_ = ticket; }
    const std::string& Account() const { return account_; }

    void PeerLogin(const std::string& account);
    std::string SlotUser(std::int16_t slot) const;
    std::int16_t SlotState(std::int16_t slot) const;
    void RequestVideo(std::int16_t slot, const std::string& account);
    // A peer linking to us is taken only when `admit` says yes to its account
    // (anyone while none is set); it gets the first free slot, or else a slot
    // held by an account `admit` says no to, which is closed first.
    void SetPeerAdmission(std::function<bool(const std::string&)> admit) { admit_ = std::move(admit); }
    void CloseSlot(std::int16_t slot);
    void CloseAllSlots();
    // Data for the slot's peer; sent only while the slot is linked.
    void Send(std::int16_t slot, DataKind kind, const QByteArray& bytes);
    // Drops the connection and stops connecting again.
    void Disconnect();
    bool LoggedIn() const { return loggedIn_; }
    // The delay before the next connect after a drop; 0 until a first drop, and again after a link that stayed
    // up with frames.
    int ReconnectDelayMs() const { return reconnectDelayMs_; }

    std::function<void(std::int16_t status)> OnStatus;
    std::function<void(std::int16_t slot, std::int16_t state)> OnSlotState;
    std::function<void(std::int16_t slot, DataKind kind, const QByteArray& bytes)> OnData;

private:
    struct Slot {
        std::string User;
        std::int16_t State = 0;
    };

    void Connect();
    void Write(const QByteArray& message);
    void Received();
    void Handle(const RelayMessage& message);
    void Dropped();
    void ScheduleReconnect();
    int SlotOf(const std::string& account) const;
    // A slot for a peer that linked to us: a free one, else one freed from an
    // account no longer admitted; 0 when there is none.
    int SlotForIncoming();
    bool ValidSlot(int slot) const { return slot >= 1 && slot <= slotCount_; }
    void SetState(int slot, std::int16_t state);
    void Free(int slot);

    Timing timing_;
    QTcpSocket socket_;
    RelayReader reader_;
    QTimer reconnect_;
    QTimer ping_;
    QTimer silence_;
    std::string host_;
    std::int32_t port_ = 0;
    std::string account_;
    std::string ticket_;
    std::int16_t slotCount_ = 4;
    std::array<Slot, kMaxSlots + 1> slots_{};
    std::function<bool(const std::string&)> admit_;
    int reconnectDelayMs_ = 0;
    QElapsedTimer upSince_;    // since the connection was made
    bool framesCame_ = false;  // a peer's frame came in on this connection
    bool wanted_ = false;      // a login was asked for and not refused
    bool loggedIn_ = false;
    bool linkUp_ = false;  // a connection is being made or is open
    int lastStatus_ = -1;  // the last status reported
};

}  // namespace qintar
