// The animation control's one timer: single-shot, owned by the control instance, restarted for every frame. The frame
// timer and the delayed-load timer are the same timer; starting it again replaces what was pending. A test hands the
// control a timer of its own to play an animation on a clock it controls.
#pragma once

#include <QTimer>

#include <functional>

namespace qintar {

class AnimTimer {
public:
    virtual ~AnimTimer() = default;
    // Fires once, interval ms from now, replacing any pending start.
    virtual void Start(int intervalMs) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;

    // Set by the control: what a tick runs.
    std::function<void()> OnTimeout;
};

// The timer of the running program: a single-shot QTimer.
class QtAnimTimer final : public AnimTimer {
public:
    QtAnimTimer() {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (OnTimeout) OnTimeout();
        });
    }
    void Start(int intervalMs) override { timer_.start(intervalMs); }
    void Stop() override { timer_.stop(); }
    bool IsActive() const override { return timer_.isActive(); }

private:
    QTimer timer_;
};

}  // namespace qintar
