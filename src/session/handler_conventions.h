// What every command handler does the same way: the event animation and the
// effect sound.
#pragma once

#include "link/seams.h"

#include <string>

namespace qintar {

// Shows the animation player, loads animation resId with that many loops,
// waits 3 seconds while events are handled, and hides the player again.
// Everything may have changed when it returns: callers re-check their state.
void PlayEventAnimation(const Services& services, int resId, int loops);

// Plays one of the game's sounds ("../common/qintar/" + name) once at full
// volume, only while effect sounds are wanted.
void PlayEffectSound(const Services& services, const std::string& name);

}  // namespace qintar
