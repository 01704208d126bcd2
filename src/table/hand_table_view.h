// The hand on the table window: decision buttons and the clock, role signs and
// banners, the deal card by card, the own hand's layout, the other seats' plays
// and the play buttons.
#pragma once

#include "core/game_state.h"
#include "play/relay.h"
#include "session/hand_view.h"
#include "table/main_form.h"
#include "table/refused_play_notice.h"

namespace qintar {

// The Top the own card in `slot` is drawn at, from its raised mark: raised a
// fifth of its picture's height above the base line, or on it. Every placing
// of the own hand takes its Top from here, so the cards the player sees raised
// are the selection that a press, 出牌, the right press and the hint act on.
int OwnCardDrawnTop(const MainForm& form, const GameState& state, int slot);

class HandTableView final : public HandView {
public:
    HandTableView(MainForm& form, const GameState& state, RefusedPlayNotice& notice)
        : form_(form), state_(state), notice_(notice) {}

    // HandView.
    void ShowDecisionButton(int button, int steps) override;
    void ShowDecisionClock() override;
    void ShowSign(int sign, int resId, int view, int place) override;
    void HideSigns() override;
    void ShowMultiplierBanner(int multiplier) override;
    void HideMultiplierBanner() override;
    void ShowWaitingBanner(int resId) override;
    void HideWaitingBanner() override;
    void StartDealAnimation(int count) override;
    void StopDealAnimation() override;
    void ShowDealtCard(int slot) override;
    void LayoutOwnHand() override;
    void DrawOwnCard(int slot) override;
    void CloseUpOwnHand(int picture) override;
    void HideSpeech() override;
    void ShowSpeech(int view, int resId) override;
    void HideSeatCards(int view, std::span<const std::int16_t> pictures) override;
    void DrawSeatPlay(const SeatPlay& play) override;
    void FinishSeatPlay(const SeatPlay& play) override;
    void ShowPlayButtons(bool mustLead) override;
    void ResetPlayButtonPictures() override;
    void ShowTurnClock(int view, int seconds) override;
    void PlaceTurnClock(int view) override;
    void HideRefusedPlay() override { notice_.hide(); }
    bool RefusedPlayShown() const override { return notice_.isVisible(); }

    // A card's face into a picture: the marked jokers show their role's portrait.
    void DrawFace(ImageControl* picture, CardCode code, bool portraits = true);

    // Tests and demos shorten the deal's steps; 1.0 is the real time.
    void SetTimeScale(double scale) { timeScale_ = scale; }

private:
    SeatFrames Frames() const;
    ImageControl* OwnPicture(int slot) const;
    void BringStripToFront();

    MainForm& form_;
    const GameState& state_;
    RefusedPlayNotice& notice_;
    double timeScale_ = 1.0;
};

}  // namespace qintar
