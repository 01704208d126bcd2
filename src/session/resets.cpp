/*
 * Puts the session state back to the start of a hand or a table. ClearHands empties every seat's
 * cards. ResetHandState moves the seat rows to origins worked out from the layout scale and zeroes
 * the per-hand counters. NewGameReset and ClearHandsAndQueues chain these with the decision clock,
 * the table port and the link's rings.
 */
#include "session/resets.h"

#include "link/command_link.h"
#include "link/main_loop.h"
#include "play/hand.h"
#include "play/layout.h"
#include "session/handler_context.h"
#include "session/ports.h"

namespace qintar {

void ClearHands(SessionState& state) {
    for (SeatState& seat : state.Seats) {
        // -1 marks a slot with no picture, and the slot's card code stays.
        for (CardSlot& slot : seat.Cards) slot.ImageIndex = -1;
        seat.CardCount = 0;
    }
    LowerAll(state.Hand.OwnRaised);
    state.Table.JoinCount = 0;
    state.Hand.GameInProgress = false;
}

void ClearHandsAndQueues(SessionState& state, CommandLink& link) {
    ClearHands(state);
    link.ResetQueues();
}

void ResetHandState(SessionState& state, const ViewState& layout) {
    for (int v = 0; v < kViewSeats; ++v) {
        // The origins depend on the scale, so a new scale moves the rows at the next reset.
        const RowOrigin row = SeatRowOrigin(v, layout.ScreenScaleX, layout.ScreenScaleY);
        state.Seats[v].RowLeft = row.Left;
        state.Seats[v].RowTop = row.Top;
    }
    state.Table.CardBaseTop = static_cast<std::int16_t>(CardBaseTopFor(layout.ScreenScaleY));

    for (auto& shown : state.Hand.ShownCards) shown.fill(0);
    for (auto& shown : state.Hand.PrevShownCards) shown.fill(0);
    state.Clocks.DecisionClock = false;
    state.Hand.NoSecretGuard = true;
    state.Hand.HintRestart = true;
    state.Hand.HintFound = 0;
    // Starts at 1, so view seat 0's played count is not reset here.
    for (int v = 1; v < kViewSeats; ++v) state.Hand.PlayedCount[v] = 0;
    state.Hand.Multiplier = 1;
    state.Hand.LastPlayerView = 0;
    state.Login.RetryCount = 0;
    state.Login.ReconnectCountdown = 0;
    state.Hand.PlayCount = 0;
    state.Hand.BigJokerPlayed = false;
    state.Hand.AutoPass = false;
    for (SeatState& seat : state.Seats) seat.CardCount = 0;
    state.Hand.DealShown = 0;
    state.Hand.OutCount = 0;
}

void NewGameReset(const HandlerContext& context) {
    ResetHandState(context.State, context.Game.View);
    // Runs after the state reset, so the clock restarts against cleared hand state.
    context.Loop.RestartClockTicks();
    context.Ports.Table.NewGameReset();
}

void ResetTableState(SessionState& state) {
    state.Table.AnNiuDone.fill(false);
    // Set after the fill, so only the ready button starts out marked done.
    state.Table.AnNiuDone[BarReady] = true;
    for (auto& games : state.Table.GameWinners) games.fill(false);
}

}  // namespace qintar
