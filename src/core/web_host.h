// The game's web host: the rules page, the plug-in's download page and the
// welcome line name it.
#pragma once

#include <string>
#include <string_view>

namespace qintar {

// The game's domain, as the welcome line names it.
inline constexpr std::string_view kWebDomain = "qintar.example";

// Its web site, where the rules page and the plug-in's download page lie.
inline std::string DefaultWebHost() { return "https://www." + std::string(kWebDomain); }

}  // namespace qintar
