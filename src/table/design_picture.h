// The pictures of the table window's own design that are not numbered
// resources (table background, frame strips and bars, seat and video frames),
// as pixmaps; a missing one gives a null pixmap.
#pragma once

#include "services/picture_resources.h"

#include <QPixmap>
#include <QPixmapCache>

namespace qintar {

// Each picture is read once while it is in use: the pixmaps share its pixels (the four video frames, the pane bars,
// the hand cursors).
inline QPixmap DesignPixmap(const QString& name) {
    const QString key = QStringLiteral("design:") + name;
    QPixmap picture;
    if (QPixmapCache::find(key, &picture)) return picture;
    picture = QPixmap::fromImage(DesignPicture(name));
    if (!picture.isNull()) QPixmapCache::insert(key, picture);
    return picture;
}

}  // namespace qintar
