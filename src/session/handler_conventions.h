// What every command handler does the same way: the event animation and the
// effect sound.
#pragma once

#include "session/ports.h"

#include <string>

namespace qintar {

// Shows the animation place, loads animation resId with that many loops,
// waits 3 seconds while events are handled, and hides the place again.
// Everything may have changed when it returns: callers re-check their state.
void PlayEventAnimation(const Ports& ports, int resId, int loops);

// Plays one of the game's sounds ("../common/qintar/" + name) once at full
// volume, only while effect sounds are wanted.
void PlayEffectSound(const Ports& ports, const std::string& name);

}  // namespace qintar
