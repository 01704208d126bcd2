// What the link and the main loop call in the other subsystems. Each
// interface is filled by the subsystem that owns it; every operation has a
// default that does the least (usually nothing), so the loop runs before its
// neighbours exist and tests record exactly what it asked for.
#pragma once

#include "protocol/command.h"

#include <string>

namespace qintar {

// Card play (the local hand, hints and the own play).
class CardPlayServices {
public:
    virtual ~CardPlayServices() = default;
    // Raises the suggested lead among the local player's cards.
    virtual void HintLead() {}
    // Plays the raised cards: checks, draws and queues `CmdMyPlay`.
    virtual void PlayRaisedCards(int /*unused*/) {}
    // Every raised own card back down to `CardBaseTop`.
    virtual void LowerRaisedCards() {}
    // Hand state of all five seats cleared (see resets.h for the state part).
    virtual void ClearHands() {}
    // ClearHands and both rings emptied.
    virtual void ClearHandsAndQueues() {}
    // What the command handlers hand to card play: the dealt hand, another
    // seat's play, one seat's result of the hand.
    virtual void TakeDealtHand(const Command& /*cmd*/) {}
    virtual void ShowPlay(const Command& /*cmd*/) {}
    virtual void ShowResult(const Command& /*cmd*/) {}
    // Loads animation resId into the animation player with that many loops;
    // false (and nothing shown) when it cannot.
    virtual bool PlayResAnimation(int /*resId*/, int /*loops*/) { return false; }
};

// The table window `MainForm`: its resets, keys and the controls the loop touches.
class TableWindowServices {
public:
    virtual ~TableWindowServices() = default;
    // The table's pictures and per-hand state reset for a new hand.
    virtual void NewGameReset() {}
    // `MainForm.pic1.KeyDown`; key 112 with shift 0 is the hide-all key.
    virtual void KeyDown(int /*keyCode*/, int /*shift*/) {}
    // `Number` beside `Time_Img` shows seconds, green above 5 and red from 5 down.
    virtual void ShowCountdown(int /*seconds*/, bool /*red*/) {}
    // `Number` and `Time_Img` hidden.
    virtual void HideCountdown() {}
    // Decision buttons `img_oper1`(first..last) hidden and disabled.
    virtual void HideDecisionButtons(int /*first*/, int /*last*/) {}
    // Play buttons `Operation`(first..last) hidden.
    virtual void HidePlayButtons(int /*first*/, int /*last*/) {}
    // Button `AnNiu`(button) shows the resource picture resId.
    virtual void ShowButtonPicture(int /*button*/, int /*resId*/) {}
    // Status line `Sysmsg`(line) cleared and given one item.
    virtual void SetStatusLine(int /*line*/, const std::string& /*text*/) {}
    // The table window minimised.
    virtual void MinimizeTable() {}
    // One received chat line shown (history, status area, bubble, blink).
    virtual void ShowChat(const Command& /*cmd*/) {}
};

// The animation player `GIFplayer` on the table window, used as a surface.
class AnimationServices {
public:
    virtual ~AnimationServices() = default;
    virtual void SetPlayerVisible(bool /*visible*/) {}
};

// The main sound buffer.
class SoundServices {
public:
    virtual ~SoundServices() = default;
    virtual bool SoundDeviceOn() const { return false; }
    // The game's effect sounds are wanted.
    virtual bool SoundOn() const { return false; }
    // path is relative to the program folder, with '/' separators.
    virtual void PlayWave(const std::string& /*path*/, bool /*looping*/) {}
    // 0 to 3000 (full).
    virtual void SetWaveVolume(int /*volume*/) {}
};

// The lobby window, found by its title `HallTitle`.
class LobbyServices {
public:
    virtual ~LobbyServices() = default;
    // True when a window titled `HallTitle` exists.
    virtual bool HallExists() { return false; }
    virtual void RestoreHall() {}
    virtual void MinimizeHall() {}
    virtual void PostToHall(int /*message*/) {}
};

// The life of the stay at the table and of the process.
class SessionServices {
public:
    virtual ~SessionServices() = default;
    // Everything after leaving: socket closed, loop stopped, records emptied.
    virtual void ResetTable() {}
    // Link lost in a game: `TimerKeepAlive` on and `frmReconnect` loaded, hidden.
    virtual void StartKeepAlive() {}
    // Ends the process at once; callers return right after it.
    virtual void EndProcess() {}
    // A message box with an OK button; an empty title is the system's default.
    virtual void MessageBox(const std::string& /*text*/, const std::string& /*title*/) {}
};

// The services the main loop and the command handlers use.
struct Services {
    CardPlayServices& CardPlay;
    TableWindowServices& Table;
    SoundServices& Sound;
    LobbyServices& Lobby;
    SessionServices& Session;
    AnimationServices& Animation;
};

// Takes each received command (`ProcessCommand`).
class CommandProcessor {
public:
    virtual ~CommandProcessor() = default;
    virtual void ProcessCommand(Command& cmd) = 0;
    // True while a command is being handled (a handler may be waiting).
    virtual bool Busy() const = 0;
};

// Lobby window messages the link posts.
inline constexpr int kHallConnecting = 22;
inline constexpr int kHallConnected = 771;

}  // namespace qintar
