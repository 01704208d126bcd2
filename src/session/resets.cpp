#include "session/resets.h"

#include "link/command_link.h"
#include "link/main_loop.h"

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

void ResetTableLink(GameState& state, CommandLink& link, MainLoop& loop, GameSocket& socket) {
    state.GameInProgress = false;
    state.AnNiuDone[2] = true;
    state.SendPending = state.RecvActive = state.LoginPending = state.BlinkOn = false;
    state.LinkWatch = state.PlayClock = state.ReadyClock = false;
    state.TaskTicks[5] = 0;
    loop.Stop();
    socket.Close();
    state.ReconnectPending = false;
    link.ResetQueues();
    state.PlayersPresent = 0;
    state.GameCount = 0;
    state.TimeoutCount = 0;
    state.HideAllUsed = false;
    state.StartPending = true;
}

}  // namespace qintar
