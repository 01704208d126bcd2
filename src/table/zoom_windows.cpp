/*
 * Keeps one ZoomWindow per view seat, made lazily by ZoomButton as a child of the form and held
 * through QPointer, so a window that deletes itself reads as null. Opening or resizing a window
 * sets ZoomSeat and restarts the single-shot Timer_Zoom. When the timer fires, TimerZoomTick
 * paints the seat's stored frame: OwnFrame for seat 0, SeatFrame for the others. Paint pushes live
 * frames and keeps the buttons above the video.
 */
#include "table/zoom_windows.h"

#include "desktop/window_effects.h"
#include "table/main_form.h"

#include <cmath>

namespace qintar {

namespace {

int Round(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

ZoomWindows::ZoomWindows(MainForm& form, const GameState& state, const PeerVideoState& video)
    : form_(form), state_(state), video_(video) {
    // Because the timer is single-shot and restarted on each resize, a run of resizes gives one
    // repaint 100 ms after the last. Only one seat can be pending, since a later StartRepaint
    // replaces ZoomSeat.
    Timer_Zoom.setSingleShot(true);
    Timer_Zoom.setInterval(kZoomRepaintMs);
    connect(&Timer_Zoom, &QTimer::timeout, this, &ZoomWindows::TimerZoomTick);
}

ZoomWindows::~ZoomWindows() {
    // A slot that is already null deletes nullptr, which does nothing.
    for (auto& w : windows_) delete w.data();
}

void ZoomWindows::CloseShown() {
    for (int k = 0; k < kViewSeats; ++k)
        if (Shown(k)) Close(k);
}

ZoomWindow* ZoomWindows::Window(int k) const { return Valid(k) ? windows_[k].data() : nullptr; }

bool ZoomWindows::Shown(int k) const {
    ZoomWindow* w = Window(k);
    return w != nullptr && w->isVisible();
}

void ZoomWindows::StartRepaint(int k) {
    ZoomSeat = k;
    Timer_Zoom.start();
}

void ZoomWindows::ZoomButton(int k) {
    if (!Valid(k)) return;
    if (Shown(k)) {
        Close(k);
        return;
    }
    if (windows_[k].isNull()) {
        windows_[k] = new ZoomWindow(
            k, state_.View.ScreenScaleX, state_.View.ScreenScaleY, [this] { return form_.frameGeometry(); }, &form_);
        connect(windows_[k].data(), &ZoomWindow::Resized, this, [this](int seat) { StartRepaint(seat); });
        // Clearing the slot on Closing makes the next ZoomButton build a fresh window.
        connect(windows_[k].data(), &ZoomWindow::Closing, this, [this](int seat) { windows_[seat] = nullptr; });
    }
    ZoomWindow* w = windows_[k].data();
    w->show();
    RaiseWindow(w);
    // The window is placed after it is shown, using its current size.
    const QPointF at = ZoomOpenPlace(k, QRectF(form_.frameGeometry()), w->width(), w->height());
    w->move(Round(at.x()), Round(at.y()));
    StartRepaint(k);
}

void ZoomWindows::Hide(int k) {
    if (ZoomWindow* w = Window(k)) w->hide();
}

void ZoomWindows::Close(int k) {
    if (ZoomWindow* w = Window(k)) {
        w->close();  // deletes itself
        // The slot is cleared at once rather than waiting for the Closing signal.
        windows_[k] = nullptr;
    }
}

void ZoomWindows::Paint(int k, const VideoFrame& frame) {
    if (ZoomWindow* w = Window(k)) {
        w->vshow1->ShowFrame(frame);
        w->vshow1->show();
        w->vshow1->raise();
        // The command pictures are raised after the video pane so they stay clickable above it.
        for (auto* b : w->ImgCmd) b->raise();
    }
}

void ZoomWindows::TimerZoomTick() {
    Timer_Zoom.stop();
    if (!Valid(ZoomSeat)) return;
    ZoomWindow* w = Window(ZoomSeat);
    if (w == nullptr) return;  // closed in the meantime
    w->vshow1->ShowFrame(ZoomSeat == 0 ? video_.OwnFrame : video_.SeatFrame[ZoomSeat]);
}

}  // namespace qintar
