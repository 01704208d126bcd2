#include "session/resets.h"

#include "link/command_link.h"
#include "play/hand.h"
#include "play/layout.h"
#include "session/ports.h"

namespace qintar {

void ClearHands(GameState& state) {
    for (SeatState& seat : state.Seats) {
        for (CardSlot& slot : seat.Cards) slot.ImageIndex = -1;
        seat.CardCount = 0;
    }
    LowerAll(state.OwnRaised);
    state.JoinCount = 0;
    state.GameInProgress = false;
}

void ClearHandsAndQueues(GameState& state, CommandLink& link) {
    ClearHands(state);
    link.ResetQueues();
}

void ResetHandState(GameState& state) {
    for (int v = 0; v < kViewSeats; ++v) {
        const RowOrigin row = SeatRowOrigin(v, state.ScreenScaleX, state.ScreenScaleY);
        state.Seats[v].RowLeft = row.Left;
        state.Seats[v].RowTop = row.Top;
    }
    state.CardBaseTop = static_cast<std::int16_t>(CardBaseTopFor(state.ScreenScaleY));

    for (auto& shown : state.ShownCards) shown.fill(0);
    for (auto& shown : state.PrevShownCards) shown.fill(0);
    state.DecisionClock = false;
    state.ClockTicks = 0;
    state.NoSecretGuard = true;
    state.HintRestart = true;
    state.HintFound = 0;
    for (int v = 1; v < kViewSeats; ++v) state.PlayedCount[v] = 0;
    state.Multiplier = 1;
    state.LastPlayerView = 0;
    state.RetryCount = 0;
    state.ReconnectCountdown = 0;
    state.PlayCount = 0;
    state.BigJokerPlayed = false;
    state.AutoPass = false;
    for (SeatState& seat : state.Seats) seat.CardCount = 0;
    state.DealShown = 0;
    state.OutCount = 0;
}

void NewGameReset(GameState& state, TableView& table) {
    ResetHandState(state);
    table.NewGameReset();
}

void ResetTableState(GameState& state) {
    state.AnNiuDone.fill(false);
    state.AnNiuDone[BarReady] = true;
    for (auto& games : state.GameWinners) games.fill(false);
}

}  // namespace qintar
