// What the borderless result windows `Hero` and `Score` share: the pair of
// close pictures in the top right corner and the design's background picture.
#pragma once

#include "table/design_picture.h"
#include "table/image_control.h"
#include "table/window_style.h"

#include <QPainter>
#include <QString>
#include <QWidget>

#include <array>

namespace qintar {

// The close pictures `Image1`(0) and `Image1`(1), 255 twips square, 120 twips
// from the top, at `leftTwips` and 240 twips to its right; a click on either
// hides the window. The second is the first one's hover look: the first, with
// the design's close button, stands where the second would, the second hidden.
inline std::array<ImageControl*, 2> MakeClosePictures(QWidget* window, int leftTwips) {
    std::array<ImageControl*, 2> pictures{};
    for (int i = 0; i < 2; ++i) {
        pictures[i] = new ImageControl(window);
        pictures[i]->SetStretch(true);
        pictures[i]->setGeometry(TwipsRect(leftTwips + 240 * i, 120, 255, 255));
        pictures[i]->setCursor(Qt::PointingHandCursor);
        QObject::connect(pictures[i], &ImageControl::Clicked, window, &QWidget::hide);
    }
    pictures[0]->SetPicture(DesignPixmap(QStringLiteral("close_button")));
    pictures[1]->hide();
    pictures[0]->move(pictures[1]->pos());
    return pictures;
}

// The design picture `name` over the whole window; without it, a dark brown fill.
inline void PaintDesignBackground(QWidget* window, const QString& name) {
    QPainter painter(window);
    const QPixmap background = DesignPixmap(name);
    if (!background.isNull())
        painter.drawPixmap(window->rect(), background);
    else
        painter.fillRect(window->rect(), QColor(64, 24, 16));
}

}  // namespace qintar
