// The event animation and the sounds the handlers share, as the player sees and hears them.
#include "session/handler_conventions.h"
#include "support/event_screen.h"
#include "support/link_fakes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qintar {
namespace {

using testing::EventScreen;
using testing::ScreenOf;

// The animation plays while the handler waits 3 s, events handled meanwhile; once the wait is over it is gone.
TEST(HandlerConventions, EventAnimationIsSeenForItsWaitThenGone) {
    testing::RecordingPorts s;
    EventScreen during;
    s.onWait = [&](float) { during = ScreenOf(s.calls); };
    PlayEventAnimation(s.AsPorts(), 426, 2);
    EXPECT_TRUE(during.animationShown);
    EXPECT_EQ(during.animation, "426 2");
    const EventScreen after = ScreenOf(s.calls);
    EXPECT_EQ(after.waits, 1);
    EXPECT_FLOAT_EQ(after.waited, 3);
    EXPECT_FALSE(after.animationShown);
}

// The game's sounds and the card sounds come from their own folders, once, at full volume, and only while the
// player wants effect sounds.
TEST(HandlerConventions, SoundsAreHeardAtFullVolumeOnlyWhileWanted) {
    struct Case {
        const char* what;
        void (*play)(const Ports&);
        const char* clip;
    };
    const Case cases[] = {
        {"effect", [](const Ports& p) { PlayEffectSound(p, "dengji.wav"); }, "../common/qintar/dengji.wav"},
        {"card", [](const Ports& p) { PlayCardSound(p, "chupai.wav"); }, "../common/pk/chupai.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::RecordingPorts s;
        c.play(s.AsPorts());
        EXPECT_TRUE(ScreenOf(s.calls).clip.empty());
        s.soundOn = true;
        c.play(s.AsPorts());
        const EventScreen heard = ScreenOf(s.calls);
        EXPECT_EQ(heard.clip, c.clip);  // not looping: a loop is marked " loop"
        EXPECT_EQ(heard.volume, "3000");
    }
}

}  // namespace
}  // namespace qintar
