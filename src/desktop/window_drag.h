// Moving a top-level window by a strip the player drags. The press only marks
// where a drag would start; once the pointer has moved past the toolkit's drag
// distance with the left button held, the window manager's move starts (where
// there is none, the window follows the pointer while the button is held),
// the window first taking the distance already moved: the point grabbed stays
// under the pointer from the first move to the release. A click, however
// short, leaves the window where it was and the keyboard free.
#pragma once

#include <QPoint>

#include <optional>

class QMouseEvent;
class QWidget;

namespace qintar {

class WindowDrag {
public:
    // window: the top-level window the strip moves.
    explicit WindowDrag(QWidget& window) : window_(window) {}

    // The strip's mouse events. Press is true for a left press (a drag may
    // follow); Move is true while the event belongs to a drag.
    bool Press(const QMouseEvent& event);
    bool Move(const QMouseEvent& event);
    void Release();

private:
    QWidget& window_;
    std::optional<QPoint> pressedAt_;  // the left press on the strip, on the screen
    bool following_ = false;           // no window manager: the window follows the pointer
    QPoint offset_;                    // the pointer from the window's corner while it follows
};

}  // namespace qintar
