// The game's web host: the rules page, the plug-in's download page and the
// welcome line name it.
#pragma once

namespace qintar {

inline constexpr const char* kDefaultWebHost = "https://www.qintar.example";

}  // namespace qintar
