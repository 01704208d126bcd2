// The session's port to the game connection. Apart from ports.h, which the
// windows include: it carries whole commands, and the windows never see the wire.
#pragma once

#include "protocol/command.h"

namespace qintar {

// The connection to the game server, as leaving the table uses it.
class ConnectionPort {
public:
    virtual ~ConnectionPort() = default;
    // The game socket is connected (state 7).
    virtual bool Connected() const = 0;
    // Writes a command to the socket at once, past the send queue.
    virtual void WriteNow(const Command& cmd) = 0;
    // Closes the socket; a SOCKS5 negotiation under way ends without a word.
    virtual void CancelConnect() = 0;
};

}  // namespace qintar
