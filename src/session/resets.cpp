#include "session/resets.h"

#include "link/command_link.h"
#include "play/hand.h"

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

}  // namespace qintar
