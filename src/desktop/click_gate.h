// A click on a control that acts as a button: the left button pressed on the
// control and let go over it. A press let go away from the control is no click,
// and neither is the second press of a double click: a button acts once on a
// double click, as on a click.
#pragma once

#include <functional>

class QMouseEvent;
class QWidget;

namespace qintar {

// Tells a click among the presses and releases a control receives. The second
// press of a double click reaches a widget as a double-click event, which is
// never handed to the gate.
class ClickGate {
public:
    void Press(const QMouseEvent& event);
    // True when this release ends a click on `control`.
    bool Release(const QMouseEvent& event, const QWidget& control);

private:
    bool held_ = false;
};

// Calls `action` at each click on `widget` (a label that acts as a button). The
// widget's presses and releases are its own: they never reach what lies beneath.
void ActOnClick(QWidget* widget, std::function<void()> action);

}  // namespace qintar
