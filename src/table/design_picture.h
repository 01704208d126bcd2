// The pictures of the table window's own design that are not numbered
// resources: the table background, the frame strips and bars, the seat and
// video frames. Each is ":/design/<name>.png"; a missing one gives a null pixmap.
#pragma once

#include <QPixmap>
#include <QString>

namespace qintar {

QPixmap DesignPicture(const QString& name);

} // namespace qintar
