// Which of the table's bar and play buttons show their hover picture. The
// table's own state, apart from the game's: the hover pictures set a flag at
// the first mouse move over a button, and clear it when they put the normal
// picture back, as the table window's first pass does for every button.
#pragma once

#include "core/game_state.h"

#include <array>

namespace qintar {

inline constexpr int kPlayButtons = 6;

struct HoverFlags {
    std::array<bool, kBarButtons> Bar{};    // by BarButton
    std::array<bool, kPlayButtons> Play{};  // by play button (0 出牌, 1 提示, 2 过, ...)
};

}  // namespace qintar
