#include "play/own_play.h"

#include "play/hints.h"
#include "play/layout.h"

#include <algorithm>
#include <span>

namespace qintar {

OwnPlay PlayRaisedCards(GameState& gs) {
    OwnPlay play;
    if (!gs.AwaitingPlay) return play;
    SeatState& hand = gs.Seats[0];
    const SlotPick raised = RaisedPick(hand, gs.OwnRaised);
    if (raised.Empty() || SixBlocksPlay(hand, raised)) return play;

    std::array<CardCode, kMaxCards> codes{};
    const int n = raised.Size();
    for (int i = 0; i < n; ++i) {
        play.Cards[i] = hand.Cards[raised[i]];
        codes[i] = play.Cards[i].Code;
        play.Codes[i] = codes[i];
    }
    const std::span<const CardCode> group(codes.data(), n);
    play.Kind = ClassifyGroup(group);
    const int oldCount = std::clamp<int>(gs.LastPlayCount, 0, kMaxCards);
    const bool beats = GroupBeats(group, std::span<const std::int32_t>(gs.LastPlayKeys.data(), oldCount));
    if (play.Kind == PlayIllegal || (gs.LastPlay != 0 && !beats)) {
        play.Result = OwnPlay::Outcome::Refused;
        return play;
    }

    play.Result = OwnPlay::Outcome::Played;
    play.Count = n;
    gs.Countdown = gs.TurnSeconds;
    gs.PlayTurn = false;
    gs.PlayClock = false;
    gs.HintCursor = 0;
    gs.AwaitingPlay = false;
    gs.LastPlay = play.Kind;
    gs.LastPlayCount = static_cast<std::int16_t>(n);
    hand.RowLeft = static_cast<std::int16_t>(PlayedRowLeft(n, gs.ScreenScaleX));
    for (int i = 0; i < n; ++i) {
        const CardCode code = codes[i];
        gs.LastPlayKeys[i] = code.PlayKey();
        gs.ShownCards[0][i] = play.Cards[i].ImageIndex;
        if (code.CardRank() == kSmallJoker && code.IsMarkedJoker()) play.GuardReveal = true;
    }
    gs.ShownCards[0][kMaxCards] = static_cast<std::int16_t>(n);
    RemoveSlots(hand, gs.OwnRaised, raised);
    if (hand.CardCount == 0) {
        play.HandEmptied = true;
        ++gs.OutCount;
    }
    return play;
}

bool OfferHint(GameState& gs) {
    LowerAll(gs.OwnRaised);
    if (gs.LastPlay == 0) {
        HintLead(gs);
        return true;
    }
    return HintBeat(gs);
}

OwnPlay LeadOnTimeout(GameState& gs) {
    LowerAll(gs.OwnRaised);
    HintLead(gs);
    return PlayRaisedCards(gs);
}

void PassTurn(GameState& gs) {
    gs.Countdown = gs.TurnSeconds;
    gs.PlayClock = false;
    gs.PlayTurn = false;
    LowerAll(gs.OwnRaised);
}

}  // namespace qintar
