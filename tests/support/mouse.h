// The player's mouse as the toolkit hands it to a widget: real events sent to
// the control under the pointer, at a point in the control's own pixels.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace qintar::testing {

inline constexpr QPointF kInside{2, 2};

// One event: `button` is the button that changed (none for a move), `held`
// the buttons down once it is handled.
inline void SendMouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

inline void Press(QWidget* w, QPointF at = kInside, Qt::MouseButton button = Qt::LeftButton) {
    SendMouse(w, QEvent::MouseButtonPress, at, button, button);
}

inline void Release(QWidget* w, QPointF at = kInside, Qt::MouseButton button = Qt::LeftButton) {
    SendMouse(w, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}

// The pointer moved over the control with `held` down.
inline void MoveOver(QWidget* w, QPointF at = kInside, Qt::MouseButtons held = Qt::NoButton) {
    SendMouse(w, QEvent::MouseMove, at, Qt::NoButton, held);
}

// A click: the button pressed on the control and let go over it.
inline void Click(QWidget* w, QPointF at = kInside, Qt::MouseButton button = Qt::LeftButton) {
    Press(w, at, button);
    Release(w, at, button);
}

// The left button pressed at `kInside` and let go at `release`, which may lie
// outside the control.
inline void PressAndRelease(QWidget* w, QPointF release) {
    Press(w);
    Release(w, release);
}

// A double click: a press and a release, then the second press as a
// double-click event alone, and its release.
inline void DoubleClick(QWidget* w, QPointF at = {3, 3}) {
    Click(w, at);
    SendMouse(w, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    Release(w, at);
}

}  // namespace qintar::testing
