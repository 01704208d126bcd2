/*
 * Wires the buttons and bars over the video panes and answers their clicks and mouse moves. The
 * constructor builds the tip box and connects every ImCmd button, each PicLocal bar and each
 * seat's ImgShow button and pane to the handlers below. Hovering a button swaps in its hover
 * picture and, on the own bar, shows the tip box beside it; moving onto the bare bar restores the
 * normal pictures and hides the tip. Clicks either go to the peer video, the zoom windows or the
 * hooks, or take and store a photo, reporting on the status lines.
 */
#include "table/pane_bar.h"

#include "desktop/window_effects.h"
#include "table/player_card_place.h"
#include "video/album/photo_album.h"

#include <QEvent>

#include <cmath>

namespace qintar {

namespace {

int Round(double v) { return static_cast<int>(std::lround(v)); }

// The own bar's tip box: texts and widths in design pixels.
struct Tip {
    const char* Text;
    int Width;
};
// Widths are in design pixels and are multiplied by the horizontal screen scale when the tip box
// is placed.
constexpr Tip kOwnTips[kPaneBarButtons] = {{"像册", 28}, {"放大", 28}, {"拍照", 28}, {"星河乐匣", 54}};
const char* const kSeatTips[kPaneBarButtons] = {"屏蔽", "放大", "照相", "加为好友"};

constexpr int kTipHeight = 14;  // pixels, at every scale

}  // namespace

PaneBar::PaneBar(MainForm& form, const GameState& state, PeerVideo& video, ZoomWindows& zooms, PaneCard& card,
                 PaneBarHooks hooks)
    : form_(form), state_(state), video_(video), zooms_(zooms), card_(card), hooks_(std::move(hooks)) {
    Tiplbl = new QLineEdit(form_.pic1);
    Tiplbl->setReadOnly(true);
    Tiplbl->setFrame(false);
    Tiplbl->setAlignment(Qt::AlignCenter);
    Tiplbl->setFocusPolicy(Qt::NoFocus);
    Tiplbl->setTextMargins(0, 0, 0, 0);
    Tiplbl->setStyleSheet(
        QStringLiteral("QLineEdit { background: rgb(255, 224, 192); color: black; border: none; padding: 0px; }"));
    Tiplbl->hide();

    for (int i = 0; i < kPaneButtons; ++i) {
        ImageControl* b = form_.ImCmd[i];
        // Without this a move over a button would also reach its bar, whose handler would at once
        // undo the hover picture and hide the tip.
        b->setAttribute(Qt::WA_NoMousePropagation);  // a button's moves are not the bar's
        if (i >= kPaneBarButtons) b->setToolTip(QString::fromUtf8(kSeatTips[i % kPaneBarButtons]));
        connect(b, &ImageControl::Clicked, this, [this, i] { ImCmdClick(i); });
        connect(b, &ImageControl::MouseMoved, this, [this, i] { ImCmdMouseMove(i); });
    }
    for (ImageControl* bar : form_.PicLocal) connect(bar, &ImageControl::MouseMoved, this, &PaneBar::PicLocalMouseMove);
    // Seat 0 has no ImgShow button or vshow1 pane, so the loop starts at 1.
    for (int k = 1; k < int(form_.ImgShow.size()); ++k) {
        connect(form_.ImgShow[k], &ImageControl::Clicked, this, [this, k] { ImgShowClick(k); });
        connect(form_.vshow1[k], &VideoDisplay::MouseMoved, this, [this, k] { PaneMouseMove(k); });
    }
}

void PaneBar::ImCmdClick(int index) {
    if (index < 0 || index >= kPaneButtons) return;
    // With four buttons a bar (ImCmd(4k..4k+3) in PicLocal(k)), index 9 gives bar k = 2 and action
    // 9 % 4 = 1, that seat's zoom button.
    const int k = index / kPaneBarButtons;
    switch (index % kPaneBarButtons) {
    case 0:
        if (k == 0)
            OpenPhotoFolder();
        else
            video_.BlockPane(k);
        break;
    case 1: zooms_.ZoomButton(k); break;
    // The own bar photographs the own camera's frame; a seat's bar photographs that seat's frame.
    case 2: SavePhoto(k == 0 ? video_.Video().OwnFrame : video_.Video().SeatFrame[k]); break;
    case 3:
        if (k == 0 && hooks_.LaunchPlugin) hooks_.LaunchPlugin();
        break;  // the seats' add-friend buttons do nothing
    default: break;
    }
}

void PaneBar::ImgShowClick(int k) { video_.UnblockPane(k); }

void PaneBar::ImCmdMouseMove(int index) {
    if (index < 0 || index >= kPaneButtons) return;
    // The hover flag makes only the first move over a button load its hover picture;
    // PicLocalMouseMove clears the flag.
    if (!ImCmdHover[index]) {
        ImCmdHover[index] = true;
        form_.ImCmd[index]->LoadPicture(
            PaneButtonHoverPicture(index));  // a missing picture leaves the button as it was
    }
    if (index >= kPaneBarButtons) return;  // the seats' bars have no tip box
    const double sx = state_.View.ScreenScaleX, sy = state_.View.ScreenScaleY;
    const QRectF bar = form_.DesignRect({FormControl::PicLocal, 0});
    const QRectF button = form_.DesignRect({FormControl::ImCmd, index});
    // The button's rect is taken relative to its bar, so adding the bar's left to the button's
    // right edge puts the tip just right of the button. For example, at sx = 1.5 the album tip is
    // 28 × 1.5 = 42 pixels wide, while its height stays 14.
    TipRect = QRectF(bar.left() + button.left() + button.width(), bar.top() + 10 * sy, kOwnTips[index].Width * sx,
                     kTipHeight);
    QFont tipFont = Tiplbl->font();
    tipFont.setPixelSize(sx < 1.0 ? 9 : 12);  // the music-box text fits its box at both scales
    Tiplbl->setFont(tipFont);
    Tiplbl->setText(QString::fromUtf8(kOwnTips[index].Text));
    Tiplbl->setGeometry(Round(TipRect.left()), Round(TipRect.top()), Round(TipRect.width()), kTipHeight);
    Tiplbl->show();
    Tiplbl->raise();
}

void PaneBar::PicLocalMouseMove() {
    // Every button still marked as hovered gets its normal picture back and loses its mark.
    if (Tiplbl->isVisible()) Tiplbl->hide();
    for (int i = 0; i < kPaneButtons; ++i) {
        if (!ImCmdHover[i]) continue;
        ImCmdHover[i] = false;
        form_.ImCmd[i]->LoadPicture(PaneButtonPicture(i));
    }
}

void PaneBar::PaneMouseMove(int k) {
    if (k < 1 || k > 4) return;
    const PlayerInfo& player = state_.Players[k];
    // No card is shown while one is already up or for a seat with no nickname, that is, an empty
    // seat.
    if (card_.CardShown() || player.Nickname.empty()) return;
    const CardAnchor anchor =
        TableCardAnchor(form_, *form_.pic1, form_.ScreenArea(), state_.View.ScreenScaleX, state_.View.ScreenScaleY);
    card_.ShowCard(k, player, PlayerCardPlace(k, true, card_.CardSize(), anchor));
}

// A non-empty folder in the hooks takes the place of the user's photo folder.
QString PaneBar::PhotoFolder() const { return hooks_.PhotoFolder.isEmpty() ? PhotoFolderPath() : hooks_.PhotoFolder; }

QString PaneBar::SavePhoto(const VideoFrame& frame) {
    // The clock hook, when given, fixes the time used in the photo's name.
    const QDateTime now = hooks_.Now ? hooks_.Now() : QDateTime::currentDateTime();
    if (frame.isEmpty()) return {};  // no picture yet: nothing to take
    const std::optional<QString> path = qintar::SavePhoto(PhotoFolder(), frame, now);
    if (!path) {
        // Only the first failure is reported; later failures of this bar stay silent.
        if (!photoFailureTold_) form_.AddStatusText(QString::fromUtf8(kPhotoFailedText));
        photoFailureTold_ = true;
        return {};
    }
    form_.AddStatusText(QString::fromUtf8(kPhotoSavedText));
    return *path;
}

void PaneBar::OpenPhotoFolder() {
    const QString folder = PhotoFolder();
    // When the folder cannot be ensured, nothing is opened; without an OpenFolder hook the folder
    // is only ensured.
    if (!EnsurePhotoFolder(folder)) return;
    if (hooks_.OpenFolder) hooks_.OpenFolder(folder);
}

}  // namespace qintar
