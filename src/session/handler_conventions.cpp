#include "session/handler_conventions.h"

#include "link/utilities.h"

namespace qintar {

void PlayEventAnimation(const Services& services, int resId, int loops) {
    services.Animation.SetPlayerVisible(true);
    services.CardPlay.PlayResAnimation(resId, loops);
    WaitSeconds(3);
    services.Animation.SetPlayerVisible(false);
}

void PlayEffectSound(const Services& services, const std::string& name) {
    if (!services.Sound.SoundOn()) return;
    services.Sound.PlayWave("../common/qintar/" + name, false);
    services.Sound.SetWaveVolume(3000);
}

}  // namespace qintar
