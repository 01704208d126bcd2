// The event animation and effect sound that the handlers share.
#include "session/handler_conventions.h"
#include "support/link_fakes.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace qintar {
namespace {

TEST(HandlerConventions, EventAnimationShowsLoadsWaitsAndHides) {
    testing::RecordingServices s;
    QTimer::singleShot(100, [&] { s.Log("click during the wait"); });
    PlayEventAnimation(s.AsServices(), 426, 2);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"ShowPlayer", "PlayResAnimation 426 2", "click during the wait",
                                                 "HidePlayer"}));
}

TEST(HandlerConventions, EffectSoundOnlyWhileWanted) {
    testing::RecordingServices s;
    PlayEffectSound(s.AsServices(), "dengji.wav");
    EXPECT_TRUE(s.calls.empty());
    s.soundOn = true;
    PlayEffectSound(s.AsServices(), "dengji.wav");
    EXPECT_EQ(s.calls, (std::vector<std::string>{"PlayWave ../common/qintar/dengji.wav", "SetWaveVolume 3000"}));
}

}  // namespace
}  // namespace qintar
