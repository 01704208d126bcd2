// The event animation and the sounds the handlers share, as the player sees and hears them.
#include "session/handler_conventions.h"
#include "support/link_fakes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qintar {
namespace {

// The table as the ports' calls so far leave it: the animation place shown or not and the animation last loaded
// into it, the clip last started on the main buffer and the buffer's volume.
struct Outcome {
    bool animationShown = false;
    std::string animation;  // "426 2": its picture and loops
    std::string clip;
    std::string volume;
    int waits = 0;
    float waited = 0;
};

Outcome OutcomeOf(const std::vector<std::string>& calls) {
    Outcome o;
    auto after = [](const std::string& call, const std::string& name) {
        return call.rfind(name + " ", 0) == 0 ? call.substr(name.size() + 1) : std::string();
    };
    for (const std::string& call : calls) {
        if (call == "ShowPlayer") o.animationShown = true;
        if (call == "HidePlayer") o.animationShown = false;
        if (const std::string a = after(call, "PlayResAnimation"); !a.empty()) o.animation = a;
        if (const std::string c = after(call, "PlayWave"); !c.empty()) o.clip = c;
        if (const std::string v = after(call, "SetWaveVolume"); !v.empty()) o.volume = v;
        if (const std::string w = after(call, "WaitSeconds"); !w.empty()) {
            ++o.waits;
            o.waited += std::stof(w);
        }
    }
    return o;
}

// The animation plays while the handler waits 3 s, events handled meanwhile; once the wait is over it is gone.
TEST(HandlerConventions, EventAnimationIsSeenForItsWaitThenGone) {
    testing::RecordingPorts s;
    Outcome during;
    s.onWait = [&](float) { during = OutcomeOf(s.calls); };
    PlayEventAnimation(s.AsPorts(), 426, 2);
    EXPECT_TRUE(during.animationShown);
    EXPECT_EQ(during.animation, "426 2");
    const Outcome after = OutcomeOf(s.calls);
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
        EXPECT_TRUE(OutcomeOf(s.calls).clip.empty());
        s.soundOn = true;
        c.play(s.AsPorts());
        const Outcome heard = OutcomeOf(s.calls);
        EXPECT_EQ(heard.clip, c.clip);  // not looping: a loop is marked " loop"
        EXPECT_EQ(heard.volume, "3000");
    }
}

}  // namespace
}  // namespace qintar
