// The table window's side of the peer video: the own camera's picture, the
// seats' panes, the top-right decoration of seat 3 and the status lines.
// The zoom windows do not exist yet: none is ever shown.
#pragma once

#include "table/main_form.h"
#include "video/peer/video_panes.h"

namespace qintar {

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
    void PaintPane(int k, const VideoFrame& frame) override;

    bool ZoomShown(int) const override { return false; }
    void PaintZoom(int, const VideoFrame&) override {}
    void HideZoom(int) override {}
    void CloseZoom(int) override {}

private:
    static bool Seat(int k) { return k >= 1 && k <= 4; }

    MainForm& form_;
    const GameState& state_;
};

}  // namespace qintar
