// The own hand: the presses on the own cards and the table, the decision and
// play buttons, the deal's showing, hints and the own play.
#include "session/session.h"

#include "core/picture_ids.h"
#include "play/hand.h"
#include "play/hints.h"
#include "play/own_play.h"
#include "play/selection.h"
#include "protocol/client_commands.h"
#include "session/handler_conventions.h"

#include <algorithm>
#include <span>

namespace qintar {

void Session::HintLead() {
    qintar::HintLead(state_);
    ports_.Cards.PlaceOwnCards();
}

void Session::PressOwnCard(int picture, bool right) {
    if (right) {
        if (state_.Hand.PlayTurn && state_.Hand.AwaitingPlay && state_.Login.LoggedIn) {
            state_.Hand.TimeoutCount = 0;
            PlayRaisedCards();
        }
        return;
    }
    // Only a card of the hand answers: one that left it (on the table, or gone) never rises again.
    const int slot = SlotOfPicture(state_.Seats[0], picture);
    if (slot < 0) return;
    const PressResult result = qintar::PressOwnCard(state_, slot);
    if (result == PressResult::Ignored) return;
    ports_.Cards.PlaceOwnCards();
    PlayCardSound(ports_, result == PressResult::Lowered ? kCardLoweredSound : kCardRaisedSound);
}

void Session::PressTable(int button) {
    ports_.Chat.HideChatWindows();
    if (button == 1) LowerRaisedCards();
    if (button == 2 && state_.Hand.PlayTurn && state_.Hand.AwaitingPlay) {
        if (!state_.Login.LoggedIn) return;
        state_.Hand.TimeoutCount = 0;
        PlayRaisedCards();
    }
    ports_.Results.HideResultWindows();
}

void Session::ClickDecision(int button) {
    const auto answer = BuildDecision(state_.Seats[0].SeatMask, button);
    if (!answer) return;
    PlayCardSound(ports_, kButtonSound);
    const ButtonGroup group = DecisionGroup(button);
    ports_.Table.HideDecisionButtons(group.First, group.Last);
    Command cmd = *answer;
    link_.SendCommand(cmd);
    ports_.Table.HideCountdown();
    state_.Clocks.DecisionClock = false;
    state_.Hand.Countdown = state_.Hand.TurnSeconds;
}

void Session::ClickPlayButton(int button) {
    if (!state_.Login.LoggedIn || button < 0 || button > 2) return;
    if (button == 2) {
        state_.Hand.Countdown = state_.Hand.TurnSeconds;
        state_.Clocks.PlayClock = false;
        ports_.Table.HideCountdown();
    }
    if (ports_.Hand.RefusedPlayShown()) ports_.Hand.HideRefusedPlay();
    if (!state_.Hand.AwaitingPlay) return;
    state_.Hand.TimeoutCount = 0;
    switch (button) {
    case 0: PlayRaisedCards(); break;
    case 1:
        PlayCardSound(ports_, kHintSound);
        if (OfferHint(state_)) {
            ports_.Cards.PlaceOwnCards();
        } else {
            ports_.Cards.PlaceOwnCards();
            ClickPlayButton(2);  // nothing beats the play: pass
        }
        break;
    default: {
        PlayCardSound(ports_, kButtonSound);
        Command pass = BuildPass(state_.Seats[0].SeatMask);
        link_.SendCommand(pass);
        PassTurn(state_);
        // The turn stays open to the countdown and the next turn (AwaitingPlay kept); the buttons
        // hidden and disabled below take no second click.
        ports_.Table.HideCountdown();
        ports_.Table.HidePlayButtons(0, 2);
        ports_.Cards.PlaceOwnCards();
        ports_.Hand.ResetPlayButtonPictures();
        break;
    }
    }
}

void Session::DealAnimationStep() {
    SeatState& hand = state_.Seats[0];
    const int count = HeldCount(hand);
    if (state_.Hand.DealShown >= count) {
        ports_.Hand.StopDealAnimation();
        SortHandLowered(hand, state_.Hand.OwnRaised, std::min<int>(state_.Hand.DealShown, count));
        ports_.Hand.LayoutOwnHand();
        Command shown = BuildDealShown(hand.SeatMask);
        link_.SendCommand(shown);
        return;
    }
    // The card comes out on the base line, down even where a press raised its rank before it showed.
    state_.Hand.OwnRaised[state_.Hand.DealShown] = false;
    ports_.Hand.ShowDealtCard(state_.Hand.DealShown);
    ++state_.Hand.DealShown;
}

void Session::LowerRaisedCards() {
    LowerAll(state_.Hand.OwnRaised);
    ports_.Cards.PlaceOwnCards();
}

void Session::PlayRaisedCards() {
    const OwnPlay play = qintar::PlayRaisedCards(state_, game_.View);
    if (play.Result == OwnPlay::Outcome::Nothing) return;
    if (play.Result == OwnPlay::Outcome::Refused) {
        ports_.Table.ShowRefusedPlay();
        return;
    }
    ports_.Table.HideCountdown();
    ports_.Table.HidePlayButtons(0, 2);
    Command cmd = BuildMyPlay(state_.Seats[0].SeatMask, play.Kind, std::span(play.Codes.data(), play.Count));
    link_.SendCommand(cmd);
    ports_.Cards.DrawOwnPlay(play);
    if (play.GuardReveal) {
        const std::uint32_t serial = state_.Hand.HandSerial;
        PlayEffectSound(ports_, kGuardShownSound);
        PlayEventAnimation(ports_, kGuardShown, 1);
        // The server's commands are handled during the wait: a table left or a new hand ends the play
        // here, while a link lost meanwhile keeps the hand on the table and the badge still shows.
        if (!HandStillOn(state_, serial)) return;
    }
    ports_.Hand.HideRefusedPlay();
    if (play.FinishBadge != 0) ports_.Cards.ShowOwnFinishBadge(play.FinishBadge);
    PlayCardSound(ports_, kPlaySound);
}

}  // namespace qintar
