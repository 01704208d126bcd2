// Opening the game connection the way the kept settings name it: directly, with
// the login written by the main loop once connected, or through SOCKS5, whose
// client writes the login itself. Start-up and the lobby's connect order share it.
#pragma once

#include "core/game_state.h"
#include "link/startup/link_settings.h"

#include <cstdint>
#include <string>

namespace qintar {

class ConnectionHost {
public:
    virtual ~ConnectionHost() = default;
    // Closes the game socket unless closed and starts connecting; never waits.
    virtual void ConnectDirect(const std::string& host, std::uint16_t port) = 0;
    // Starts the SOCKS5 connection with the settings; never waits.
    virtual void ConnectViaProxy(const LinkSettings& settings) = 0;
    virtual void SetMainLoopRunning(bool on) = 0;
    // The connect just started is a fresh login: nothing received on an earlier
    // connection is handled after it, and nothing queued for one is sent on it,
    // nor anything the old table's clocks would still answer.
    virtual void ForgetEarlierConnection() = 0;
};

// A fresh login, never the reconnect series: what an earlier connection left
// is dropped once the connect has started. A proxy type other than direct or
// SOCKS5 starts nothing.
void StartConnection(const LinkSettings& settings, LinkState& state, ConnectionHost& host);

}  // namespace qintar
