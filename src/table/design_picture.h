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

// Where DesignPixmap takes a design picture another thread has decoded ahead (start-up's PictureReadAhead): the
// picture by name, or a null image where the caller is to decode it itself. The window thread's alone.
class DesignPictureSupply {
public:
    virtual QImage Take(const QString& name) = 0;

    // The supply DesignPixmap asks; none by default.
    static DesignPictureSupply*& Current() {
        static DesignPictureSupply* current = nullptr;
        return current;
    }

protected:
    ~DesignPictureSupply() = default;
};

inline QString DesignPixmapKey(const QString& name) { return QStringLiteral("design:") + name; }

// Keeps a picture DesignPictureForPixmap decoded as the pixmap DesignPixmap gives for its name; the window thread.
inline QPixmap KeepDesignPixmap(const QString& name, QImage image) {
    const QPixmap picture = QPixmap::fromImage(std::move(image), Qt::NoFormatConversion);
    if (!picture.isNull()) QPixmapCache::insert(DesignPixmapKey(name), picture);
    return picture;
}

// Each picture is read once while it is in use: the pixmaps share its pixels (the four video frames, the pane bars,
// the hand cursors). At start-up a picture read ahead on another thread is taken from there (PictureReadAhead).
inline QPixmap DesignPixmap(const QString& name) {
    QPixmap picture;
    if (QPixmapCache::find(DesignPixmapKey(name), &picture)) return picture;
    DesignPictureSupply* supply = DesignPictureSupply::Current();
    QImage ahead = supply != nullptr ? supply->Take(name) : QImage();
    return KeepDesignPixmap(name, ahead.isNull() ? DesignPictureForPixmap(name) : std::move(ahead));
}

// The hand of the design's cursor over the table's buttons; the system's pointing hand where the picture is missing.
inline QCursor DesignHandCursor() {
    const QPixmap hand = DesignPixmap(QStringLiteral("cursor_hand"));
    return hand.isNull() ? QCursor(Qt::PointingHandCursor) : QCursor(hand, 10, 2);
}

}  // namespace qintar
