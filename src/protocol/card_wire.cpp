/*
 * Checks each four-byte card word before it is taken from a command. IsValidCard judges one code,
 * ReadCard bounds one word to the body and validates it, and ReadCards repeats that four bytes
 * apart. TakeDealtCards fills the own seat from a deal only after the whole batch has been read
 * into a local array.
 */
#include "protocol/card_wire.h"

#include <array>

namespace qintar {

bool IsValidCard(CardCode code) {
    const int rank = code.CardRank();
    const unsigned suit = code.SuitMask();
    if (rank < kLowestRank || rank > kBigJoker) return false;
    if (code.CardId() > 127) return false;
    if (rank >= kSmallJoker) return suit == 0;
    // x & (x - 1) clears the lowest set bit, so it is zero only for a single bit: suit 4 passes,
    // suit 6 fails.
    return suit != 0 && (suit & (suit - 1)) == 0;
}

std::optional<CardCode> ReadCard(const Command& cmd, std::size_t offset) {
    // The offset is compared with the echo tag's position before the unsigned subtraction, so the
    // difference cannot wrap; offsets 8 to 256 pass, 256 reading bytes 256 to 259.
    if (offset < kBodyOffset || offset > kEchoTagOffset || kEchoTagOffset - offset < 4) return std::nullopt;
    const CardCode code{ReadU32(cmd, offset)};
    if (!IsValidCard(code)) return std::nullopt;
    return code;
}

bool ReadCards(const Command& cmd, std::size_t offset, int count, std::span<CardCode> out) {
    if (count < 0 || count > kMaxCards || static_cast<std::size_t>(count) > out.size()) return false;
    for (int i = 0; i < count; ++i) {
        const auto code = ReadCard(cmd, offset + 4 * static_cast<std::size_t>(i));
        if (!code) return false;
        out[i] = *code;
    }
    return true;
}

bool TakeDealtCards(const Command& deal, SeatState& seat) {
    const int count = deal[kDealCountOffset];
    // Reading into this scratch array first is what leaves the seat untouched when any card of the
    // deal is refused.
    std::array<CardCode, kMaxCards> codes{};
    if (!ReadCards(deal, kDealCardsOffset, count, codes)) return false;
    for (int i = 0; i < count; ++i) {
        seat.Cards[i].Code = codes[i];
        seat.Cards[i].ImageIndex = static_cast<std::int16_t>(i);
    }
    seat.CardCount = static_cast<std::int16_t>(count);
    return true;
}

}  // namespace qintar
