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
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
};

}  // namespace qintar
