// The parts of the table resets that touch only the shared state and the
// rings. The subsystems that own the pictures call these beside their own work.
#pragma once

#include "core/game_state.h"
#include "link/seams.h"

namespace qintar {

class CommandLink;
class GameSocket;
class MainLoop;

// No seat holds a card: every slot's picture index -1, every count 0;
// `JoinCount` 0 and `GameInProgress` false. Card codes are left as they are.
void ClearHands(GameState& state);

// ClearHands, and both rings emptied (a partly received command is kept).
void ClearHandsAndQueues(GameState& state, CommandLink& link);

// The link's part of leaving the table: every main-loop step off, the loop
// stopped, the socket closed, both rings emptied, and the per-table counters
// and flags back to their start. The windows' part belongs to their owners.
void ResetTableLink(GameState& state, CommandLink& link, MainLoop& loop, GameSocket& socket);

// Card play with the resets real and the rest not yet there.
class BasicCardPlay : public CardPlayServices {
public:
    BasicCardPlay(GameState& state, CommandLink& link) : state_(state), link_(link) {}
    void ClearHands() override { qintar::ClearHands(state_); }
    void ClearHandsAndQueues() override { qintar::ClearHandsAndQueues(state_, link_); }

private:
    GameState& state_;
    CommandLink& link_;
};

}  // namespace qintar
