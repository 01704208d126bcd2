// The parts of the table resets that touch only the shared state and the
// rings; the session calls them beside its ports.
#pragma once

#include "core/game_state.h"

namespace qintar {

class CommandLink;

// No seat holds a card: every slot's picture index -1, every count 0, no own
// card raised; `JoinCount` 0 and `GameInProgress` false. Card codes are left as they are.
void ClearHands(GameState& state);

// ClearHands, and both rings emptied (a partly received command is kept).
void ClearHandsAndQueues(GameState& state, CommandLink& link);

}  // namespace qintar
