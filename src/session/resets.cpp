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
    LowerAll(state.Hand.OwnRaised);
    state.Table.JoinCount = 0;
    state.Hand.GameInProgress = false;
}

void ClearHandsAndQueues(GameState& state, CommandLink& link) {
    ClearHands(state);
    link.ResetQueues();
}

void ResetHandState(GameState& state) {
    for (int v = 0; v < kViewSeats; ++v) {
        const RowOrigin row = SeatRowOrigin(v, state.View.ScreenScaleX, state.View.ScreenScaleY);
        state.Seats[v].RowLeft = row.Left;
        state.Seats[v].RowTop = row.Top;
    }
    state.Table.CardBaseTop = static_cast<std::int16_t>(CardBaseTopFor(state.View.ScreenScaleY));

    for (auto& shown : state.Hand.ShownCards) shown.fill(0);
    for (auto& shown : state.Hand.PrevShownCards) shown.fill(0);
    state.Link.DecisionClock = false;
    state.Link.ClockTicks = 0;
    state.Hand.NoSecretGuard = true;
    state.Hand.HintRestart = true;
    state.Hand.HintFound = 0;
    for (int v = 1; v < kViewSeats; ++v) state.Hand.PlayedCount[v] = 0;
    state.Hand.Multiplier = 1;
    state.Hand.LastPlayerView = 0;
    state.Link.RetryCount = 0;
    state.Link.ReconnectCountdown = 0;
    state.Hand.PlayCount = 0;
    state.Hand.BigJokerPlayed = false;
    state.Hand.AutoPass = false;
    for (SeatState& seat : state.Seats) seat.CardCount = 0;
    state.Hand.DealShown = 0;
    state.Hand.OutCount = 0;
}

void NewGameReset(GameState& state, TableView& table) {
    ResetHandState(state);
    table.NewGameReset();
}

void ResetTableState(GameState& state) {
    state.Table.AnNiuDone.fill(false);
    state.Table.AnNiuDone[BarReady] = true;
    for (auto& games : state.Table.GameWinners) games.fill(false);
}

}  // namespace qintar
