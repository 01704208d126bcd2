// The link with the lobby window: finding it by title, restoring, minimising
// and notifying it, and `TableWndProc`, which answers the lobby's queries and
// obeys its orders sent to the table window.
#pragma once

#include "core/game_state.h"
#include "link/startup/link_settings.h"
#include "link/startup/start_connection.h"

#include <cstdint>
#include <string>

namespace qintar {

// Message numbers between the table and the lobby (wParam and lParam 0).
inline constexpr std::uint32_t kHallMsgConnect =
    22; // client: a connect begins, or the login failed; lobby: connect again
inline constexpr std::uint32_t kHallMsgConnected = 771; // client: connected, or login accepted; lobby: table state?
inline constexpr std::uint32_t kHallMsgGameInProgress = 1125; // client: a game is on; lobby: is a game on?
inline constexpr std::uint32_t kHallMsgConnecting = 1126;     // client: a connect is under way
inline constexpr std::uint32_t kHallMsgDealBegun = 1127;      // client: a deal has begun
inline constexpr std::uint32_t kHallMsgTableFree = 1024;      // client: no game here; lobby: leave the table

inline constexpr const char* kNoHallToRestoreText = "maxhall";
inline constexpr const char* kNoHallToMinimiseText = "minhall";

// Finding other windows by title and messaging them.
class WindowPort {
public:
    virtual ~WindowPort() = default;
    virtual bool FindWindow(const std::string& title) = 0;
    // Asks the window to restore or minimise itself; false when there is none.
    virtual bool SendSysCommand(const std::string& title, std::uint32_t command) = 0;
    // Posts a message; false when there is no such window.
    virtual bool PostMessage(const std::string& title, std::uint32_t msg, std::uint32_t wParam,
                             std::uint32_t lParam) = 0;
};

// What the lobby's orders need of the rest of the program.
class LobbyHost : public ConnectionHost {
public:
    virtual ~LobbyHost() = default;
    // A message box with no title, then the process ends (the real program does not return).
    virtual void ShowMessage(const std::string& text) = 0;
    virtual void EndProcess() = 0;
    // The game socket is connected (state 7).
    virtual bool SocketConnected() = 0;
    virtual void LeaveTable() = 0;
    virtual void ResetTable() = 0;
    // The start button shows "ready" again; the clock picture and its digits are hidden.
    virtual void ResetStartButton() = 0;
    // Any other message goes on to the window's own handling.
    virtual std::uint32_t DefaultWindowProc(std::uint32_t msg, std::uint32_t wParam, std::uint32_t lParam) = 0;
};

class LobbyLink {
public:
    LobbyLink(WindowPort& windows, LobbyHost& host, GameState& state, const LinkSettings& settings)
        : windows_(windows), host_(host), state_(state), settings_(settings) {}

    const std::string& HallTitle() const { return settings_.HallTitle; }

    // Restores the lobby window. With none: "maxhall", the process ends, false.
    bool RestoreHall();
    // Minimises the lobby window. With none: "minhall", the process ends, false.
    bool MinimizeHall();
    // Posts the message to the lobby window; nothing happens when there is none.
    void PostToHall(std::uint32_t msg);

    // The table window's handling of one message.
    std::uint32_t TableWndProc(std::uint32_t msg, std::uint32_t wParam, std::uint32_t lParam);

private:
    void LeaveForLobby();
    void ConnectAgain();

    WindowPort& windows_;
    LobbyHost& host_;
    GameState& state_;
    const LinkSettings& settings_;
};

} // namespace qintar
