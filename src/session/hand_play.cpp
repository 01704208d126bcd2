#include "session/handlers.h"

#include "core/picture_ids.h"
#include "link/hall_messages.h"
#include "play/hand.h"
#include "play/relay.h"
#include "session/handler_conventions.h"
#include "session/process_command.h"
#include "session/resets.h"
#include "session/stay.h"

#include <algorithm>
#include <vector>

namespace qintar {

namespace {

constexpr int kDealtCards = 33;
// The player is told of cards that could not be read: "收到的牌中有2张无法识别！".
constexpr const char* kDealUnreadText = "收到的牌中有";
constexpr const char* kPlayUnreadText = "出的牌中有";
constexpr const char* kCardsUnreadText = "张无法识别！";

// Pass bubbles by view seat of the passer.
constexpr int kPassBubbles[5] = {0, 232, 239, 238, 238};

bool NewTrick(int trickState) { return trickState == 1 || trickState == 10; }

// The pictures of a face-up list, entries outside the pictures left out.
std::vector<std::int16_t> Pictures(const ShownList& list, int count) {
    std::vector<std::int16_t> pictures;
    for (int k = 0; k < std::clamp(count, 0, kMaxCards); ++k)
        if (list[k] >= 0 && list[k] < kMaxCards) pictures.push_back(list[k]);
    return pictures;
}

}  // namespace

void HandPlay::OnDeal(const DealMessage& m) {
    SessionState& gs = ctx_.State;
    const Ports& ports = ctx_.Ports;
    const bool dealt = m.DealtCount == kDealtCards;
    // A new hand: the records of the last one never mix into its sheet.
    ctx_.Control.ResetResults();

    gs.Hand.EmperorSeat = -1;
    gs.Hand.GuardSeat = -1;
    gs.Hand.PlayTurn = false;
    if (dealt) NewGameReset(ctx_);
    if (ports.Lobby.HallExists()) ports.Lobby.PostToHall(kHallMsgDealBegun);
    StopKeepAlive(ctx_.State, ctx_.Ports);
    ports.Exits.CloseExitConfirmation();
    gs.Clocks.ReadyClock = false;
    gs.Clocks.PlayClock = false;
    gs.Table.AnNiuDone[BarReady] = true;
    gs.Hand.GameInProgress = true;
    ++gs.Hand.HandSerial;
    HideReadyMarks(ctx_);

    // The own hand: the cards that decode; the player is told of the others,
    // and the deal is shown and answered all the same.
    if (dealt && m.Cards) {
        PlayCardSound(ctx_.Ports, kDealSound);
        SeatState& hand = gs.Seats[0];
        hand.CardCount = 0;
        LowerAll(gs.Hand.OwnRaised);
        for (int i = 0; i < m.Cards->Count; ++i) {
            hand.Cards[i].Code = m.Cards->Codes[i];
            hand.Cards[i].ImageIndex = static_cast<std::int16_t>(i);
            ++hand.CardCount;
        }
        if (m.Cards->Undecodable > 0)
            ports.Seats.AddStatusText(kDealUnreadText + std::to_string(m.Cards->Undecodable) + kCardsUnreadText);
        gs.Hand.DealShown = 0;
        ports.Hand.StartDealAnimation(hand.CardCount);
    }

    for (int v = 1; v < kViewSeats; ++v) {
        gs.Hand.CardsLeft[v] = kDealtCards;
        gs.Seats[v].CardCount = kDealtCards;
        for (int j = 0; j <= kDealtCards; ++j) gs.Seats[v].Cards[j].ImageIndex = static_cast<std::int16_t>(j);
    }
    ports.Hand.ShowMultiplierBanner(gs.Hand.Multiplier);
}

void HandPlay::OnPlay(const PlayMessage& m) {
    SessionState& gs = ctx_.State;
    const Ports& ports = ctx_.Ports;
    const int trick = m.TrickState;

    // 1-2: the last turn's leftovers go.
    ports.Hand.HideWaitingBanner();
    ports.Hand.HideSpeech();
    ++gs.Hand.PlayCount;
    gs.Hand.PlayTurn = false;
    const int pv = ViewSeatOfMask(gs, m.Header.SeatMask);

    // 3: a new trick clears every seat's face-up cards.
    if (NewTrick(trick)) {
        for (int s = 0; s < kViewSeats; ++s) {
            const auto pictures = Pictures(gs.Hand.ShownCards[s], gs.Hand.ShownCards[s][kMaxCards]);
            if (!pictures.empty()) ports.Hand.HideSeatCards(s, pictures);
        }
    }

    // 4: a pass takes the passer's cards off the table and shows its bubble.
    if (m.CardsPlayed == 0) {
        const int shown = gs.Hand.ShownCards[pv][kMaxCards];
        if (shown >= 1 && shown <= kMaxCards - 1) ports.Hand.HideSeatCards(pv, Pictures(gs.Hand.ShownCards[pv], shown));
        if (gs.Hand.PlayCount != 1 && pv != 0) ports.Hand.ShowSpeech(pv, kPassBubbles[pv]);
    }

    // 5: the local player is next.
    if (m.RawNextMask == gs.Seats[0].SeatMask) {
        ShownList& prev = gs.Hand.PrevShownCards[0];
        ShownList& shown = gs.Hand.ShownCards[0];
        const auto old = Pictures(prev, prev[kMaxCards]);
        if (!old.empty()) ports.Hand.HideSeatCards(0, old);
        prev[kMaxCards] = shown[kMaxCards];
        const auto last = Pictures(shown, shown[kMaxCards]);
        if (!last.empty()) ports.Hand.HideSeatCards(0, last);
        for (int k = 0; k < std::clamp<int>(shown[kMaxCards], 0, kMaxCards); ++k)
            if (shown[k] >= 0 && shown[k] < kMaxCards) prev[k] = shown[k];
        if (NewTrick(trick)) gs.Hand.LastPlay = 0;
        if (trick < 10) {
            gs.Hand.MustLead = trick == 1;
            ports.Hand.ShowPlayButtons(gs.Hand.MustLead);
            gs.Hand.HintCursor = 0;
            gs.Hand.HintRestart = true;
            gs.Hand.HintFound = 0;
        }
    }

    // 6-7: the turn clock moves to the next seat.
    gs.Hand.MyTurn = false;
    const int nv = ViewSeatOfMask(gs, m.NextMask);
    ports.Hand.PlaceTurnClock(nv);
    if (nv == 0) {
        gs.Hand.MyTurn = true;
        gs.Hand.PlayTurn = true;
        gs.Hand.AwaitingPlay = true;
    }

    // 8: another seat's cards face up, those that decode.
    if (m.CardsPlayed != 0) {
        const bool known = m.Cards.has_value();
        const std::span<const CardCode> codes = known ? m.Cards->View() : std::span<const CardCode>{};
        if (pv != 0) PlayCardSound(ctx_.Ports, kPlaySound);
        const SeatPlay play = RecordSeatPlay(gs, ctx_.Game.View, pv, trick, m.CardsPlayed, m.Kind, codes, known);
        if (pv != 0 && known && m.Cards->Undecodable > 0) {
            ports.Seats.AddStatusText(gs.Players[pv].Nickname + kPlayUnreadText + std::to_string(m.Cards->Undecodable) +
                                      kCardsUnreadText);
        }
        if (pv != 0) {
            if (!play.Hidden.empty()) ports.Hand.HideSeatCards(pv, play.Hidden);
            ports.Hand.DrawSeatPlay(play);
            if (play.GuardCard) {
                const std::uint32_t serial = gs.Hand.HandSerial;
                PlayEffectSound(ports, kGuardShownSound);
                PlayEventAnimation(ports, kGuardShown, 1);
                if (!HandStillOn(ctx_.State, serial)) return;
            }
            // The speech, the count and the badge come after the guard card's animation.
            ports.Hand.FinishSeatPlay(play);
        }
    }

    // 9-13: the play countdown.
    gs.Clocks.PlayClock = true;
    if (gs.Hand.MyTurn && gs.Hand.BigJokerPlayed) {
        // Nothing beats a big joker: the turn ends at once.
        ports.Table.HidePlayButtons(0, 2);
        gs.Hand.Countdown = 0;
        gs.Hand.BigJokerPlayed = false;
        gs.Hand.AutoPass = true;
    } else {
        gs.Hand.Countdown = gs.Hand.TurnSeconds;
    }
    ports.Hand.ShowTurnClock(nv, gs.Hand.Countdown);
    if (trick == 1 || trick == 9 || trick == 10) gs.Hand.LastPlay = 0;
    if (trick == 10) gs.Hand.PlayTurn = false;
}

void HandPlay::OnHandOver(const HandOverMessage& m) {
    SessionState& gs = ctx_.State;
    const Ports& ports = ctx_.Ports;
    ports.Table.HideCountdown();
    gs.Clocks.PlayClock = false;
    ports.Results.ClearResultLists();
    ports.Hand.HideSigns();
    ports.Table.HideDecisionButtons(0, 9);
    ports.Hand.HideMultiplierBanner();
    ctx_.Control.ShowResult(m);
}

}  // namespace qintar
