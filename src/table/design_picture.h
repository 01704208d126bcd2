// The pictures of the table window's own design that are not numbered
// resources (table background, frame strips and bars, seat and video frames),
// as pixmaps; a missing one gives a null pixmap.
#pragma once

#include "services/picture_resources.h"

#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QPixmapCache>

#include <utility>

namespace qintar {

// A design picture decoded in the form its pixmap keeps; any thread. An opaque picture keeps three bytes a pixel,
// not four: the table background and the bars are most of the pixels a table holds, and they are drawn again only
// where something over them changes.
inline QImage DesignPictureForPixmap(const QString& name) {
    QImage image = DesignPicture(name);
    if (!image.isNull())
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB888);
    return image;
}

inline QString DesignPixmapKey(const QString& name) { return QStringLiteral("design:") + name; }

// Keeps a picture DesignPictureForPixmap decoded as the pixmap DesignPixmap gives for its name; the window thread.
inline QPixmap KeepDesignPixmap(const QString& name, QImage image) {
    const QPixmap picture = QPixmap::fromImage(std::move(image), Qt::NoFormatConversion);
    if (!picture.isNull()) QPixmapCache::insert(DesignPixmapKey(name), picture);
    return picture;
}

// Each picture is read once while it is in use: the pixmaps share its pixels (the four video frames, the pane bars,
// the hand cursors).
inline QPixmap DesignPixmap(const QString& name) {
    QPixmap picture;
    if (QPixmapCache::find(DesignPixmapKey(name), &picture)) return picture;
    return KeepDesignPixmap(name, DesignPictureForPixmap(name));
}

// The hand of the design's cursor over the table's buttons; the system's pointing hand where the picture is missing.
inline QCursor DesignHandCursor() {
    const QPixmap hand = DesignPixmap(QStringLiteral("cursor_hand"));
    return hand.isNull() ? QCursor(Qt::PointingHandCursor) : QCursor(hand, 10, 2);
}

}  // namespace qintar
