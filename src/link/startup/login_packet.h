// The login command written once the game socket is connected.
#pragma once

#include "protocol/command.h"

#include <string_view>

namespace qintar {

inline constexpr std::size_t kLoginAccountOffset = 16;
inline constexpr std::size_t kLoginTicketOffset = 32;

// `CmdLogin` with the account from [16] and the ticket from [32], one byte per
// character, every other byte 0. The caller passes texts the start-up line
// accepted (single-byte, at most 16 and 240 characters); longer texts are cut
// at their field so they never run into the next one.
Command LoginPacket(std::string_view account, std::string_view ticket);

}  // namespace qintar
