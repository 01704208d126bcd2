// The hover pictures of the table's three button families: a button shows its
// hover picture from the first mouse move over it until the mouse is next seen
// over the table surface `pic1` (all three families) or the bottom strip
// `imgDilan` (bar and play buttons only). Both also hide the player card.
#pragma once

#include "core/game_state.h"
#include "table/main_form.h"

#include <array>
#include <functional>

namespace qintar {

class HoverPictures {
public:
    // `hideCard` hides the player card when it is shown.
    HoverPictures(MainForm& form, const TableState& state, std::function<void()> hideCard);

    void EnterBar(int button);
    void EnterPlay(int button);
    void EnterDecision(int button);
    // The mouse over `pic1` / over `imgDilan`.
    void OverTable();
    void OverBottomStrip();

private:
    int BarPicture(int button, bool hover) const;
    int PlayPicture(int button, bool hover) const;
    int DecisionPicture(int button, bool hover) const;
    void ResetBarAndPlay();

    MainForm& form_;
    const TableState& state_;
    std::function<void()> hideCard_;
    // Which buttons show their hover picture; none before the first mouse move.
    std::array<bool, kBarButtons> barHover_{};    // by BarButton
    std::array<bool, kPlayButtons> playHover_{};  // by play button (0 出牌, 1 提示, 2 过, ...)
    std::array<bool, kDecisionButtons> decisionHover_{};
};

}  // namespace qintar
