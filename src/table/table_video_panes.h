// The table window's side of the peer video: the own camera's picture, the
// seats' panes, the top-right decoration of seat 3 and the status lines.
// The zoom windows are those of ZoomWindows once it is set. This is the one
// place that opens and closes a seat's pane, whether a frame, a leave, the
// block button or ImgShow asks (all through PeerVideo).
#pragma once

#include "table/main_form.h"
#include "video/peer/video_panes.h"

namespace qintar {

class ZoomWindows;

class TableVideoPanes final : public VideoPanes {
public:
    TableVideoPanes(MainForm& form, const GameState& state) : form_(form), state_(state) {}

    void HideOwnCamera() override;
    void PlaceOwnCamera() override;
    void ShowOwnCamera(bool raiseBar) override;
    void AddStatusText(const std::string& text) override;

    bool PaneVisible(int k) const override;
    bool BarVisible(int k) const override;
    void OpenPane(int k) override;
    void ClosePane(int k) override;
    void ShowReopenButton(int k) override;
    void PaintPane(int k, const VideoFrame& frame) override;

    void SetZoomWindows(ZoomWindows* zooms) { zooms_ = zooms; }
    bool ZoomShown(int k) const override;
    void PaintZoom(int k, const VideoFrame& frame) override;
    void HideZoom(int k) override;
    void CloseZoom(int k) override;

private:
    static bool Seat(int k) { return k >= 1 && k <= 4; }

    MainForm& form_;
    const GameState& state_;
    ZoomWindows* zooms_ = nullptr;
};

}  // namespace qintar
