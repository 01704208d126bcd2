#include "session/handler_conventions.h"

namespace qintar {

void PlayEventAnimation(const Ports& ports, int resId, int loops) {
    ports.Animation.SetPlayerVisible(true);
    ports.Animation.PlayResAnimation(resId, loops);
    ports.Wait.WaitSeconds(3);
    ports.Animation.SetPlayerVisible(false);
}

void PlayEffectSound(const Ports& ports, const std::string& name) {
    if (!ports.Sound.SoundOn()) return;
    ports.Sound.PlayWave("../common/qintar/" + name, false);
    ports.Sound.SetWaveVolume(3000);
}

}  // namespace qintar
