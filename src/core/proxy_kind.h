// How the game connection goes: the proxy kind of the lobby's line.
#pragma once

#include <cstdint>

namespace qintar {

inline constexpr std::int16_t kProxyDirect = 0;
inline constexpr std::int16_t kProxySocks5 = 5;

}  // namespace qintar
