// The event animation and effect sound that the handlers share.
#include "session/handler_conventions.h"
#include "support/link_fakes.h"

#include <gtest/gtest.h>

namespace qintar {
namespace {

TEST(HandlerConventions, EventAnimationShowsLoadsWaitsAndHides) {
    testing::RecordingPorts s;
    s.onWait = [&](float) { s.Log("click during the wait"); };
    PlayEventAnimation(s.AsPorts(), 426, 2);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"ShowPlayer", "PlayResAnimation 426 2", "WaitSeconds 3.0",
                                                 "click during the wait", "HidePlayer"}));
}

TEST(HandlerConventions, EffectSoundOnlyWhileWanted) {
    testing::RecordingPorts s;
    PlayEffectSound(s.AsPorts(), "dengji.wav");
    EXPECT_TRUE(s.calls.empty());
    s.soundOn = true;
    PlayEffectSound(s.AsPorts(), "dengji.wav");
    EXPECT_EQ(s.calls, (std::vector<std::string>{"PlayWave ../common/qintar/dengji.wav", "SetWaveVolume 3000"}));
}

}  // namespace
}  // namespace qintar
