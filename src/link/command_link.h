// The link layer of the command exchange: the send queue `SendRing` that
// every builder feeds through `SendCommand`, the receive ring `RecvRing` that
// the socket's data fills, and the two main-loop steps that drain them.
#pragma once

#include "core/game_state.h"
#include "platform/game_socket.h"
#include "protocol/command.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace qintar {

class CommandLink {
public:
    static constexpr std::size_t kRingSize = 0x8800;  // 128 commands
    static_assert(kRingSize % kCommandSize == 0);

    // Takes the socket's data, connected and close events.
    CommandLink(LinkState& state, GameSocket& socket);
    CommandLink(const CommandLink&) = delete;
    CommandLink& operator=(const CommandLink&) = delete;

    // Queues one command. Afterwards the caller's buffer holds the echo tag
    // at [260], [261]. A command that finds the queue full (127 waiting) is
    // refused and logged, never written over waiting ones. A chat command
    // (type 19) goes only through SendChat: here it queues nothing.
    void SendCommand(Command& cmd);

    // Queues a chat command with its text (UTF-8) packed as GBK from [16] (at
    // most 100 characters, zero after); with no text nothing is queued and
    // the buffer is left alone.
    void SendChat(Command& cmd, std::string_view text);

    // Send step: takes one command out of the queue and writes it when the
    // socket is connected; otherwise it is dropped. While `HoldSendQueue` is
    // on (a lost link being reconnected), and while the socket is down in a
    // logged-in stay, nothing leaves the queue; nor while a connection's login
    // is still to be written.
    void SendStep();

    // The login command has just been written on a new connection.
    void LoginWritten();
    // Told after each login written (start-up's and every later connection's).
    void SetLoginWrittenObserver(std::function<void()> observer) { loginWritten_ = std::move(observer); }
    // Told of each command queued (SendCommand and SendChat), in order, as it
    // enters the queue; a refused command is not told.
    void SetQueuedObserver(std::function<void(const Command&)> observer) { queued_ = std::move(observer); }

    // The socket's data event. Bytes go to the receive ring while `LinkOpen`,
    // else to the proxy receiver. They restart the cut's count of ticks unless
    // a whole command already waits. The socket hands over no more than the
    // link has room for, so a flood waits in TCP; bytes that come in
    // beyond the ring's room (read ahead, the rest of a proxy reply, what a
    // closed connection still held) are held in order and move into the ring
    // as it drains. Nothing is dropped here (the resets below drop what an old
    // connection left).
    void DataArrival(std::span<const std::uint8_t> bytes);

    // Cut step: when a whole command waits, copies it to `packet` and returns
    // true. The caller hands it to ProcessCommand. The room it makes is filled
    // from the bytes held back.
    bool CutStep(Command& packet);

    // Empties both rings (`ClearHandsAndQueues`, `ResetTable`,
    // `EndTableSession`: the only places received commands are dropped).
    // Every byte a closed connection left behind goes with them, in the ring
    // and held beyond it: nothing of an old table reaches the next one. On a
    // live connection the bytes it is still delivering stay: a command only
    // partly received keeps its bytes, moved to the start of the ring, so the
    // stream stays aligned, and what waits beyond the ring moves in.
    void ResetQueues();

    // A new connection drops only a partly received command left by the
    // earlier one; the whole commands before it are kept and handled in order
    // (a reconnect to the same table loses nothing) unless a reset drops them.
    // Runs on the socket's connected event.
    void StartConnection();

    // A fresh login (not the reconnect series to the same table) starts with
    // nothing of an earlier connection: every byte received on it, in the ring
    // and held beyond it, and every command queued for it, held or not, goes.
    void ForgetEarlierConnection();

    // Whether a command of this type waits in the send queue.
    bool Queued(std::uint8_t type) const;

    // Whether a command of this type has wholly arrived on the live connection
    // since its connect (the socket's connected event), handled or not:
    // received into the ring or held beyond it, however many commands of an
    // earlier connection wait before it.
    bool ArrivedOnLiveConnection(std::uint8_t type) const { return arrived_.test(type); }
    // Bytes an earlier connection left still wait beyond the ring: the live
    // connection's commands come after them, and while they wait they take
    // from the room for reading ahead.
    bool LiveConnectionHeldUp() const { return earlier_ > RecvWaiting(); }

    // While a lost link is being reconnected (`HoldSendQueue`) and the reply
    // has not arrived on the live connection, the socket is read ahead of the
    // ring up to this many bytes waiting in all (those of an earlier
    // connection included), so that a reply sent in time is seen however many
    // commands wait before it; beyond that a flood waits in TCP again.
    static constexpr std::size_t kLookAheadBytes = 256 * 1024;  // 963 commands

    // While `LinkOpen` is false the SOCKS5 client takes the bytes.
    void SetProxyReceiver(std::function<void(std::span<const std::uint8_t>)> receiver) {
        proxyReceiver_ = std::move(receiver);
    }

    std::size_t SendWaiting() const { return (SendWrite - SendRead + kRingSize) % kRingSize; }
    std::size_t RecvWaiting() const { return (RecvWrite - RecvRead + kRingSize) % kRingSize; }
    // Bytes the ring can take now: a ring of 34816 would read as empty, so one byte stays free.
    std::size_t RecvRoom() const { return held_.empty() ? kRingSize - 1 - RecvWaiting() : 0; }
    // Bytes received beyond the ring's room, waiting to move in.
    std::size_t RecvHeld() const { return held_.size(); }
    std::size_t RefusedCommands() const { return refused_; }

    std::array<std::uint8_t, kRingSize> SendRing{};
    std::array<std::uint8_t, kRingSize> RecvRing{};
    std::size_t SendRead = 0;
    std::size_t SendWrite = 0;
    std::size_t RecvRead = 0;
    std::size_t RecvWrite = 0;

private:
    void Queue(Command& cmd);
    // Appends bytes to the ring as far as it has room; returns how many went in.
    std::size_t Store(std::span<const std::uint8_t> bytes);
    // Moves held bytes into the room made, then lets the socket read on.
    void ReadOn();
    bool ReadingAhead() const;
    // Bytes the socket may hand over now: the ring's room, or while reading
    // ahead what the bound leaves.
    std::size_t ReadRoom() const;
    // Notes the types of the live connection's commands as each one is whole.
    void NoteArrivals(std::span<const std::uint8_t> bytes);

    LinkState& state_;
    GameSocket& socket_;
    std::function<void(std::span<const std::uint8_t>)> proxyReceiver_;
    std::function<void()> loginWritten_;
    std::function<void(const Command&)> queued_;
    std::size_t refused_ = 0;
    std::vector<std::uint8_t> held_;
    // Bytes at the front of the ring and the held bytes that an earlier
    // connection left: whole commands, cut before anything of the live one.
    std::size_t earlier_ = 0;
    std::size_t liveOffset_ = 0;  // where the live connection's next byte falls in its command
    std::uint8_t liveType_ = 0;   // the type of the live connection's command being received
    std::bitset<256> arrived_;    // the types of the live connection's commands wholly received
};

// Packs text (UTF-8) into a chat command as the server expects: the first 100
// characters in GBK from [16], every byte after the text 0.
void PackChatText(Command& cmd, std::string_view text);

}  // namespace qintar
