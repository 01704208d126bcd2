/*
 * Carries out the shared handler steps through the ports alone. The animation place is shown,
 * loaded, waited on and hidden, in that order. Both sound helpers return at once when effect
 * sounds are off, and otherwise play the wave once and set full volume.
 */
#include "session/handler_conventions.h"

namespace qintar {

void PlayEventAnimation(const Ports& ports, int resId, int loops) {
    ports.Animation.SetPlayerVisible(true);
    ports.Animation.PlayResAnimation(resId, loops);
    // Commands are handled during this wait, so the hand may end here; the place is still hidden
    // afterwards.
    ports.Wait.WaitSeconds(kEventAnimationWaitSeconds);
    ports.Animation.SetPlayerVisible(false);
}

void PlayEffectSound(const Ports& ports, const std::string& name) {
    if (!ports.Sound.SoundOn()) return;
    ports.Sound.PlayWave("../common/qintar/" + name, false);
    ports.Sound.SetWaveVolume(kFullWaveVolume);
}

void PlayCardSound(const Ports& ports, const char* name) {
    if (!ports.Sound.SoundOn()) return;
    ports.Sound.PlayWave(std::string("../common/pk/") + name, false);
    ports.Sound.SetWaveVolume(kFullWaveVolume);
}

bool HandStillOn(const SessionState& state, std::uint32_t serial) {
    return state.Hand.GameInProgress && state.Hand.HandSerial == serial;
}

void StopKeepAlive(SessionState& state, const Ports& ports) {
    state.Login.KeepAliveOn = false;
    ports.Timers.SetKeepAliveTimer(false);
}

void ToggleExitDialog(const HandlerContext& context, bool topmost) {
    const SessionState& state = context.State;
    // The dialog warns only while a hand is on and the player holds a seat rather than watching.
    context.Ports.Exits.ToggleExitDialog(state.Hand.GameInProgress && !state.Table.IsSpectator, topmost);
}

}  // namespace qintar
