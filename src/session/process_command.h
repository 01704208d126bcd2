// `ProcessCommand`: the one place a received command takes effect. It keeps
// the echo tag, routes the command by its type to its handler and turns seat
// masks into view seats for every handler the same way.
#pragma once

#include "session/command_handlers.h"
#include "core/game_state.h"
#include "link/seams.h"

namespace qintar {

// The table position (0 the local player, then 1 to 4 around the table) of
// the seat named by a mask byte from the wire: the byte is taken with 0x1F,
// a mask of several seats names its highest, and before the own seat is
// known the view seat is the absolute seat.
int ViewSeatOfMask(const GameState& state, std::uint8_t maskByte);

class CommandDispatcher final : public CommandProcessor {
public:
    CommandDispatcher(GameState& state, CommandHandlers& handlers) : state_(state), handlers_(handlers) {}

    // Handles one command completely. A call made while another command is
    // still being handled (inside a handler's wait) is refused and logged:
    // the main loop never cuts a command while Busy().
    void ProcessCommand(Command& cmd) override;
    bool Busy() const override { return busy_; }

private:
    GameState& state_;
    CommandHandlers& handlers_;
    bool busy_ = false;
};

}  // namespace qintar
