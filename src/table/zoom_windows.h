// The five zoom windows of the video panes, frm_Local (0) and frm_Remote1..4,
// each made on first use beside the table, and their repaint timer Timer_Zoom.
#pragma once

#include "core/game_state.h"
#include "video/peer/peer_video.h"
#include "video/widgets/zoom_window.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <array>

namespace qintar {

class MainForm;

// Delay of a zoom window's repaint after it was opened or resized.
inline constexpr int kZoomRepaintMs = 100;

class ZoomWindows : public QObject {
    Q_OBJECT
public:
    ZoomWindows(MainForm& form, const GameState& state, const PeerVideoState& video);
    ~ZoomWindows() override;

    // The window of view seat k if it is open; asking never opens it.
    ZoomWindow* Window(int k) const;
    bool Shown(int k) const;
    // The seat's zoom button on the table: closes a shown window; otherwise
    // makes it if needed, shows it topmost, places it beside the table and
    // starts the repaint.
    void ZoomButton(int k);
    void Hide(int k);
    void Close(int k);
    // Every shown window closed, in seat order (the table was minimised).
    void CloseShown();
    void Paint(int k, const VideoFrame& frame);

    int ZoomSeat = 0;
    QTimer Timer_Zoom;
    // The repaint: the stored frame of ZoomSeat into its window, if open.
    void TimerZoomTick();

private:
    static bool Valid(int k) { return k >= 0 && k < kViewSeats; }
    void StartRepaint(int k);

    MainForm& form_;
    const GameState& state_;
    const PeerVideoState& video_;
    std::array<QPointer<ZoomWindow>, kViewSeats> windows_{};
};

}  // namespace qintar
