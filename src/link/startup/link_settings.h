// What start-up reads from the lobby's line and keeps for the whole process:
// every later connection (the lobby's connect order, a reconnect) reuses it.
// Holds the login ticket and the proxy password: never log or show it.
#pragma once

#include "core/proxy_kind.h"
#include "link/startup/command_line.h"
#include "protocol/command.h"

#include <cstdint>
#include <string>

namespace qintar {

struct LinkSettings {
    std::string ServerHost;
    std::uint16_t ServerPort = 0;
    std::int16_t ProxyType = kProxyDirect;
    std::string ProxyHost;
    std::uint16_t ProxyPort = 0;
    std::string ProxyUser;
    std::string ProxyPass;
    bool NamedHallMode = false;
    std::string HallTitle = kDefaultHallTitle;
    std::string TableCaption;
    std::string LoginTicket;
    Command LoginPacket{};  // CmdLogin; turned into CmdReconnect in place by a reconnect
};

}  // namespace qintar
