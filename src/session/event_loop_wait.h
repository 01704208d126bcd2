// Waiting on the program's real event loop, as the program wires it; tests
// hand the session a fake that returns at once.
#pragma once

#include "session/ports.h"

namespace qintar {

class EventLoopWait final : public WaitPort {
public:
    void WaitSeconds(float seconds) override;
    void SleepSeconds(float seconds) override;
    // Tests and demos shorten every wait; 1.0 is the real time.
    void SetTimeScale(double scale) { scale_ = scale; }

private:
    double scale_ = 1.0;
};

}  // namespace qintar
