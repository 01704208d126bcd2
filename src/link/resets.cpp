/*
 * Two resets of the hand state in GameState: every seat's card slots get image index -1 and a zero
 * count, JoinCount goes to 0 and GameInProgress to false. ClearHandsAndQueues also empties the
 * CommandLink's queues before clearing the game flag.
 */
#include "link/resets.h"

#include "link/command_link.h"

namespace qintar {

void ClearHands(GameState& state) {
    for (SeatState& seat : state.Seats) {
        for (CardSlot& slot : seat.Cards) slot.ImageIndex = -1;
        seat.CardCount = 0;
    }
    state.JoinCount = 0;
    state.GameInProgress = false;
}

void ClearHandsAndQueues(GameState& state, CommandLink& link) {
    for (SeatState& seat : state.Seats) {
        for (CardSlot& slot : seat.Cards) slot.ImageIndex = -1;
        seat.CardCount = 0;
    }
    state.JoinCount = 0;
    link.ResetQueues();
    state.GameInProgress = false;
}

}  // namespace qintar
