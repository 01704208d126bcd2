// A small window standing in for the table: the own camera's picture and the
// four seats' panes in a row, each a frame display, for the scripted video
// peer and the tests that run clients without a table window.
#pragma once

#include "video/peer/video_panes.h"
#include "video/widgets/video_display.h"

#include <QWidget>

#include <array>
#include <string>
#include <vector>

namespace qintar {

class ProbePanes final : public QWidget, public VideoPanes {
public:
    explicit ProbePanes(QWidget* parent = nullptr);

    VideoDisplay* Own() { return own_; }
    VideoDisplay* Pane(int k) { return panes_[k]; }
    const std::vector<std::string>& StatusLines() const { return status_; }

    void HideOwnCamera() override { own_->hide(); }
    void PlaceOwnCamera() override {}
    void ShowOwnCamera(bool) override { own_->show(); }
    void AddStatusText(const std::string& text) override { status_.push_back(text); }
    bool PaneVisible(int k) const override { return !panes_[k]->isHidden(); }
    bool BarVisible(int k) const override { return !panes_[k]->isHidden(); }
    void OpenPane(int k) override { panes_[k]->show(); }
    void ClosePane(int k) override { panes_[k]->hide(); }
    void ShowReopenButton(int) override {}  // no such button here
    void PaintPane(int k, const VideoFrame& frame) override { panes_[k]->ShowFrame(frame); }
    bool ZoomShown(int) const override { return false; }
    void PaintZoom(int, const VideoFrame&) override {}
    void HideZoom(int) override {}
    void CloseZoom(int) override {}

private:
    VideoDisplay* own_ = nullptr;
    std::array<VideoDisplay*, 5> panes_{};
    std::vector<std::string> status_;
};

}  // namespace qintar
