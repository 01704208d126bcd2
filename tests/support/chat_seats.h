// The table the chat tests sit at: five players with voices, the own seat at
// absolute 2 (mask 4); view seats 1..4 are absolute 3, 4, 0, 1.
#pragma once

#include "core/game_state.h"

#include <cstdint>
#include <string>

namespace qintar::testing {

inline constexpr std::uint8_t kChatMaskOfView[5] = {4, 8, 16, 1, 2};
inline const char* const kChatNames[5] = {"甲", "丙", "乙", "丁", "戊"};

// Logged in, every seat taken, each player with a voice of set 27.
inline void SeatChatPlayers(GameState& state) {
    state.Login.LoggedIn = true;
    for (int v = 0; v < kViewSeats; ++v) {
        state.Seats[v].SeatMask = kChatMaskOfView[v];
        state.Players[v].Nickname = kChatNames[v];
        state.Players[v].VoiceSet = "27";
        state.Players[v].VoiceCode = std::to_string(10 * (v + 1));
        state.Players[v].Sex = 1;
        state.Players[v].VoiceKind = 3;
    }
}

}  // namespace qintar::testing
