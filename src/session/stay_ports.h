// The ports of the stay at the table: the seats as the seating handlers show
// them, the exit windows, the keep-alive timer and the reconnect window's
// timers, and the game connection opened again. Pure interfaces; the windows
// and the program's wiring implement them.
#pragma once

#include "core/game_state.h"

#include <string>

namespace qintar {

// The per-seat controls of the table window and the window itself.
class SeatView {
public:
    virtual ~SeatView() = default;
    // `Nid`(view) has a caption: somebody sits there.
    virtual bool SeatNamed(int view) const = 0;
    // `OK`(view) is visible.
    virtual bool ReadyMarkShown(int view) const = 0;
    // `OK`(view) made visible and brought to the front.
    virtual void ShowReadyMark(int view) = 0;
    // `OK`(view) gets the ready mark of the wealth class 0 to 2.
    virtual void SetReadyMarkClass(int view, int wealthClass) = 0;
    // The seat shows the player: portrait `AvatarResIds`(avatarIndex), the
    // names (`name1` or `name2` for views 1 and 4, `Nid` "[tag] nickname"),
    // the coins and the level title, each as plain text.
    virtual void ShowPlayer(int view, const PlayerInfo& player, int avatarIndex) = 0;
    // `OK`(view) hidden, `Tou`(view) emptied, `Nid`, `Cash` and `Level` emptied.
    virtual void ClearSeat(int view) = 0;
    // `OK`(view) hidden and `Tou`(view) emptied; the labels keep their texts.
    virtual void ClearMarkAndPortrait(int view) = 0;
    // `name1` (view 1) or `name2` (view 4) emptied; nothing for other views.
    virtual void ClearSideName(int view) = 0;
    // Status line `Sysmsg`(line) emptied (no item left).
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
    // `frmExit` hidden when it is shown; otherwise placed over the table's
    // middle, topmost when asked, its warning line shown only while `warning`,
    // and shown.
    virtual void ToggleExitDialog(bool warning, bool topmost) = 0;
    // `frmExit` unloaded when it is shown (a deal closes an open confirmation).
    virtual void CloseExitConfirmation() = 0;
    // `frmOtherExit` with the text (plain), topmost, centred over the table, shown.
    virtual void ShowOtherExit(const std::string& text) = 0;
    // `frmExit` and `frmOtherExit` closed.
    virtual void UnloadExitWindows() = 0;
};

// The keep-alive timer `TimerKeepAlive` and the reconnect window `frmReconnect`
// with its timers `TimerReconnect` and `TimerCount`.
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
