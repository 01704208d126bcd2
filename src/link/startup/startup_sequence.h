// The table window's start-up: every step in its fixed order under one failure
// path. The steps that touch windows, sound, sockets or the lobby are asked of a
// host, so the program wires the real parts and tests drive a fake.
#pragma once

#include "core/game_state.h"
#include "core/window_geometry.h"
#include "link/startup/link_settings.h"
#include "link/startup/start_connection.h"

#include <string>

namespace qintar {

inline constexpr const char* kStartFailedText = "游戏启动失败！";
inline constexpr const char* kAlreadyRunningText = "擎穹已经运行！";
inline constexpr const char* kNotFromLobbyText = "本游戏需从游戏大厅中启动！";
inline constexpr const char* kWarningTitle = "警告";
inline constexpr const char* kConnectingText = "正在连接服务器...";

// What start-up needs of the program. Any method may throw std::exception to
// report a failure; start-up then takes its failure path.
class StartupHost : public ConnectionHost {
public:
    virtual ~StartupHost() = default;

    // The process.
    virtual bool OtherCopyRunning() = 0;
    // A message box with an OK button; an empty title means none given.
    virtual void ShowMessage(const std::string& text, const std::string& title) = 0;
    // Ends the process at once (the real program does not return).
    virtual void EndProcess() = 0;
    // Restores the lobby window with this title. False when there is none: the
    // lobby link has then shown its message and ended the process.
    virtual bool RestoreHall(const std::string& hallTitle) = 0;

    // The table window on the screen, laid out in one pass: its geometry for the
    // screen and the layout scale that follows (the view's part of the game
    // state), the window and the table picture sized, the frame painted where
    // the geometry says and the frame decorations placed, on the small scale
    // the smaller background and fonts; the picture-id tables for the scale,
    // the table layout and the play layout. Returns the geometry.
    virtual WindowGeometry LayOutTable() = 0;
    // Sound paths, the device and the looping background sound at full volume.
    virtual void StartSound() = 0;
    virtual void SetLocation(const std::string& text, int fontSize) = 0;
    // The peer-video link to the relay on the game server's host.
    virtual void StartPeerLink(const std::string& serverHost, const std::string& account) = 0;
    // Clears status line 0 and adds the text.
    virtual void SetStatusLine(const std::string& text) = 0;
    virtual void SetWindowCaption(const std::string& caption) = 0;
    virtual void ShowMinimised() = 0;
    // The own camera, started once the window is shown.
    virtual void StartOwnCamera() = 0;
    // Starts receiving lobby messages for the table window (last step). False on failure.
    virtual bool InstallTableWndProc(const std::string& caption) = 0;
};

// Start-up's values in the session's part of the game state, which start-up
// reads nothing of and cannot write: the session sets them when start-up asks.
class StartupSession {
public:
    virtual ~StartupSession() = default;
    // Before the sound starts: the hide-all mode off, the turn 15 s, pop-ups on;
    // no clock and no blink running, no play awaited, the table not started,
    // nobody present, no game counted and the start button pending.
    virtual void SetStartValues() = 0;
    // The own account, from the lobby's line.
    virtual void SetOwnAccount(const std::string& account) = 0;
    // Before the table window is laid out: the state of a table just laid out.
    virtual void ResetTableState() = 0;
    // In named-lobby mode: the turn 8 s, the hide-all mode off.
    virtual void UseNamedLobbyTurn() = 0;
    // Once the window is shown: the own seat not known yet, no reconnect made.
    virtual void ClearOwnSeat() = 0;
};

enum class StartupOutcome {
    Started,  // the table waits minimised for the connection and the lobby
    Ended,    // the process was told to end (a message box came first where one is due)
};

// The caption the lobby finds the table window by when the line names none.
inline constexpr const char* kDefaultTableCaption = "擎穹";

class StartupSequence {
public:
    // Writes the link's part of the game state (`state`); the session's part
    // through `session`.
    StartupSequence(StartupHost& host, StartupSession& session, LinkState& state, LinkSettings& settings)
        : host_(host), session_(session), state_(state), settings_(settings) {}

    // Runs start-up on the lobby's line (already read from the arguments or stdin).
    StartupOutcome Load(const std::string& lineText);

    // The caption of the table window after start-up: field 13 in named-lobby
    // mode, else the default caption.
    const std::string& TableCaption() const { return caption_; }

private:
    StartupOutcome Run(const std::string& lineText);
    StartupOutcome StartFailed();

    StartupHost& host_;
    StartupSession& session_;
    LinkState& state_;
    LinkSettings& settings_;
    std::string caption_ = kDefaultTableCaption;
};

}  // namespace qintar
