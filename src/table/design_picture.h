// The pictures of the table window's own design that are not numbered
// resources (table background, frame strips and bars, seat and video frames),
// as pixmaps; a missing one gives a null pixmap.
#pragma once

#include "services/picture_resources.h"

#include <QPixmap>

namespace qintar {

inline QPixmap DesignPixmap(const QString& name) { return QPixmap::fromImage(DesignPicture(name)); }

}  // namespace qintar
