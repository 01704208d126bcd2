// What the table window asks of the session outside the hand: the hide-all
// keys, the exit dialog and the window coming back.
#include "session/session.h"

#include "session/handler_conventions.h"

namespace qintar {

void Session::HideAll() { HideAllFrom(HideAllKey::TablePicture); }

void Session::HideAllFromChatBox() { HideAllFrom(HideAllKey::ChatBox); }

void Session::HideAllFrom(HideAllKey key) {
    state_.Table.HideAllUsed = true;
    ports_.Windows.HideAllSecondary(key);
    state_.Table.BossKeyMode = true;
    state_.Hand.TurnSeconds = 0;
    state_.Table.NoPopups = true;
    ports_.Hand.HideRefusedPlay();
    // The table's own state change closes the zoom windows and the speech bubbles.
    ports_.Table.MinimizeTable();
    if (!ports_.Lobby.MinimizeHall()) return;  // no lobby window: the process is ending
    if (key == HideAllKey::ChatBox) ports_.Windows.HideSpeechBubbles();
}

void Session::ToggleExitDialog(bool topmost) { qintar::ToggleExitDialog(context_, topmost); }

void Session::TableRestored() {
    if (!ports_.Lobby.MinimizeHall()) return;
    if (state_.Table.NoPopups) {
        state_.Table.BossKeyMode = false;
        state_.Hand.TurnSeconds = kDefaultTurnSeconds;
        state_.Table.NoPopups = false;
        state_.Table.HideAllUsed = false;
    }
    state_.Hand.TimeoutCount = 0;
    if (state_.Table.GameCount > 0) ports_.Seats.ParkSpeechBubbles();
}

}  // namespace qintar
