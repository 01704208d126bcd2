/*
 * Builds the hidden reconnect window and runs the table's timers for the session. TableTimers owns
 * the keep-alive timer outright, but makes the reconnect window only in LoadReconnectWindow, where
 * it wires that window's two timers to the session's events. Each timeout calls its
 * LinkTimerEvents function only if it is set, so the events can be given after construction. The
 * time scale is read only when an interval is set. SetTimeScale changes the keep-alive period at
 * once, but a loaded window's count period only at the next load.
 */
#include "table/reconnect_window.h"

#include "table/design_picture.h"

#include <algorithm>

namespace qintar {

namespace {
// A centred plain-text line in the notice colour at a fixed place; as plain text, any markup in
// the text is shown as typed.
QLabel* MakeLine(QWidget* parent, const QString& text, const QRect& place) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(place);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(255, 230, 160));
    label->setPalette(palette);
    return label;
}
}  // namespace

ReconnectWindow::ReconnectWindow(QWidget* table)
    : DesignWindow(QStringLiteral("reconnect_bg"), QStringLiteral("重连"), table) {
    Label1 = MakeLine(this, QString::fromUtf8(kReconnectQuestion), {10, 40, 280, 24});
    Seconds = MakeLine(this, QString(), {10, 66, 280, 22});
    imgOK = new ImageControl(this);
    imgOK->setGeometry(75, 98, 70, 30);
    imgOK->SetPicture(DesignPixmap(QStringLiteral("other_exit_ok")));
    imgCancel = new ImageControl(this);
    imgCancel->setGeometry(155, 98, 70, 30);
    imgCancel->SetPicture(DesignPixmap(QStringLiteral("other_exit_cancel")));
    // The seconds line reads "0 秒后自动重连" until the session first calls ShowSeconds.
    ShowSeconds(0);
}

void ReconnectWindow::ShowSeconds(int seconds) {
    Seconds->setText(QString::number(seconds) + QStringLiteral(" 秒后自动重连"));
}

TableTimers::TableTimers(QWidget* table) : table_(table) {
    keepAlive_.setInterval(kKeepAliveMilliseconds);
    // The connection has no context object, but keepAlive_ is a member, so the connection goes
    // when the timer does, together with this object.
    QObject::connect(&keepAlive_, &QTimer::timeout, [this] {
        if (events_.KeepAlive) events_.KeepAlive();
    });
}

TableTimers::~TableTimers() = default;

void TableTimers::SetTimeScale(double scale) {
    scale_ = scale;
    // The scaled period is truncated, not rounded, and kept at least 1 ms: 5000 × 0.0001 = 0.5
    // becomes 0, then 1.
    keepAlive_.setInterval(std::max(1, static_cast<int>(kKeepAliveMilliseconds * scale_)));
}

void TableTimers::SetKeepAliveTimer(bool on) {
    if (on) {
        // QTimer::start restarts a running timer, so starting only an idle one keeps repeated
        // calls from pushing the next keep-alive back.
        if (!keepAlive_.isActive()) keepAlive_.start();
    } else {
        keepAlive_.stop();
    }
}

void TableTimers::LoadReconnectWindow() {
    if (window_) return;  // loaded already: its series goes on
    window_ = std::make_unique<ReconnectWindow>(table_);
    // The reconnect period is not scaled; only the count period follows scale_, with the same
    // floor of 1 ms.
    window_->TimerReconnect.setInterval(kReconnectTimerMilliseconds);
    window_->TimerCount.setInterval(std::max(1, static_cast<int>(kReconnectCountMilliseconds * scale_)));
    // With window_ as the context object, these connections go with the window when it is deleted.
    QObject::connect(&window_->TimerReconnect, &QTimer::timeout, window_.get(), [this] {
        if (events_.ReconnectTimer) events_.ReconnectTimer();
    });
    QObject::connect(&window_->TimerCount, &QTimer::timeout, window_.get(), [this] {
        if (events_.ReconnectCount) events_.ReconnectCount();
    });
    // The window stays hidden: it only hosts the timers.
    if (events_.ReconnectLoaded) events_.ReconnectLoaded();
}

void TableTimers::UnloadReconnectWindow() {
    // Its own timer may be running this: it goes once that returns.
    if (!window_) return;
    // Both are stopped before the window is deleted, so no timeout reaches the session in between.
    window_->TimerReconnect.stop();
    window_->TimerCount.stop();
    // Ownership passes to Qt's deferred deletion, and window_ is left empty, so the next load
    // makes a fresh window.
    window_.release()->deleteLater();
}

void TableTimers::SetReconnectTimers(bool reconnectTimer, bool countTimer) {
    // With no window loaded, the call does nothing.
    if (!window_) return;
    if (reconnectTimer) {
        // Unlike the keep-alive timer, a running timer is restarted here, so each call with true
        // begins a full period.
        window_->TimerReconnect.start();
    } else {
        window_->TimerReconnect.stop();
    }
    if (countTimer) {
        window_->TimerCount.start();
    } else {
        window_->TimerCount.stop();
    }
}

}  // namespace qintar
