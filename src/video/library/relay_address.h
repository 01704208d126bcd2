// Where the video relay is, when tests or a trial on one machine put it
// elsewhere than the game server's host, port 8888: QINTAR_VIDEO_RELAY holds
// "host:port".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qintar {

struct RelayAddress {
    std::string Host;
    std::int32_t Port = 0;
};

// "host:port" with a port of 1..65535 and a host of 1..255 characters; nothing otherwise.
std::optional<RelayAddress> ParseRelayAddress(const std::string& text);
// QINTAR_VIDEO_RELAY, when it is set and well formed.
std::optional<RelayAddress> RelayAddressFromEnvironment();

}  // namespace qintar
