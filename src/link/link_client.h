// What the command link and the main loop ask of the session above them. The
// loop keeps the schedule (which step runs at which tick); the session does the
// work of each step and handles every command.
#pragma once

#include "protocol/command.h"

#include <cstdint>

namespace qintar {

class LinkClient {
public:
    virtual ~LinkClient() = default;

    // Handles one received command completely (`ProcessCommand`).
    virtual void ProcessCommand(Command& cmd) = 0;
    // True while a command is being handled (a handler may be waiting).
    virtual bool Busy() const = 0;

    // A notice to the lobby window (22 when a connect's login write begins, 771 once written).
    virtual void PostToHall(std::uint32_t msg) = 0;

    // The steps. Those that give a result give false when the process is ending.
    virtual bool SilenceTimedOut() = 0;  // 500 s without a command during a game
    virtual bool LinkDown() = 0;         // the link watch found the socket not connected
    virtual void BlinkStep() = 0;        // the chat-history button, every 400 ms while it blinks
    virtual void DecisionStep() = 0;     // the decision countdown, every second while it runs
    virtual void PlayStep() = 0;         // the turn countdown, once per second of clock time
    virtual void ReadyStep() = 0;        // the ready countdown, once per second of clock time
};

}  // namespace qintar
