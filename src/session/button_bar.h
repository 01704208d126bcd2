// The button bar `AnNiu` under the table: what each of its nine buttons does
// when clicked. 开始/继续 gets the player ready for the next hand with
// `CmdReady` (or goes back to the lobby once the table was left); the others
// open and close windows.
#pragma once

#include "session/bar_buttons.h"
#include "session/handler_context.h"
#include "session/result_ports.h"

namespace qintar {

class ButtonBar {
public:
    ButtonBar(const HandlerContext& context, BarWindows& windows, BarNeighbours& neighbours)
        : ctx_(context), windows_(windows), neighbours_(neighbours) {}

    // A click on bar button i (0 to 8); the frame's close button acts as 8.
    void Click(int button);

private:
    void Ready();

    HandlerContext ctx_;
    BarWindows& windows_;
    BarNeighbours& neighbours_;
};

}  // namespace qintar
