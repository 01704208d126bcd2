// Pictures that both the session and the table window name by their id.
#pragma once

namespace qintar {

inline constexpr int kGuardEmblem = 402;       // the guard's emblem at the guard's seat
inline constexpr int kGuardShown = 423;        // the animation of the guard made known
inline constexpr int kFirstFinishBadge = 521;  // the n-th seat to finish shows 521 + n

}  // namespace qintar
