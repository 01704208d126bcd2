// What a hand asks of the table window: the decision buttons and the clock, the
// role signs and banners, the deal's card-by-card showing, the own hand's layout,
// the other seats' plays, the play buttons and the refused-play notice. Named by
// intent; the table's view implements it, tests record it.
#pragma once

#include "core/cards.h"

#include <cstdint>
#include <span>

namespace qintar {

struct SeatPlay;

class HandView {
public:
    virtual ~HandView() = default;

    // --- the decision phases ---
    // Decision button `button` shown and enabled in the row of the first decision
    // button, `steps` x 100 pixels right of that button's left.
    virtual void ShowDecisionButton(int button, int steps) = 0;
    // The clock at the own seat, its digits left as they are until the countdown writes them.
    virtual void ShowDecisionClock() = 0;
    // Sign `sign` (0 emperor or declaration, 1 guard, 2-5 rebels, 6-8 kickers) shows
    // picture resId at place `place` of view seat `view`.
    virtual void ShowSign(int sign, int resId, int view, int place) = 0;
    virtual void HideSigns() = 0;
    // The stake banner for the multiplier (a missing picture leaves the banner's last one).
    virtual void ShowMultiplierBanner(int multiplier) = 0;
    virtual void HideMultiplierBanner() = 0;
    virtual void ShowWaitingBanner(int resId) = 0;
    virtual void HideWaitingBanner() = 0;

    // --- the deal ---
    // The own pictures of the dealt cards take their pictures' size; the deal's timer starts.
    virtual void StartDealAnimation(int count) = 0;
    virtual void StopDealAnimation() = 0;
    // Dealt card `slot` shown face up at its place in the dealt order.
    virtual void ShowDealtCard(int slot) = 0;
    // The own hand, already in hand order, drawn and laid out along the bottom.
    virtual void LayoutOwnHand() = 0;
    // The own card in `slot` drawn again by its code.
    virtual void DrawOwnCard(int slot) = 0;
    // The own picture `picture` left the hand: it is hidden and the rest is laid out again.
    virtual void CloseUpOwnHand(int picture) = 0;

    // --- the plays ---
    // Every speech image hidden.
    virtual void HideSpeech() = 0;
    // Picture resId in the speech image of `view`, shown.
    virtual void ShowSpeech(int view, int resId) = 0;
    virtual void HideSeatCards(int view, std::span<const std::int16_t> pictures) = 0;
    // Another seat's play face up, with the guard's emblem when it goes up.
    virtual void DrawSeatPlay(const SeatPlay& play) = 0;
    // Then, after the guard card's animation where there is one: the seat's
    // speech, its cards-left label and its finish badge.
    virtual void FinishSeatPlay(const SeatPlay& play) = 0;
    // 出牌 and 提示 shown, and 过 unless the player must lead.
    virtual void ShowPlayButtons(bool mustLead) = 0;
    // The play buttons show their normal pictures again.
    virtual void ResetPlayButtonPictures() = 0;
    // The turn clock at the seat of `view`, showing `seconds` in green.
    virtual void ShowTurnClock(int view, int seconds) = 0;
    virtual void PlaceTurnClock(int view) = 0;
    virtual void HideRefusedPlay() = 0;
    virtual bool RefusedPlayShown() const = 0;
};

}  // namespace qintar
