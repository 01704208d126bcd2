// The embedded pictures by numeric id (type "GIF"; ids 870-875 hold JPEG data).
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace qintar {

// The resource's bytes; empty when there is no picture with that id.
QByteArray ResourceBytes(int resId);

// The resource decoded as a still picture (first frame); null when missing or unreadable.
QImage ResourceImage(int resId);

// A design picture of the windows by its stable name (resources/design/<name>.png),
// e.g. "table_bg"; null when there is none.
QImage DesignPicture(const QString& name);

// Writes the resource's bytes over the start of `path` (not shortened); false on any failure.
bool SaveResToFile(int resId, const QString& kind, const QString& path);

}  // namespace qintar
