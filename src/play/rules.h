// The combination and beating rules: which groups of cards may be played, and
// whether a group beats the play on the table.
#pragma once

#include "core/cards.h"
#include "core/seat_state.h"
#include "play/hand.h"

#include <cstdint>
#include <span>

namespace qintar {

// The kind of a group given in hand order: any number of jokers followed by cards
// that all share one rank, or jokers alone. A joker after a plain card, two plain
// ranks, or an empty group is illegal.
PlayKind ClassifyGroup(std::span<const CardCode> codes);

// Rank of a key of the play to beat (rank x 256 + suit mask).
inline int KeyRank(std::int32_t key) { return (static_cast<std::uint32_t>(key) >> 8) & 0xFF; }

// True when the new group beats the old one: the same number of cards and, position
// by position, every new rank above the old rank. Both groups are compared in hand
// order, whatever order they were given in; kinds take no part.
bool GroupBeats(std::span<const CardCode> newCodes, std::span<const std::int32_t> oldKeys);

// The rule of sixes: a 6 may be raised or played only when the hand holds nothing higher.
bool HoldsAboveSix(const SeatState& seat);
// A left press on this slot does nothing at all.
bool SixBlocksPress(const SeatState& seat, int slot);
// Playing these slots does nothing at all (no notice either).
bool SixBlocksPlay(const SeatState& seat, const SlotPick& pick);

}  // namespace qintar
