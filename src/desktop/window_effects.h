// Translucent, shaped and restacked top-level windows where the window system
// shows them. A window keeps its alpha and its shape either way, so the code
// that reads them back (and the pictures made of the windows) sees the same
// values on a real screen and on the offscreen platform of the tests, which
// cannot show either and says so for every call.
#pragma once

#include <QRegion>
#include <Qt>

class QWidget;

namespace qintar {

// True where top-level windows can be made translucent, shaped and raised:
// every real window system; not the offscreen or minimal platforms.
bool WindowEffectsShown();

// The flags of a borderless side window kept out of the task bar: a tool
// window. Where the window system cannot raise windows it is a plain window,
// since a tool window is raised at every show.
Qt::WindowFlags SideWindowFlags();

// Keeps a side window out of the task bar and the pager at every show (the
// skip-taskbar and skip-pager states), so the task switcher passes it. Only
// where the window system has these states (X); elsewhere nothing.
void KeepOutOfTaskBar(QWidget* window);

// A top-level window's opacity, 0 (clear) to 1 (opaque).
void SetWindowAlpha(QWidget* window, double opacity);
// The opacity last set on the window (1 when none was).
double WindowAlpha(const QWidget* window);

// A top-level window's shape: only the region's pixels belong to the window.
void SetWindowShape(QWidget* window, const QRegion& shape);
// The shape last set on the window (empty when none was: the whole window).
QRegion WindowShape(const QWidget* window);

// Brings a top-level window in front of its siblings on the screen.
void RaiseWindow(QWidget* window);
// Puts a top-level window behind the others of its kind on the screen (a
// window kept on top stays above the windows that are not).
void LowerWindow(QWidget* window);

// Showing the window leaves the keyboard where it is (a bubble or a card that
// pops up beside the table). Such a show raises the window, which the
// offscreen platform cannot do; it activates every window it shows anyway.
void ShowWithoutActivating(QWidget* window);

}  // namespace qintar
