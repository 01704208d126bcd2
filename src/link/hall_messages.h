// The messages between the table window and the lobby window (wParam and lParam 0).
#pragma once

#include <cstdint>

namespace qintar {

// client: a connect begins, or the login failed; lobby: connect again
inline constexpr std::uint32_t kHallMsgConnect = 22;
// client: connected, or the login accepted; lobby: what state is the table in?
inline constexpr std::uint32_t kHallMsgConnected = 771;
// client: a game is on; lobby: is a game on?
inline constexpr std::uint32_t kHallMsgGameInProgress = 1125;
// client: a connect is under way
inline constexpr std::uint32_t kHallMsgConnecting = 1126;
// client: a deal has begun
inline constexpr std::uint32_t kHallMsgDealBegun = 1127;
// client: no game here; lobby: leave the table
inline constexpr std::uint32_t kHallMsgTableFree = 1024;

}  // namespace qintar
