// Cards as they arrive in a command: every card is checked before the hand or the
// table takes it.
#pragma once

#include "core/cards.h"
#include "core/seat_state.h"
#include "protocol/command.h"

#include <cstddef>
#include <optional>
#include <span>

namespace qintar {

// A card the client can hold: rank 6 to 17, one suit bit on a plain card and none on
// a joker, CardId 0 to 127. Byte 2 and the mark bits are not judged.
bool IsValidCard(CardCode code);

// The card at `offset` (four bytes, least significant first), or nothing when the four
// bytes do not lie inside the command body or do not form a valid card.
std::optional<CardCode> ReadCard(const Command& cmd, std::size_t offset);

// Reads `count` cards from `offset` on, four bytes apart, into out[0..count). False,
// with `out` left partly written, when count is negative, above the hand's slots or
// out's size, runs past the body, or any card is invalid.
bool ReadCards(const Command& cmd, std::size_t offset, int count, std::span<CardCode> out);

// The deal intake of the own hand: takes the [8] cards from [16 + 4i] into the
// seat's slots in the order dealt, ImageIndex = slot, CardCount = their number, and
// returns true. A deal whose count or any card is out of range is refused as a whole
// (false) and the seat is left as it was.
bool TakeDealtCards(const Command& deal, SeatState& seat);

inline constexpr std::size_t kDealCountOffset = 8;
inline constexpr std::size_t kDealCardsOffset = 16;
inline constexpr std::size_t kPlayCountOffset = 17;
inline constexpr std::size_t kPlayKindOffset = 18;
inline constexpr std::size_t kPlayCardsOffset = 20;

}  // namespace qintar
