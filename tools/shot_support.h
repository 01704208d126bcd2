// What the screenshot tools share: the table's picture with the windows that
// stand over it, and writing a picture with a line saying so.
#pragma once

#include "platform/desktop/window_effects.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <cstdio>
#include <vector>

namespace qintar::shots {

// The table window's picture with every shown top-level window drawn where it
// stands, with its opacity and its shape.
inline QImage Composite(QWidget& table, const std::vector<QWidget*>& windows) {
    QImage image = table.grab().toImage();
    QPainter p(&image);
    for (QWidget* w : windows) {
        if (w == nullptr || !w->isVisible()) continue;
        const QPoint at = w->pos() - table.pos();
        p.save();
        p.setOpacity(WindowAlpha(w));
        const QRegion shape = WindowShape(w);
        if (!shape.isEmpty()) p.setClipRegion(shape.translated(at));
        p.drawPixmap(at, w->grab());
        p.restore();
    }
    return image;
}

inline bool Save(const QImage& image, const QString& path) {
    const bool ok = image.save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

}  // namespace qintar::shots
