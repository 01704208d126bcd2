// The ports of the stay at the table: the seats as the seating handlers show
// them, the exit windows, the keep-alive timer and the reconnect window's
// timers, and the game connection opened again. Pure interfaces; the windows
// and the program's wiring implement them.
#pragma once

#include "core/game_state.h"

#include <string>

namespace qintar {

// The seats of the table window and the window itself. What a seat shows
// (its name, its ready mark) the session keeps in the seat's state as it
// shows or clears it, through the helpers of session/stay.h; nothing is read
// back from the window.
class SeatView {
public:
    virtual ~SeatView() = default;
    // The seat's ready mark shown in front (the own mark too).
    virtual void ShowReadyMark(int view) = 0;
    // Every seat's ready mark hidden.
    virtual void HideReadyMarks() = 0;
    // The seat's ready mark takes the picture of the wealth class 0 to 2.
    virtual void SetReadyMarkClass(int view, int wealthClass) = 0;
    // The seat shows the player: the portrait of avatarIndex, the names (the
    // side name for views 1 and 4, the seat's "[tag] nickname"), the coins and
    // the level title, each as plain text.
    virtual void ShowPlayer(int view, const PlayerInfo& player, int avatarIndex) = 0;
    // The seat's ready mark hidden, its portrait, name, coins and level emptied.
    virtual void ClearSeat(int view) = 0;
    // The seat's ready mark hidden and its portrait emptied; its texts stay.
    virtual void ClearMarkAndPortrait(int view) = 0;
    // The side name of view 1 or 4 emptied; nothing for other views.
    virtual void ClearSideName(int view) = 0;
    // Status line `line` emptied (no item left).
    virtual void ClearStatusLine(int line) = 0;
    // Adds a text to the status area by its two-line rule.
    virtual void AddStatusText(const std::string& text) = 0;
    // The table window back in its normal state with the focus.
    virtual void RestoreTable() = 0;
    virtual bool TableMinimized() const = 0;
    // The zoom windows and the speech bubbles are closed (the table is minimised).
    virtual void CloseFloatingWindows() = 0;
    // Every speech-bubble window is closed.
    virtual void CloseSpeechBubbles() = 0;
    // The table came back after games were played: every speech bubble stops
    // fading, turns fully transparent, shows and stays on top, waiting for its
    // next phrase.
    virtual void ParkSpeechBubbles() = 0;
    // The table window's orderly end: sound, video and every other window stopped
    // and closed in their order; the caller ends the process afterwards.
    virtual void UnloadTable() = 0;
};

// The two exit windows.
class ExitWindowsPort {
public:
    virtual ~ExitWindowsPort() = default;
    // The exit dialog hidden when it is shown; otherwise placed over the
    // table's middle, topmost when asked, its warning line shown only while
    // `warning`, and shown.
    virtual void ToggleExitDialog(bool warning, bool topmost) = 0;
    // The exit dialog closed when it is shown (a deal closes an open confirmation).
    virtual void CloseExitConfirmation() = 0;
    // The notice that the game ended, with the text (plain), topmost, centred
    // over the table, shown.
    virtual void ShowOtherExit(const std::string& text) = 0;
    // The exit dialog and the game's end notice closed.
    virtual void UnloadExitWindows() = 0;
};

// The keep-alive's timer and the reconnect window with its countdown timer
// and its attempt timer.
class LinkTimerPort {
public:
    virtual ~LinkTimerPort() = default;
    virtual void SetKeepAliveTimer(bool on) = 0;
    // Loads the reconnect window hidden; its load calls the session back.
    virtual void LoadReconnectWindow() = 0;
    virtual void UnloadReconnectWindow() = 0;
    virtual void SetReconnectTimers(bool reconnectTimer, bool countTimer) = 0;
};

// The game connection opened again with the settings of start-up.
class RelinkPort {
public:
    virtual ~RelinkPort() = default;
    // 0 direct, 5 SOCKS5, anything else: no connection is made.
    virtual int ProxyType() const = 0;
    virtual void CloseSocket() = 0;
    // Starts connecting to the game server; the main loop writes the login.
    virtual void ConnectDirect() = 0;
    // Starts the SOCKS5 connection, which writes the login itself.
    virtual void ConnectViaProxy() = 0;
};

}  // namespace qintar
