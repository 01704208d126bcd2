// The bars over the video panes of the table: the twenty pane buttons
// ImCmd(0..19) on the bars PicLocal(0..4) with their hover pictures and tips,
// the block and ImgShow buttons (the peer video blocks and opens the pane;
// the bar only reads the video state), photos and the album, the music-box
// button, and the player card over a seat's pane (the portraits' card). The
// zoom buttons open the windows of zoom_windows.h.
#pragma once

#include "table/main_form.h"
#include "table/pane_button_pictures.h"
#include "table/zoom_windows.h"
#include "video/peer/peer_video.h"

#include <QDateTime>
#include <QLineEdit>

#include <array>
#include <functional>

namespace qintar {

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

    std::array<bool, kPaneButtons> ImCmdHover{};
    QLineEdit* Tiplbl = nullptr;
    // The tip box's place and size in table pixels, with fractions, as last set.
    QRectF TipRect;

private:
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
