// The ports of the session: what the command handlers, the countdowns and
// leaving the table ask of the windows, sound, the lobby, the process, video
// and time. Each is a pure interface named by what it does; the windows and
// the program's wiring implement them, tests use recording fakes. Nothing here
// names a widget: which control shows what is the implementing window's.
#pragma once

#include "core/sound_volume.h"
#include "session/chat_port.h"
#include "session/hand_view.h"
#include "session/result_ports.h"
#include "session/stay_ports.h"
#include "session/window_ports.h"

#include <cstdint>
#include <functional>
#include <string>

namespace qintar {

struct OwnPlay;
// The connection to the game server (session/connection_port.h, apart: it
// carries commands, which the windows never see).
class ConnectionPort;
class ChatPort;

// The table window: its countdown, its buttons, its status lines and its resets.
class TableView {
public:
    virtual ~TableView() = default;
    // The table's pictures and per-hand controls reset for a new hand.
    virtual void NewGameReset() = 0;
    // The countdown beside its clock shows seconds, green above 5 and red from 5 down.
    virtual void ShowCountdown(int seconds, bool red) = 0;
    // The countdown and its clock hidden.
    virtual void HideCountdown() = 0;
    // Decision buttons first to last hidden and disabled.
    virtual void HideDecisionButtons(int first, int last) = 0;
    // Play buttons first to last (0 出牌, 1 提示, 2 过) hidden and disabled.
    virtual void HidePlayButtons(int first, int last) = 0;
    // Bar button `button` shows element `entry` of the bar's picture table.
    virtual void ShowBarPicture(int button, int entry) = 0;
    // Status line `line` (0 or 1) cleared and given one item.
    virtual void SetStatusLine(int line, const std::string& text) = 0;
    // The table window minimised.
    virtual void MinimizeTable() = 0;
    // The refused-play notice.
    virtual void ShowRefusedPlay() = 0;
    // What leaving the table clears on the window: the status lines, every
    // seat's portrait, name, coins, level and ready mark, the bottom names and
    // the pass bubbles; the start button shows 开始 again and the window is
    // minimised.
    virtual void ClearTable() = 0;
};

// Card drawing on the table.
class CardView {
public:
    virtual ~CardView() = default;
    // Every own card's picture at the height its raised mark asks for.
    virtual void PlaceOwnCards() = 0;
    // The own play face up in the own row, the rest of the hand closed up,
    // the guard's emblem when the play showed it.
    virtual void DrawOwnPlay(const OwnPlay& play) = 0;
    // The own finish badge (picture `resId`) shown, after the guard card's wait where there is one.
    virtual void ShowOwnFinishBadge(int resId) = 0;
};

// The place on the table where event animations play.
class AnimationPort {
public:
    virtual ~AnimationPort() = default;
    virtual void SetPlayerVisible(bool visible) = 0;
    // Loads animation resId into the place with that many loops; false (and
    // the place left empty) when it cannot.
    virtual bool PlayResAnimation(int resId, int loops) = 0;
};

// The main sound buffer and the switches.
class SoundPort {
public:
    virtual ~SoundPort() = default;
    virtual bool SoundDeviceOn() const = 0;
    // The game's effect sounds are wanted.
    virtual bool SoundOn() const = 0;
    // path is relative to the program folder, with '/' separators.
    virtual void PlayWave(const std::string& path, bool looping) = 0;
    // 0 (30 dB down) to kFullWaveVolume (full).
    virtual void SetWaveVolume(int volume) = 0;
};

// The lobby window, found by its title.
class LobbyPort {
public:
    virtual ~LobbyPort() = default;
    virtual bool HallExists() = 0;
    // Each is false when there is no lobby window: the process is then ending.
    virtual bool RestoreHall() = 0;
    virtual bool MinimizeHall() = 0;
    virtual void PostToHall(std::uint32_t message) = 0;
    // While held, the lobby's orders wait and run, in order, once released.
    virtual void HoldOrders(bool held) = 0;
    // The table has ended (left, closed or lost): a connect order kept back may go ahead.
    virtual void TableEnded() {}
};

// The process and its message boxes.
class ProcessPort {
public:
    virtual ~ProcessPort() = default;
    // Ends the process at once; callers return right after it.
    virtual void EndProcess() = 0;
    // A message box with an OK button; an empty title is the system's default.
    // It waits for the player.
    virtual void MessageBox(const std::string& text, const std::string& title) = 0;
    // A message box with an OK button that does not wait: the call returns at
    // once and `closed`, when given, runs once the player has pressed OK (at
    // once where no box can be shown). Command handlers use it, so the main
    // loop never stops inside a handler for the player.
    virtual void ShowNotice(const std::string& text, std::function<void()> closed) = 0;
};

// Peer video as the table's seats use it.
class VideoPort {
public:
    virtual ~VideoPort() = default;
    // Every other seat's pane, bar and frame hidden and its peer slot closed.
    virtual void CloseAllSeatVideo() = 0;
    // The own camera over the own portrait; true (and `OwnCameraOn`) when it
    // runs, else the status area says there is no camera.
    virtual bool StartOwnCamera() = 0;
    // Asks the relay for the video of the player at the view seat (1 to 4)
    // when the peer socket has logged in.
    virtual void RequestSeatVideo(int view, const std::string& account) = 0;
    // The seat's pane, bar, frame, zoom window and last frame closed; view 3
    // gives the top-right banner its normal picture back.
    virtual void ClearSeatVideo(int view) = 0;
    // Every peer slot bound to the account closed.
    virtual void CloseAccountSlots(const std::string& account) = 0;
};

// Time.
class WaitPort {
public:
    virtual ~WaitPort() = default;
    // Waits while window events are handled: the caller re-checks its state after.
    virtual void WaitSeconds(float seconds) = 0;
    // Blocks without handling events.
    virtual void SleepSeconds(float seconds) = 0;
};

// What the windows ask of the session when the player acts.
class TableActions {
public:
    virtual ~TableActions() = default;
    // The hide-all key: the table and the lobby out of sight, turns that run
    // out at once and no result pop-ups. `HideAll` is F1 on the table (and the
    // main loop after too many timed-out turns), `HideAllFromChatBox` F1 in the chat box.
    virtual void HideAll() = 0;
    virtual void HideAllFromChatBox() = 0;
    // The table window came back from the minimised state, or changed its
    // size without being minimised.
    virtual void TableRestored() = 0;
    // Esc on the table (a plain window) and the bar's 退出 or the frame's
    // close button (topmost): the exit dialog shown, or hidden when it shows.
    // Its warning line follows the game at every showing.
    virtual void ToggleExitDialog(bool topmost) = 0;

    // The hand. A press on own card picture `picture` (right: play the raised cards).
    virtual void PressOwnCard(int picture, bool right) = 0;
    // A press on the table's background: 1 the left button, 2 the right one.
    virtual void PressTable(int button) = 0;
    // Decision button i (0 to 9) and play button i (0 出牌, 1 提示, 2 过) clicked.
    virtual void ClickDecision(int button) = 0;
    virtual void ClickPlayButton(int button) = 0;
    // One tick of the deal's card-by-card showing.
    virtual void DealAnimationStep() = 0;
};

// Every port the session uses.
struct Ports {
    TableView& Table;
    CardView& Cards;
    AnimationPort& Animation;
    SoundPort& Sound;
    LobbyPort& Lobby;
    ProcessPort& Process;
    VideoPort& Video;
    ConnectionPort& Connection;
    WaitPort& Wait;
    SecondaryWindows& Windows;
    AdvertPort& Advert;
    HandView& Hand;
    SeatView& Seats;
    ResultWindows& Results;
    ExitWindowsPort& Exits;
    ChatPort& Chat;
    LinkTimerPort& Timers;
    RelinkPort& Relink;
};

}  // namespace qintar
