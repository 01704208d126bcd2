#include "session/button_bar.h"

#include "protocol/client_commands.h"
#include "session/session.h"

namespace qintar {

void ButtonBar::Click(int button) {
    GameState& state = session_.State();
    switch (button) {
    case BarSend: neighbours_.SendChatLine(); break;
    case BarChat: neighbours_.ToggleChatHistory(); break;
    case BarReady: Ready(); break;
    case BarSettings: neighbours_.ToggleSoundSettings(); break;
    case BarHide:
        windows_.HideTable();
        neighbours_.HideSideWindows();
        break;
    case BarScore: windows_.ToggleScoreSheet(state.GameCount); break;
    case BarHistory: windows_.ToggleHero(); break;
    case BarRules: windows_.OpenRulesPage(); break;
    case BarExit: session_.ToggleExitDialog(true); break;
    default: break;
    }
}

void ButtonBar::Ready() {
    GameState& state = session_.State();
    const Ports& ports = session_.GetPorts();
    windows_.HideResultWindows();
    if (state.BackToHall) {
        // The table was left: this click goes back to the lobby.
        state.TableStarted = false;
        session_.ResetTable();
        session_.ClearHands();
        session_.NewGameReset();
        if (ports.Lobby.HallExists()) {
            ports.Table.MinimizeTable();
            ports.Lobby.RestoreHall();
        } else {
            session_.EndProcess();
        }
        return;
    }
    state.StartPending = false;
    if (state.AnNiuDone[BarReady]) return;
    ports.Table.ShowBarPicture(BarReady, kContinuePictureEntry);
    windows_.ShowOwnReadyMark();
    state.ReadyClock = false;
    ports.Table.HideCountdown();
    state.AnNiuDone[BarReady] = true;
    if (!state.TableStarted) {
        session_.NewGameReset();
        session_.ClearHandsAndQueues();
        state.TableStarted = true;
    }
    if (!state.GameInProgress) {
        Command ready = BuildReady(state.Seats[0].SeatMask);
        session_.Link().SendCommand(ready);
    }
}

}  // namespace qintar
