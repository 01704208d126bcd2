// One handler per command type the server sends. ProcessCommand routes each
// received command here; the command-handling code overrides what it takes.
// A handler gets the whole command and may wait (WaitSeconds): the command's
// bytes stay as they are until it returns.
#pragma once

#include "protocol/command.h"

namespace qintar {

class CommandHandlers {
public:
    virtual ~CommandHandlers() = default;
    virtual void OnDeal(const Command& /*cmd*/) {}            // 1
    virtual void OnEmperor(const Command& /*cmd*/) {}         // 2
    virtual void OnGuard(const Command& /*cmd*/) {}           // 3
    virtual void OnRebel(const Command& /*cmd*/) {}           // 4
    virtual void OnKick(const Command& /*cmd*/) {}            // 5
    virtual void OnPlay(const Command& /*cmd*/) {}            // 6
    virtual void OnHandOver(const Command& /*cmd*/) {}        // 9
    virtual void OnGameAborted(const Command& /*cmd*/) {}     // 16
    virtual void OnLoginReply(const Command& /*cmd*/) {}      // 18
    virtual void OnChatLine(const Command& /*cmd*/) {}        // 19
    virtual void OnPlayerJoined(const Command& /*cmd*/) {}    // 20
    virtual void OnPlayerLeft(const Command& /*cmd*/) {}      // 21
    virtual void OnTableClosed(const Command& /*cmd*/) {}     // 22
    virtual void OnPlayerReady(const Command& /*cmd*/) {}     // 23
    virtual void OnReconnectReply(const Command& /*cmd*/) {}  // 29
};

}  // namespace qintar
