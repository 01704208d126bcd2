// `frmReconnect`, the host of the reconnect series' timers: loaded hidden when
// a link is lost during a game and never shown; and the keep-alive timer
// `TimerKeepAlive` of the table window. TableTimers is the session's port over
// both.
#pragma once

#include "session/stay_ports.h"
#include "table/design_window.h"
#include "table/image_control.h"

#include <QLabel>
#include <QTimer>

#include <functional>
#include <memory>

namespace qintar {

inline constexpr const char* kReconnectQuestion = "发现网络断开，需要重连吗？";
inline constexpr int kKeepAliveMilliseconds = 5000;
inline constexpr int kReconnectTimerMilliseconds = 1;
inline constexpr int kReconnectCountMilliseconds = 3000;

class ReconnectWindow final : public DesignWindow {
public:
    explicit ReconnectWindow(QWidget* table = nullptr);

    // The seconds line: n & " 秒后自动重连".
    void ShowSeconds(int seconds);

    QLabel* Label1 = nullptr;
    QLabel* Seconds = nullptr;
    ImageControl* imgOK = nullptr;
    ImageControl* imgCancel = nullptr;
    QTimer TimerReconnect;
    QTimer TimerCount;
};

// What the timers call in the session.
struct LinkTimerEvents {
    std::function<void()> KeepAlive;
    std::function<void()> ReconnectLoaded;
    std::function<void()> ReconnectTimer;
    std::function<void()> ReconnectCount;
};

class TableTimers final : public LinkTimerPort {
public:
    // The table window the reconnect window belongs to.
    explicit TableTimers(QWidget* table = nullptr);
    ~TableTimers() override;

    void SetEvents(LinkTimerEvents events) { events_ = std::move(events); }
    // Tests shorten the periods; 1.0 is the real time.
    void SetTimeScale(double scale);

    // LinkTimerPort.
    void SetKeepAliveTimer(bool on) override;
    void LoadReconnectWindow() override;
    void UnloadReconnectWindow() override;
    void SetReconnectTimers(bool reconnectTimer, bool countTimer) override;

    bool KeepAliveOn() const { return keepAlive_.isActive(); }
    ReconnectWindow* frmReconnect() const { return window_.get(); }

private:
    QWidget* table_ = nullptr;
    QTimer keepAlive_;
    std::unique_ptr<ReconnectWindow> window_;
    LinkTimerEvents events_;
    double scale_ = 1.0;
};

}  // namespace qintar
