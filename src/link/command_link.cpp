#include "link/command_link.h"

#include "core/gbk.h"
#include "core/text.h"

#include <QtGlobal>

#include <algorithm>
#include <limits>

namespace qintar {

namespace {
constexpr std::size_t kChatMaxChars = 100;
}

void PackChatText(Command& cmd, std::string_view text) {
    auto chars = Utf8Chars(text);
    if (chars.size() > kChatMaxChars) chars.resize(kChatMaxChars);
    std::size_t p = kChatTextOffset;
    for (const auto ch : chars) {
        const std::string gbk = ToGbk(ch);
        // GBK gives one or two bytes a character; 100 of them end at [215].
        const std::size_t n = std::min<std::size_t>(gbk.size(), 2);
        if (n == 0 && p < kChatTextEnd) cmd[p++] = '?';
        for (std::size_t k = 0; k < n && p < kChatTextEnd; ++k) cmd[p++] = static_cast<std::uint8_t>(gbk[k]);
    }
    std::fill(cmd.begin() + static_cast<std::ptrdiff_t>(p), cmd.end(), 0);
}

CommandLink::CommandLink(LinkState& state, GameSocket& socket) : state_(state), socket_(socket) {
    socket_.OnDataArrival([this](std::span<const std::uint8_t> bytes) { DataArrival(bytes); });
    // While the SOCKS5 negotiation runs its replies are small and taken whole.
    socket_.SetReceiveRoom([this] { return state_.LinkOpen ? ReadRoom() : std::numeric_limits<std::size_t>::max(); });
    socket_.OnConnected([this] { StartConnection(); });
    // The server closed the connection: close our end; the link watch notices.
    socket_.OnClose([this] { socket_.Close(); });
}

void CommandLink::SendCommand(Command& cmd) {
    if (cmd[kTypeOffset] == CmdChatLine) return;  // a chat line never goes without its text
    Queue(cmd);
}

void CommandLink::SendChat(Command& cmd, std::string_view text) {
    if (cmd[kTypeOffset] != CmdChatLine || text.empty()) return;
    PackChatText(cmd, text);
    Queue(cmd);
}

void CommandLink::Queue(Command& cmd) {
    // One slot stays free: 128 waiting commands would read as an empty ring.
    if (SendWaiting() + kCommandSize >= kRingSize) {
        ++refused_;
        qWarning("send queue full: command of type %d refused", cmd[kTypeOffset]);
        return;
    }
    for (std::size_t i = 0; i < kCommandSize; ++i) {
        SendRing[SendWrite] = cmd[i];
        SendWrite = (SendWrite + 1) % kRingSize;
    }
    state_.SendPending = true;
    state_.TaskTicks[TickSend] = 0;
    cmd[kEchoTagOffset] = state_.EchoTag[0];
    cmd[kEchoTagOffset + 1] = state_.EchoTag[1];
    if (queued_) queued_(cmd);
}

void CommandLink::SendStep() {
    // A reconnect under way: the commands wait for the new connection. So they
    // do when the socket went down in a logged-in stay before the link watch
    // has noticed: that step runs after this one.
    if (state_.HoldSendQueue) return;
    // A new connection's login goes before anything queued (through a proxy,
    // once the negotiation is over).
    if (state_.LoginPending || !state_.LinkOpen) return;
    if (state_.LoggedIn && socket_.State() != GameSocket::kConnected) return;
    if (SendWaiting() < kCommandSize) {
        state_.SendPending = false;
        return;
    }
    Command buffer;
    for (std::size_t i = 0; i < kCommandSize; ++i) {
        buffer[i] = SendRing[SendRead];
        SendRead = (SendRead + 1) % kRingSize;
    }
    if (socket_.State() == GameSocket::kConnected) socket_.SendData(buffer);
}

void CommandLink::LoginWritten() {
    // A fresh login starts a new table: what was queued for an earlier one is
    // dropped. A reconnect's queue (held while the link was down) goes on.
    if (!state_.HoldSendQueue) SendRead = SendWrite;
    if (loginWritten_) loginWritten_();
}

void CommandLink::DataArrival(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    if (!state_.LinkOpen) {
        if (proxyReceiver_) proxyReceiver_(bytes);
        return;
    }
    NoteArrivals(bytes);
    // Whether a whole command was already waiting: bytes after it must not hold it up.
    const bool wholeWaiting = RecvWaiting() + held_.size() >= kCommandSize;
    const std::size_t stored = held_.empty() ? Store(bytes) : 0;
    held_.insert(held_.end(), bytes.begin() + static_cast<std::ptrdiff_t>(stored), bytes.end());
    state_.RecvActive = true;
    // The cut comes at the second tick after the last arrival while the next
    // command is still coming in; a command already whole is cut on the
    // loop's cadence whatever keeps arriving behind it (a trickle, a flood).
    if (!wholeWaiting) state_.TaskTicks[TickReceive] = 0;
}

void CommandLink::NoteArrivals(std::span<const std::uint8_t> bytes) {
    // The live connection starts at a command's first byte (StartConnection),
    // so its commands end every 272 bytes of what it has delivered.
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t n = std::min(bytes.size() - i, kCommandSize - liveOffset_);
        if (liveOffset_ <= kTypeOffset && kTypeOffset < liveOffset_ + n)
            liveType_ = bytes[i + kTypeOffset - liveOffset_];
        liveOffset_ += n;
        i += n;
        if (liveOffset_ == kCommandSize) {
            arrived_.set(liveType_);
            liveOffset_ = 0;
        }
    }
}

std::size_t CommandLink::Store(std::span<const std::uint8_t> bytes) {
    const std::size_t n = std::min(bytes.size(), kRingSize - 1 - RecvWaiting());
    for (std::size_t i = 0; i < n; ++i) {
        RecvRing[RecvWrite] = bytes[i];
        RecvWrite = (RecvWrite + 1) % kRingSize;
    }
    return n;
}

void CommandLink::ReadOn() {
    if (!held_.empty()) {
        const std::size_t moved = Store(held_);
        held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(moved));
    }
    if (ReadRoom() > 0) socket_.ReadMore();
}

bool CommandLink::ReadingAhead() const { return state_.HoldSendQueue && !arrived_.test(CmdReconnectReply); }

std::size_t CommandLink::ReadRoom() const {
    if (!ReadingAhead()) return RecvRoom();
    const std::size_t waiting = RecvWaiting() + held_.size();
    return waiting < kLookAheadBytes ? kLookAheadBytes - waiting : 0;
}

bool CommandLink::CutStep(Command& packet) {
    if (RecvWaiting() < kCommandSize) return false;
    // RecvRead moves in whole commands from 0 and the ring holds 128 of
    // them, so a command never wraps.
    std::copy_n(RecvRing.begin() + static_cast<std::ptrdiff_t>(RecvRead), kCommandSize, packet.begin());
    RecvRead = (RecvRead + kCommandSize) % kRingSize;
    earlier_ -= std::min(earlier_, kCommandSize);
    ReadOn();
    return true;
}

void CommandLink::ResetQueues() {
    SendRead = SendWrite = 0;
    if (socket_.State() != GameSocket::kConnected) {
        // The connection is over: whatever it left goes with the table.
        RecvRead = RecvWrite = 0;
        held_.clear();
        earlier_ = 0;
        return;
    }
    // An earlier connection's commands go, also those held beyond the ring;
    // they end at a command's last byte, so the live stream stays aligned.
    std::size_t partial = RecvWaiting() % kCommandSize;
    if (earlier_ > RecvWaiting()) {
        const std::size_t gone = std::min(earlier_ - RecvWaiting(), held_.size());
        held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(gone));
        partial = 0;
    }
    earlier_ = 0;
    if (partial > 0) {
        const std::size_t from = (RecvWrite + kRingSize - partial) % kRingSize;
        std::copy_n(RecvRing.begin() + static_cast<std::ptrdiff_t>(from), partial, RecvRing.begin());
    }
    RecvRead = 0;
    RecvWrite = partial;
    ReadOn();
}

void CommandLink::StartConnection() {
    // Whole commands received on the earlier connection stay, to be handled
    // in order; only the tail of one cut off by the loss goes, so the new
    // stream starts at a command's first byte.
    std::size_t partial = (RecvWaiting() + held_.size()) % kCommandSize;
    const std::size_t fromHeld = std::min(partial, held_.size());
    held_.resize(held_.size() - fromHeld);
    partial -= fromHeld;
    RecvWrite = (RecvWrite + kRingSize - partial) % kRingSize;
    earlier_ = RecvWaiting() + held_.size();
    liveOffset_ = 0;
    arrived_.reset();
}

void CommandLink::ForgetEarlierConnection() {
    SendRead = SendWrite = 0;
    state_.HoldSendQueue = false;
    RecvRead = RecvWrite = 0;
    held_.clear();
    earlier_ = 0;
}

bool CommandLink::Queued(std::uint8_t type) const {
    // Both indexes move in whole commands, so each queued command starts a multiple of 272 after SendRead.
    std::size_t at = SendRead;
    for (std::size_t n = SendWaiting() / kCommandSize; n > 0; --n, at = (at + kCommandSize) % kRingSize) {
        if (SendRing[(at + kTypeOffset) % kRingSize] == type) return true;
    }
    return false;
}

}  // namespace qintar
