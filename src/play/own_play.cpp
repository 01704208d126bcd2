/*
 * Turns the raised own cards into a play and moves the shared hand state on, or offers hints and
 * passes. PlayRaisedCards checks the raised group with the rules and only then updates the play to
 * beat, the shown pictures and the turn before removing the cards. OfferHint and LeadOnTimeout
 * lower every mark before a hint raises its group, and LeadOnTimeout then plays that group.
 */
#include "play/own_play.h"

#include "core/picture_ids.h"
#include "play/hints.h"
#include "play/layout.h"

#include <algorithm>
#include <span>

namespace qintar {

OwnPlay PlayRaisedCards(SessionState& gs, const ViewState& layout) {
    OwnPlay play;
    if (!gs.Hand.AwaitingPlay) return play;
    SeatState& hand = gs.Seats[0];
    const SlotPick raised = RaisedPick(hand, gs.Hand.OwnRaised);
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
    // The clamp keeps the span inside LastPlayKeys; beats only matters when a play to beat exists
    // (LastPlay nonzero), so a free lead accepts any legal kind.
    const int oldCount = std::clamp<int>(gs.Hand.LastPlayCount, 0, kMaxCards);
    const bool beats = GroupBeats(group, std::span<const std::int32_t>(gs.Hand.LastPlayKeys.data(), oldCount));
    if (play.Kind == PlayIllegal || (gs.Hand.LastPlay != 0 && !beats)) {
        play.Result = OwnPlay::Outcome::Refused;
        return play;
    }

    play.Result = OwnPlay::Outcome::Played;
    play.Count = n;
    gs.Hand.Countdown = gs.Hand.TurnSeconds;
    gs.Hand.PlayTurn = false;
    gs.Clocks.PlayClock = false;
    gs.Hand.HintCursor = 0;
    gs.Hand.AwaitingPlay = false;
    gs.Hand.LastPlay = play.Kind;
    gs.Hand.LastPlayCount = static_cast<std::int16_t>(n);
    hand.RowLeft = static_cast<std::int16_t>(PlayedRowLeft(n, layout.ScreenScaleX));
    for (int i = 0; i < n; ++i) {
        const CardCode code = codes[i];
        gs.Hand.LastPlayKeys[i] = code.PlayKey();
        gs.Hand.ShownCards[0][i] = play.Cards[i].ImageIndex;
        if (code.CardRank() == kSmallJoker && code.IsMarkedJoker()) play.GuardReveal = true;
    }
    // The entry after the last picture holds how many pictures the list shows.
    gs.Hand.ShownCards[0][kMaxCards] = static_cast<std::int16_t>(n);
    // Removal comes after the keys and pictures are copied, since it shifts later slots' codes
    // down.
    RemoveSlots(hand, gs.Hand.OwnRaised, raised);
    if (hand.CardCount == 0) {
        play.HandEmptied = true;
        ++gs.Hand.OutCount;
        // OutCount is raised first, so the first seat out gets kFirstFinishBadge + 1.
        play.FinishBadge = kFirstFinishBadge + gs.Hand.OutCount;
    }
    return play;
}

bool OfferHint(SessionState& gs) {
    // RaisePick only raises, so earlier marks must be cleared or they would join the hinted group.
    LowerAll(gs.Hand.OwnRaised);
    if (gs.Hand.LastPlay == 0) {
        HintLead(gs);
        return true;
    }
    return HintBeat(gs);
}

OwnPlay LeadOnTimeout(SessionState& gs, const ViewState& layout) {
    LowerAll(gs.Hand.OwnRaised);
    HintLead(gs);
    return PlayRaisedCards(gs, layout);
}

void PassTurn(SessionState& gs) {
    gs.Hand.Countdown = gs.Hand.TurnSeconds;
    gs.Clocks.PlayClock = false;
    gs.Hand.PlayTurn = false;
    LowerAll(gs.Hand.OwnRaised);
}

}  // namespace qintar
