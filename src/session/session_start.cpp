/*
 * Sets the start-up values in the session's part of the game state when start-up asks for them.
 * SetStartValues clears the clocks, flags and counts and marks a start as pending. The other calls
 * adjust single parts afterwards: the named lobby's turn time, the own seat's mask, the own
 * account and the table reset shared with the resets.
 */
#include "session/session_start.h"

#include "session/resets.h"

namespace qintar {

namespace {

// The turn time of a table started from a named lobby.
constexpr std::int16_t kNamedHallTurnSeconds = 8;

}  // namespace

void SessionStart::SetStartValues() {
    state_.Table.BossKeyMode = false;
    state_.Hand.TurnSeconds = kDefaultTurnSeconds;
    state_.Table.NoPopups = false;
    state_.Clocks.BlinkOn = false;
    state_.Clocks.PlayClock = false;
    state_.Clocks.ReadyClock = false;
    state_.Hand.AwaitingPlay = false;
    state_.Table.HideAllUsed = false;
    state_.Table.TableStarted = false;
    state_.Clocks.BlinkCount = 0;
    state_.Table.PlayersPresent = 0;
    state_.Table.GameCount = 0;
    state_.Table.StartPending = true;
}

void SessionStart::ResetTableState() { qintar::ResetTableState(state_); }

// Must run after SetStartValues, which would otherwise put the turn time back to
// kDefaultTurnSeconds; here it becomes 8.
void SessionStart::UseNamedLobbyTurn() {
    state_.Hand.TurnSeconds = kNamedHallTurnSeconds;
    state_.Table.BossKeyMode = false;
}

// A seat mask of 0 and Reconnected false make the next login of the own seat a fresh one and not a
// reconnect.
void SessionStart::ClearOwnSeat() {
    state_.Seats[0].SeatMask = 0;
    state_.Login.Reconnected = false;
}

}  // namespace qintar
