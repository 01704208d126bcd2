// What every command handler does the same way: the event animation, the
// effect and card sounds, the check after a wait, the keep-alive's stop and
// the exit dialog.
#pragma once

#include "session/handler_context.h"

#include <cstdint>
#include <string>

namespace qintar {

// The wait after an event animation, while events are handled.
inline constexpr float kEventAnimationWaitSeconds = 3;
// The pause, blocking, before the notice of a game that ended early.
inline constexpr float kGameEndedPauseSeconds = 2;

// The status line of a table about to start a hand: the table full, or a hand over.
inline constexpr const char* kStartsSoonText = "游戏将在15秒内开始";

// Shows the animation place, loads animation resId with that many loops,
// waits kEventAnimationWaitSeconds while events are handled, and hides the
// place again. Everything may have changed when it returns: callers re-check
// their state.
void PlayEventAnimation(const Ports& ports, int resId, int loops);

// The game's sounds, for PlayEffectSound.
inline constexpr const char* kEnthronementSound = "dengji.wav";
inline constexpr const char* kGuardShownSound = "liangjian.wav";
inline constexpr const char* kRevoltSound = "fan.wav";
inline constexpr const char* kKickSound = "ti.wav";
inline constexpr const char* kWinSound = "win.wav";
inline constexpr const char* kLoseSound = "lose.wav";

// The card sounds, for PlayCardSound.
inline constexpr const char* kDealSound = "sys010.wav";
inline constexpr const char* kCardRaisedSound = "sys020.wav";
inline constexpr const char* kCardLoweredSound = "sys030.wav";
inline constexpr const char* kPlaySound = "sys070.wav";
inline constexpr const char* kButtonSound = "sys080.wav";  // a decision button, and the pass
inline constexpr const char* kHintSound = "sys110.wav";

// Plays one of the game's sounds ("../common/qintar/" + name) once at full
// volume, only while effect sounds are wanted.
void PlayEffectSound(const Ports& ports, const std::string& name);

// Plays one of the card sounds ("../common/pk/" + name) once at full volume,
// only while effect sounds are wanted.
void PlayCardSound(const Ports& ports, const char* name);

// True while the hand of deal `serial` is still being played: code after a
// wait checks it before going on. A table left, a new hand or a fresh login
// (the lobby's order to connect) ends it; a link lost meanwhile does not (the
// commands it delivered are handled after the reconnect, with the hand still
// on the table).
bool HandStillOn(const SessionState& state, std::uint32_t serial);

// The keep-alive stops (each deal).
void StopKeepAlive(SessionState& state, const Ports& ports);

// The exit dialog shown, or hidden when it shows; its warning line is decided
// at every showing, never once for good.
void ToggleExitDialog(const HandlerContext& context, bool topmost);

}  // namespace qintar
