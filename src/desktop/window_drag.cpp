#include "desktop/window_drag.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cmath>
#include <cstdint>

namespace qintar {

namespace {

// Moves an X window by `moved` (logical pixels) without the toolkit knowing. The window manager's move that follows
// starts from the pointer's place as the toolkit works it out (the last mouse event's place in the window plus the
// window's place the toolkit holds): still the pointer's true place, since the toolkit has not seen this move. From
// that place the manager moves the window on from where it now stands, the grabbed point under the pointer. Nothing
// on another window system.
void MoveBehindTheToolkit(QWidget& window, QPoint moved) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr || moved.isNull()) return;
    const double ratio = window.devicePixelRatioF();
    const QPoint to = window.geometry().topLeft() + moved;
    const std::uint32_t values[] = {static_cast<std::uint32_t>(std::lround(to.x() * ratio)),
                                    static_cast<std::uint32_t>(std::lround(to.y() * ratio))};
    xcb_configure_window(x11->connection(), static_cast<xcb_window_t>(window.winId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
}

}  // namespace

bool WindowDrag::Press(const QMouseEvent& event) {
    if (event.button() != Qt::LeftButton) return false;
    pressedAt_ = event.globalPosition().toPoint();
    following_ = false;
    return true;
}

bool WindowDrag::Move(const QMouseEvent& event) {
    const QPoint at = event.globalPosition().toPoint();
    if (!(event.buttons() & Qt::LeftButton)) {
        Release();  // the release went elsewhere
        return false;
    }
    if (following_) {
        window_.move(at - offset_);
        return true;
    }
    if (!pressedAt_) return false;
    if ((at - *pressedAt_).manhattanLength() < QApplication::startDragDistance()) return true;
    const QPoint start = *pressedAt_;
    pressedAt_.reset();
    offset_ = start - window_.pos();
    // The window manager's move starts from the pointer's place of this event: the window first takes the distance
    // already moved, so that the point grabbed stays under the pointer from here on.
    QWindow* handle = window_.windowHandle();
    if (handle != nullptr) {
        MoveBehindTheToolkit(window_, at - start);
        if (handle->startSystemMove()) return true;
    }
    following_ = true;
    window_.move(at - offset_);
    return true;
}

void WindowDrag::Release() {
    pressedAt_.reset();
    following_ = false;
}

}  // namespace qintar
