#include "session/session_start.h"

#include "session/resets.h"

namespace qintar {

void SessionStart::SetStartValues() {
    state_.Table.BossKeyMode = false;
    state_.Hand.TurnSeconds = 15;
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

void SessionStart::UseNamedLobbyTurn() {
    state_.Hand.TurnSeconds = 8;
    state_.Table.BossKeyMode = false;
}

void SessionStart::ClearOwnSeat() {
    state_.Seats[0].SeatMask = 0;
    state_.Login.Reconnected = false;
}

}  // namespace qintar
