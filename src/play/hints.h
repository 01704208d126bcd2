// The hints: the next group of the own hand to lead with, or the next group that
// beats the play on the table. Repeated calls within one turn step through the
// candidates in a fixed order and then start again from the first.
#pragma once

#include "core/game_state.h"
#include "play/hand.h"

#include <cstdint>
#include <span>

namespace qintar {

// Where the next search starts; the turn's opening sets {0, true, 0}.
struct HintState {
    std::int16_t Cursor = 0;  // lead: last rank offered - 6; beat: last rank offered - the rank to beat
    bool Restart = true;      // the beat search is in its first pass (groups of exactly the right size)
    std::int16_t Found = 0;   // 1 once the beat search has offered a group this turn
};

// The next group to lead with: all cards of the next rank held above the cursor
// (ranks 7 to 17), wrapping after the highest; the 6s only when nothing else is left.
SlotPick HintLead(const SeatState& hand, HintState& state);

// The next group that beats the play given by its kind and keys (rank x 256 + suit
// mask, one per card). Empty when nothing beats it: the caller then passes.
SlotPick HintBeat(const SeatState& hand, int kind, std::span<const std::int32_t> keys, HintState& state);

// The same on the shared state: lowers nothing, raises the group found in OwnRaised
// and moves HintCursor, HintRestart and HintFound on.
void HintLead(SessionState& gs);
// Searches against LastPlay, LastPlayCount and LastPlayKeys. False when nothing beats
// the play: the caller presses the pass button.
bool HintBeat(SessionState& gs);

}  // namespace qintar
