/*
 * Lays out the probe window: own display and four seat panes in one row, all hidden.
 */
#include "video_peer/probe_panes.h"

namespace qintar {

ProbePanes::ProbePanes(QWidget* parent) : QWidget(parent) {
    resize(5 * 124 + 4, 103);
    own_ = new VideoDisplay(this);
    own_->setGeometry(4, 4, 116, 95);
    own_->hide();
    for (int k = 1; k <= 4; ++k) {
        panes_[k] = new VideoDisplay(this);
        // Each pane steps 124 pixels right; panes_[0] stays null.
        panes_[k]->setGeometry(4 + 124 * k, 4, 116, 95);
        panes_[k]->hide();
    }
}

}  // namespace qintar
