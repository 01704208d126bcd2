// Which entry of the bar's picture table each button of the bar `AnNiu` under
// the table shows (the buttons' names are in core/game_state.h).
#pragma once

#include "core/game_state.h"

namespace qintar {

// Entries of the bar's picture table for 开始/继续: normal and hover.
inline constexpr int kStartPictureEntry = 4;
inline constexpr int kContinuePictureEntry = 6;

// The entry of the normal picture of bar button i (its hover picture is the next
// entry); button 2 shows 开始 until the first 开始 of the table, else 继续.
inline constexpr int BarPictureEntry(int button, int gameCount, bool startPending) {
    if (button == BarReady) return gameCount < 1 && startPending ? kStartPictureEntry : kContinuePictureEntry;
    return button < BarReady ? 2 * button : 2 * button + 2;
}

// The chat button's normal picture and the lit one it blinks with for a new line.
inline constexpr int kChatPictureEntry = BarPictureEntry(BarChat, 0, false);
inline constexpr int kChatLitPictureEntry = kChatPictureEntry + 1;

}  // namespace qintar
