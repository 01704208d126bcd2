// The event animation's place and the main sound buffer as a log of port
// calls (RecordingPorts::calls) leaves them: what the player sees and hears
// at that point of the log. Taken inside a wait (RecordingPorts::onWait), it
// is what the player sees and hears while the handler waits.
#pragma once

#include "support/call_log.h"

#include <string>
#include <vector>

namespace qintar::testing {

struct EventScreen {
    bool animationShown = false;
    std::string animation;  // the animation last loaded, "426 2": its picture and loops
    std::string clip;       // the sound last started on the main buffer
    std::string volume;     // the main buffer's volume
    int waits = 0;
    float waited = 0;  // seconds, all waits together
};

inline EventScreen ScreenOf(const std::vector<std::string>& calls) {
    EventScreen s;
    auto after = [](const std::string& call, const std::string& name) {
        return call.rfind(name + " ", 0) == 0 ? call.substr(name.size() + 1) : std::string();
    };
    for (const std::string& entry : calls) {
        const std::string call = CallOf(entry);
        if (call == "SetPlayerVisible 1") s.animationShown = true;
        if (call == "SetPlayerVisible 0") s.animationShown = false;
        if (const std::string a = after(call, "PlayResAnimation"); !a.empty()) s.animation = a;
        if (const std::string c = after(call, "PlayWave"); !c.empty()) s.clip = c;
        if (const std::string v = after(call, "SetWaveVolume"); !v.empty()) s.volume = v;
        if (const std::string w = after(call, "WaitSeconds"); !w.empty()) {
            ++s.waits;
            s.waited += std::stof(w);
        }
    }
    return s;
}

}  // namespace qintar::testing
