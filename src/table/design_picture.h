// The pictures of the table window's own design that are not numbered
// resources (table background, frame strips and bars, seat and video frames),
// as pixmaps; a missing one gives a null pixmap.
#pragma once

#include "services/picture_resources.h"

#include <QPixmap>
#include <QPixmapCache>

namespace qintar {

// Each picture is read once while it is in use: the pixmaps share its pixels (the four video frames, the pane bars,
// the hand cursors). An opaque picture keeps three bytes a pixel, not four: the table background and the bars are
// most of the pixels a table holds, and they are drawn again only where something over them changes.
inline QPixmap DesignPixmap(const QString& name) {
    const QString key = QStringLiteral("design:") + name;
    QPixmap picture;
    if (QPixmapCache::find(key, &picture)) return picture;
    const QImage image = DesignPicture(name);
    picture = image.hasAlphaChannel()
                  ? QPixmap::fromImage(image)
                  : QPixmap::fromImage(image.convertToFormat(QImage::Format_RGB888), Qt::NoFormatConversion);
    if (!picture.isNull()) QPixmapCache::insert(key, picture);
    return picture;
}

}  // namespace qintar
