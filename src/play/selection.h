// Choosing cards with the mouse: a left press on an own card raises or lowers it,
// or, when nothing stands raised yet, raises the whole group that suits the play on
// the table. Everything works on hand slots; the window maps its pictures to slots.
#pragma once

#include "core/game_state.h"
#include "play/hand.h"

#include <cstdint>
#include <span>

namespace qintar {

// The slot whose card the picture shows, or -1 when the picture is not in the hand
// (an own card lying face up on the table, a hidden one, or out of range).
int SlotOfPicture(const SeatState& hand, int picture);

// The group a press on `slot` selects against the play described by its kind and
// keys (kind 0: a free lead, every card of the pressed rank). Each slot appears at
// most once; empty when the hand cannot answer with exactly as many cards as asked.
SlotPick RaiseGroupByClick(const SeatState& hand, int kind, std::span<const std::int32_t> keys, int slot);

// What a left press did, for the sound that goes with it.
enum class PressResult : std::uint8_t {
    Ignored,  // not a hand card, or a 6 while something higher is held: no sound
    Raised,   // a card or group went up, or a group press found nothing ("sys020.wav")
    Lowered,  // the pressed card went down ("sys030.wav")
};

// A left press on the hand card in `slot`: with a card already raised it toggles
// the pressed card alone, otherwise it raises the group of RaiseGroupByClick against
// LastPlay, LastPlayCount and LastPlayKeys. Works outside the own turn too.
PressResult PressOwnCard(SessionState& gs, int slot);

}  // namespace qintar
