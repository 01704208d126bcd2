#include "desktop/window_drag.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace qintar {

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
    QWindow* handle = window_.windowHandle();
    if (handle != nullptr && handle->startSystemMove()) return true;
    following_ = true;
    offset_ = start - window_.pos();
    window_.move(at - offset_);
    return true;
}

void WindowDrag::Release() {
    pressedAt_.reset();
    following_ = false;
}

}  // namespace qintar
