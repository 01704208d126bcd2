/*
 * Maps seat indices to the main form's video widgets. Opening a pane shows its frame, bar and
 * picture; closing hides those and the reopen button. Every seat call ignores indices outside 1 to
 * 4, and zoom calls do nothing until zoom windows are set. Seat 3 also swaps the top-right
 * decoration between video and plain pictures.
 */
#include "table/table_video_panes.h"

#include "table/design_picture.h"
#include "table/zoom_windows.h"

namespace qintar {

void TableVideoPanes::HideOwnCamera() { form_.vcap1->hide(); }

void TableVideoPanes::PlaceOwnCamera() { form_.PlaceOwnCamera(); }

// The camera is raised first, so with raiseBar the seat-0 bar ends up above it.
void TableVideoPanes::ShowOwnCamera(bool raiseBar) {
    form_.PicLocal[0]->show();
    form_.vcap1->show();
    form_.BringToFront(form_.vcap1);
    if (raiseBar) form_.BringToFront(form_.PicLocal[0]);
}

void TableVideoPanes::AddStatusText(const std::string& text) { form_.AddStatusText(QString::fromStdString(text)); }

bool TableVideoPanes::PaneVisible(int k) const { return Seat(k) && !form_.vshow1[k]->isHidden(); }

bool TableVideoPanes::BarVisible(int k) const { return Seat(k) && !form_.PicLocal[k]->isHidden(); }

void TableVideoPanes::OpenPane(int k) {
    if (!Seat(k)) return;
    // A scale of 1.0 or more picks the full-size decoration and anything below picks the small
    // one; e.g. scale 0.8 gives top_right_video_small.
    if (k == 3)
        form_.img_RDinglan->SetPicture(DesignPixmap(state_.View.ScreenScaleX >= 1.0
                                                        ? QStringLiteral("top_right_video")
                                                        : QStringLiteral("top_right_video_small")));
    form_.ImgKuang[k]->show();
    form_.PicLocal[k]->show();
    form_.vshow1[k]->show();
    form_.BringToFront(form_.vshow1[k]);
}

void TableVideoPanes::ClosePane(int k) {
    if (!Seat(k)) return;
    form_.vshow1[k]->hide();
    form_.PicLocal[k]->hide();
    form_.ImgKuang[k]->hide();
    // Closing also hides the reopen button that ShowReopenButton may have shown.
    form_.ImgShow[k]->hide();
    if (k == 3) form_.img_RDinglan->SetPicture(DesignPixmap(QStringLiteral("top_right")));
}

void TableVideoPanes::ShowReopenButton(int k) {
    if (!Seat(k)) return;
    form_.ImgShow[k]->show();
    form_.BringToFront(form_.ImgShow[k]);
}

void TableVideoPanes::PaintPane(int k, const VideoFrame& frame) {
    if (Seat(k)) form_.vshow1[k]->ShowFrame(frame);
}

bool TableVideoPanes::ZoomShown(int k) const { return zooms_ != nullptr && zooms_->Shown(k); }

void TableVideoPanes::PaintZoom(int k, const VideoFrame& frame) {
    if (zooms_ != nullptr) zooms_->Paint(k, frame);
}

void TableVideoPanes::HideZoom(int k) {
    if (zooms_ != nullptr) zooms_->Hide(k);
}

void TableVideoPanes::CloseZoom(int k) {
    if (zooms_ != nullptr) zooms_->Close(k);
}

}  // namespace qintar
