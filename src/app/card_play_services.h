// Card play as the main loop and the command handling call it, over the play
// core and the table window: the own cards' pictures follow the raised marks,
// an own play is drawn on the table at once and its command queued.
#pragma once

#include "core/game_state.h"
#include "link/command_link.h"
#include "link/seams.h"
#include "play/own_play.h"
#include "table/main_form.h"

#include <string>

namespace qintar {

// Shown in the status line when the rules refuse the raised cards (until the
// refused-play notice window exists).
inline constexpr const char* kRefusedPlayText = "不能这样出牌！";

class CardPlay final : public CardPlayServices {
public:
    CardPlay(MainForm& form, GameState& state, CommandLink& link, SoundServices& sound)
        : form_(form), state_(state), link_(link), sound_(sound) {}

    void HintLead() override;
    void PlayRaisedCards(int unused) override;
    void LowerRaisedCards() override;
    void ClearHands() override;
    void ClearHandsAndQueues() override;
    // Loads animation resId into GIFplayer, which plays it loops times and goes
    // blank; false (and the control empty) when there is no such picture or it
    // does not load.
    bool PlayResAnimation(int resId, int loops) override;

    // Every own card's picture at the top its raised mark asks for.
    void PlaceOwnCards();

private:
    void DrawOwnPlay(const OwnPlay& play);
    void ShowFace(ImageControl* picture, CardCode code);

    MainForm& form_;
    GameState& state_;
    CommandLink& link_;
    SoundServices& sound_;
};

}  // namespace qintar
