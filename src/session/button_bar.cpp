/*
 * Dispatches clicks on the bar's buttons: most open or close windows through BarWindows and
 * BarNeighbours, the exit button opens the exit dialog, and 开始/继续 runs Ready.
 */
#include "session/button_bar.h"

#include "link/command_link.h"
#include "protocol/client_commands.h"
#include "session/handler_conventions.h"
#include "session/resets.h"
#include "session/stay.h"

namespace qintar {

void ButtonBar::Click(int button) {
    SessionState& state = ctx_.State;
    // Any number outside the named buttons does nothing.
    switch (button) {
    case BarSend: neighbours_.SendChatLine(); break;
    case BarChat: neighbours_.ToggleChatHistory(); break;
    case BarReady: Ready(); break;
    case BarSettings: neighbours_.ToggleSoundSettings(); break;
    case BarHide:
        windows_.HideTable();
        neighbours_.HideSideWindows();
        break;
    case BarScore: windows_.ToggleScoreSheet(state.Table.GameCount); break;
    case BarHistory: windows_.ToggleHero(); break;
    case BarRules: windows_.OpenRulesPage(); break;
    case BarExit: ToggleExitDialog(ctx_, true); break;
    default: break;
    }
}

void ButtonBar::Ready() {
    SessionState& state = ctx_.State;
    const Ports& ports = ctx_.Ports;
    windows_.HideResultWindows();
    // Checked before the ready guard, so going back to the lobby works however often the button
    // was clicked.
    if (state.Table.BackToHall) {
        // The table was left: this click goes back to the lobby.
        state.Table.TableStarted = false;
        ctx_.Control.ResetTable();
        ClearHands(ctx_.State);
        NewGameReset(ctx_);
        // Without a lobby window there is nowhere to return to, and the process ends.
        if (ports.Lobby.HallExists()) {
            ports.Table.MinimizeTable();
            ports.Lobby.RestoreHall();
        } else {
            ctx_.Control.EndProcess();
        }
        return;
    }
    // Cleared even on a repeated click, so BarPictureEntry shows 继续 from now on.
    state.Table.StartPending = false;
    // One ready per hand: a further click does nothing until AnNiuDone[BarReady] is cleared.
    if (state.Table.AnNiuDone[BarReady]) return;
    ports.Table.ShowBarPicture(BarReady, kContinuePictureEntry);
    ShowReadyMark(ctx_, 0);
    state.Clocks.ReadyClock = false;
    ports.Table.HideCountdown();
    state.Table.AnNiuDone[BarReady] = true;
    // The first ready after the table was left or aborted resets the game and empties hands and
    // queues once.
    if (!state.Table.TableStarted) {
        NewGameReset(ctx_);
        ClearHandsAndQueues(ctx_.State, ctx_.Link);
        state.Table.TableStarted = true;
    }
    // During a hand the ready state is shown locally but CmdReady is not sent.
    if (!state.Hand.GameInProgress) {
        Command ready = BuildReady(state.Seats[0].SeatMask);
        ctx_.Link.SendCommand(ready);
    }
}

}  // namespace qintar
