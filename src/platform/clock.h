// The clock that measures the seconds of the play and ready countdowns:
// elapsed time only, so it never jumps at midnight or when the date is set.
#pragma once

#include <chrono>

namespace qintar {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary fixed point.
    virtual double NowSeconds() const = 0;
};

class SteadyClock final : public Clock {
public:
    double NowSeconds() const override {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count() / scale_;
    }
    // Tests and demos run the program's time faster: a second of the clock lasts `scale` real seconds.
    void SetTimeScale(double scale) { scale_ = scale; }

private:
    double scale_ = 1.0;
};

}  // namespace qintar
