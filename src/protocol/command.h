// The 272-byte command exchanged with the game server, its fixed offsets and
// the command types, plus the seat-mask and view-seat arithmetic every
// subsystem shares.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qintar {

inline constexpr std::size_t kCommandSize = 272;
using Command = std::array<std::uint8_t, kCommandSize>;

// Fixed offsets of every command.
inline constexpr std::size_t kTypeOffset = 3;
inline constexpr std::size_t kSeatMaskOffset = 6;
inline constexpr std::size_t kBodyOffset = 8;
inline constexpr std::size_t kEchoTagOffset = 260;  // two bytes
inline constexpr std::size_t kChatTextOffset = 16;  // chat text, GBK, up to [215]
inline constexpr std::size_t kChatTextEnd = 216;

// Command types. Several numbers carry one command each way.
enum CmdType : std::uint8_t {
    CmdDeal = 1,           // server: the deal
    CmdDealShown = 1,      // client: the deal animation has shown every own card
    CmdEmperor = 2,        // server: emperor phase
    CmdEmperorChoice = 2,  // client
    CmdGuard = 3,
    CmdGuardChoice = 3,
    CmdRebel = 4,
    CmdRebelChoice = 4,
    CmdKick = 5,
    CmdKickChoice = 5,
    CmdPlay = 6,    // server: a play relayed, the next seat named
    CmdMyPlay = 7,  // client: the own play or pass
    CmdHandOver = 9,
    CmdGameAborted = 16,  // server
    CmdReady = 16,        // client, [15] = 1
    CmdLeave = 16,        // client, [15] = 0
    CmdLoginReply = 18,
    CmdLogin = 18,
    CmdChatLine = 19,
    CmdPlayerJoined = 20,
    CmdPlayerLeft = 21,
    CmdTableClosed = 22,
    CmdPlayerReady = 23,
    CmdKeepAlive = 24,
    CmdReconnect = 28,
    CmdReconnectReply = 29,
};

inline Command ZeroCommand() { return Command{}; }

// Little-endian reads; the caller guarantees the offsets lie inside the command.
inline std::uint16_t ReadU16(const Command& c, std::size_t at) {
    return static_cast<std::uint16_t>(c[at] | (c[at + 1] << 8));
}
inline std::uint32_t ReadU32(const Command& c, std::size_t at) {
    return static_cast<std::uint32_t>(c[at]) | (static_cast<std::uint32_t>(c[at + 1]) << 8) |
           (static_cast<std::uint32_t>(c[at + 2]) << 16) | (static_cast<std::uint32_t>(c[at + 3]) << 24);
}
inline void WriteU16(Command& c, std::size_t at, std::uint16_t v) {
    c[at] = static_cast<std::uint8_t>(v);
    c[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void WriteU32(Command& c, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) c[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A seat mask names absolute seat k (0 to 4) by bit k; always taken with 0x1F.
inline constexpr std::uint8_t kSeatMaskBits = 0x1F;

// Counts how often the value can be halved while it is above 1: the bit number
// of a one-bit mask. A mask of 0 gives 0, like the original arithmetic.
inline int SeatIndexOfMask(int mask) {
    int index = 0;
    while (mask > 1) {
        mask /= 2;
        ++index;
    }
    return index;
}

// True when the mask, taken with 0x1F, names exactly one seat.
inline bool IsSingleSeatMask(std::uint8_t mask) {
    const unsigned m = mask & kSeatMaskBits;
    return m != 0 && (m & (m - 1)) == 0;
}

inline std::uint8_t MaskOfSeat(int seat) { return static_cast<std::uint8_t>(1u << seat); }

// The table position of absolute seat `seat` seen from `ownSeat`: 0 is the local
// player at the bottom, then clockwise 1 left middle to 4 right middle.
inline int ViewSeat(int seat, int ownSeat) { return ((seat - ownSeat) % 5 + 5) % 5; }

}  // namespace qintar
