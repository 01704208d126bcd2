// How a card is coded on the wire and held in a seat's card slot.
#pragma once

#include <cstdint>

namespace qintar {

inline constexpr int kMaxCards = 38;  // card slots per seat
inline constexpr int kViewSeats = 5;

inline constexpr int kLowestRank = 6;
inline constexpr int kTopPlainRank = 15;  // the two
inline constexpr int kSmallJoker = 16;
inline constexpr int kBigJoker = 17;

// The kind of a group of cards. The server's kind byte of a relayed play can hold
// other values (above 8); only 1 and 2 can be beaten.
enum PlayKind : std::uint8_t {
    PlayIllegal = 0,
    PlayPlain = 1,       // cards of one rank, no joker
    PlaySmallJoker = 2,  // with at least one small joker and no big joker
    PlayBigJoker = 3,    // with at least one big joker
};

// A card as it travels on the wire: byte 0 SuitMask (low 4 bits) and CardMark
// (high 4 bits), byte 1 CardRank, byte 2 zero, byte 3 CardId. Held unsigned.
struct CardCode {
    std::uint32_t value = 0;

    constexpr std::uint8_t SuitMask() const { return value & 0x0F; }
    constexpr std::uint8_t CardMark() const { return (value >> 4) & 0x0F; }
    constexpr std::uint8_t CardRank() const { return (value >> 8) & 0xFF; }
    constexpr std::uint8_t CardId() const { return (value >> 24) & 0xFF; }
    constexpr bool IsJoker() const { return CardRank() >= 16; }
    // A joker is marked when its low byte is not zero (its suit bits being zero).
    constexpr bool IsMarkedJoker() const { return IsJoker() && (value & 0xFF) != 0; }

    // Bit number of the suit mask (diamonds 0 to spades 3); 0 for a joker's empty mask.
    constexpr int SuitIndex() const {
        int index = 0;
        for (int mask = SuitMask(); mask > 1; mask /= 2) ++index;
        return index;
    }
    // Index into the card-face table: rank + 16 x suit index (jokers 16 and 17).
    constexpr int PictureKey() const { return CardRank() + 16 * SuitIndex(); }
    // The form a card of the play to beat is kept in: rank x 256 + suit mask.
    constexpr std::int32_t PlayKey() const { return CardRank() * 256 + SuitMask(); }

    static constexpr CardCode Make(int rank, int suitMask, int id, int mark = 0) {
        return CardCode{static_cast<std::uint32_t>((suitMask & 0x0F) | ((mark & 0x0F) << 4) | ((rank & 0xFF) << 8) |
                                                   ((id & 0xFF) << 24))};
    }
    friend constexpr bool operator==(CardCode, CardCode) = default;
};

struct CardSlot {
    CardCode Code;
    std::int16_t ImageIndex = -1;  // picture in the seat's card-image array; -1 for none
};

}  // namespace qintar
