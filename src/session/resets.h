// The parts of the table resets that touch only the session's part of the
// game state, the rings and the decision clock's ticks; the session calls them
// beside its ports.
#pragma once

#include "core/game_state.h"

namespace qintar {

class CommandLink;
struct HandlerContext;

// No seat holds a card: every slot's picture index -1, every count 0, no own
// card raised; `JoinCount` 0 and `GameInProgress` false. Card codes are left as they are.
void ClearHands(SessionState& state);

// ClearHands, and both rings emptied (a partly received command is kept).
void ClearHandsAndQueues(SessionState& state, CommandLink& link);

// The state of a new hand: each seat's row of face-up cards back at its origin and
// no card counted, nothing shown, played or hinted, the multiplier 1, the decision
// clock and the reconnect counts stopped. The seats' names, the play's seats and
// the other clocks are left as they are. The rows' origins follow the layout scale.
void ResetHandState(SessionState& state, const ViewState& layout);

// ResetHandState, the decision clock's ticks restarted, then the table's
// pictures of a hand taken away.
void NewGameReset(const HandlerContext& context);

// The state of a table just laid out: no bar button done except the ready
// button, which waits until the table may start; no game's winner kept.
void ResetTableState(SessionState& state);

}  // namespace qintar
