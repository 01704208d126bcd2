// Around the video panes of the table: the five zoom windows with the
// repaint timer Timer_Zoom, the twenty pane buttons ImCmd(0..19) on the bars
// PicLocal(0..4) with their hover pictures and tips, blocking a seat's pane
// and opening it again with ImgShow, photos and the album, the music-box
// button, and the player card over a seat's pane (the portraits' card).
#pragma once

#include "table/main_form.h"
#include "video/peer/peer_video.h"
#include "video/widgets/zoom_window.h"

#include <QDateTime>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <array>
#include <functional>

namespace qintar {

// Delay of a zoom window's repaint after it was opened or resized.
inline constexpr int kZoomRepaintMs = 100;

// frm_Local (0) and frm_Remote1..4, each made on first use, and Timer_Zoom.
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

// The player card over a seat's pane.
class PaneCard {
public:
    virtual ~PaneCard() = default;
    virtual bool CardShown() const = 0;
    virtual QSize CardSize() const = 0;
    // Fills the card from the seat's record and shows it at the screen point.
    virtual void ShowCard(int view, const PlayerInfo& player, QPoint at) = 0;
};

// What the bar's buttons reach outside the table.
struct PaneBarHooks {
    std::function<void(const QString& folder)> OpenFolder;  // the album: the file browser on the folder
    std::function<void()> LaunchPlugin;                     // the music-box button
    std::function<QDateTime()> Now;                         // the clock for photo names
    QString PhotoFolder;                                    // empty: the user's photo folder
};

class PaneBar : public QObject {
    Q_OBJECT
public:
    PaneBar(MainForm& form, const GameState& state, PeerVideo& video, ZoomWindows& zooms, PaneCard& card,
            PaneBarHooks hooks);

    // MainForm.ImCmd.Click, MainForm.ImCmd.MouseMove, MainForm.PicLocal.MouseMove,
    // MainForm.ImgShow.Click and the panes' mouse moves (view seat 1..4).
    void ImCmdClick(int index);
    void ImCmdMouseMove(int index);
    void PicLocalMouseMove();
    void ImgShowClick(int k);
    void PaneMouseMove(int k);

    // The photo of a stored frame; the path written, empty when nothing was
    // written. An empty frame takes no photo; the first photo that cannot be
    // written is told on the status lines.
    QString SavePhoto(const VideoFrame& frame);
    void OpenPhotoFolder();

    std::array<bool, 20> ImCmdHover{};
    QLineEdit* Tiplbl = nullptr;
    // The tip box's place and size in table pixels, with fractions, as last set.
    QRectF TipRect;

    static int NormalPicture(int index);
    static int HoverPicture(int index);

private:
    void Block(int k);
    QString PhotoFolder() const;

    MainForm& form_;
    const GameState& state_;
    PeerVideo& video_;
    ZoomWindows& zooms_;
    PaneCard& card_;
    PaneBarHooks hooks_;
    bool photoFailureTold_ = false;
};

}  // namespace qintar
