// The own play as the rules and the shared state see it: the raised cards are
// checked, and the hand, the play to beat and the turn move on. The caller builds
// the play command from the result, queues it and draws the play.
#pragma once

#include "core/game_state.h"
#include "play/hand.h"
#include "play/rules.h"

#include <array>
#include <cstdint>

namespace qintar {

struct OwnPlay {
    enum class Outcome : std::uint8_t {
        Nothing,  // no turn open, nothing raised, or a raised 6 under the rule of sixes
        Refused,  // illegal or not beating: show the notice, nothing else changes
        Played,   // the state has moved on; the command is still to be queued
    };
    Outcome Result = Outcome::Nothing;
    PlayKind Kind = PlayIllegal;
    int Count = 0;
    std::array<CardSlot, kMaxCards> Cards{};  // the played cards in hand order, with their pictures
    std::array<CardCode, kMaxCards> Codes{};  // the same cards' codes, for the play command
    bool GuardReveal = false;                 // the guard's marked small joker was played
    bool HandEmptied = false;                 // the last card left the hand; OutCount counts it
    // The finish badge the play earned (522 for the first seat out), 0 while cards remain. Its place
    // is counted as the hand empties, so a seat that goes out during the guard card's wait comes after.
    int FinishBadge = 0;
};

// Plays the raised own cards. On a play: Countdown = TurnSeconds, PlayTurn, PlayClock
// and AwaitingPlay off, HintCursor 0, LastPlay/LastPlayCount/LastPlayKeys = the play,
// ShownCards[0] = its pictures, Seats[0].RowLeft = the played row's Left, the cards
// leave the hand (and the raised marks with them), OutCount + 1 when it empties
// and FinishBadge the badge of that place.
OwnPlay PlayRaisedCards(SessionState& gs, const ViewState& layout);

// The hint button: lowers every own card, then raises the next lead (free lead) or
// the next group that beats the play. False when nothing beats it: the caller then
// passes as the pass button does.
bool OfferHint(SessionState& gs);

// The own turn ran out while the player must lead: lowers every own card, raises
// the group the next hint would show, and plays it.
OwnPlay LeadOnTimeout(SessionState& gs, const ViewState& layout);

// The pass of the pass button: lowers the own cards and ends the turn on the client
// (PlayClock, PlayTurn off, Countdown = TurnSeconds). The caller queues the pass.
void PassTurn(SessionState& gs);

}  // namespace qintar
