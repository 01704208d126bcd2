// What the peer video does to the table's controls: the own camera's picture
// vcap1 over the own portrait with its button bar PicLocal(0), the seats'
// panes (vshow1(k) in ImgKuang(k) with PicLocal(k) and ImgShow(k)), the
// zoom windows frm_Local (0) and frm_Remote1..4, and the status lines. The
// table window implements it; tests record it.
#pragma once

#include "video/library/video_library.h"

#include <string>

namespace qintar {

class VideoPanes {
public:
    virtual ~VideoPanes() = default;

    // vcap1 hidden.
    virtual void HideOwnCamera() = 0;
    // vcap1 placed over the own portrait Tou(0): same top, left and width, the
    // height 7 × ScreenScaleX shorter.
    virtual void PlaceOwnCamera() = 0;
    // PicLocal(0) shown, vcap1 shown and brought to the front; with raiseBar
    // the bar is then brought in front of the picture.
    virtual void ShowOwnCamera(bool raiseBar) = 0;
    // A line for the two status lines Sysmsg.
    virtual void AddStatusText(const std::string& text) = 0;

    // Seat panes, k = 1..4.
    virtual bool PaneVisible(int k) const = 0;  // vshow1(k)
    virtual bool BarVisible(int k) const = 0;   // PicLocal(k)
    // Opens the pane: for k = 3 the top-right decoration takes its video
    // picture for the screen scale; ImgKuang(k) and PicLocal(k) shown; vshow1(k)
    // shown and brought to the front.
    virtual void OpenPane(int k) = 0;
    // Closes the pane: vshow1(k), PicLocal(k), ImgKuang(k) and ImgShow(k)
    // hidden; for k = 3 the decoration takes its plain picture back.
    virtual void ClosePane(int k) = 0;
    // ImgShow(k), the button that opens a blocked pane again, shown and
    // brought to the front.
    virtual void ShowReopenButton(int k) = 0;
    // vshow1(k) paints the frame.
    virtual void PaintPane(int k, const VideoFrame& frame) = 0;

    // Zoom windows, k = 0 (frm_Local) and 1..4. A window that is not open
    // counts as not shown; asking never opens it.
    virtual bool ZoomShown(int k) const = 0;
    // The window's display paints the frame and is shown and brought to the front.
    virtual void PaintZoom(int k, const VideoFrame& frame) = 0;
    virtual void HideZoom(int k) = 0;   // hidden if open
    virtual void CloseZoom(int k) = 0;  // closed; made again on its next use
};

}  // namespace qintar
