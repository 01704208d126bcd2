/*
 * Saves a decoded video frame as a BMP in the photo folder. SavePhoto decodes first, then checks
 * the folder with EnsureOwnFolder, then tries names in turn (base.bmp, base-2.bmp, and so on).
 * Each file is created with NewOnly, so an existing file is never opened, and a failed write
 * removes the file.
 */
#include "video/album/photo_album.h"

#include "services/own_folder.h"
#include "video/camera/frame_codec.h"

#include <QDir>
#include <QFile>
#include <QImageWriter>

namespace qintar {

namespace {
constexpr int kMaxNameTries = 1000;
}  // namespace

QString PhotoFolderPath() { return DataFolderPath() + QStringLiteral("/photo"); }

bool EnsurePhotoFolder(const QString& folder) {
    QString reason;
    if (EnsureOwnFolder(folder, 2, &reason)) return true;
    qWarning("photo folder refused: %s", qUtf8Printable(reason));
    return false;
}

QString PhotoBaseName(const QDateTime& when) {
    const QDate d = when.date();
    const QTime t = when.time();
    // Without padding, different times can give the same base: 2010-1-11 and 2010-11-1 both start
    // "2010111". The numbered names in SavePhoto keep such photos apart.
    return QStringLiteral("%1%2%3%4%5%6")
        .arg(d.year())
        .arg(d.month())
        .arg(d.day())
        .arg(t.hour())
        .arg(t.minute())
        .arg(t.second());
}

std::optional<QString> SavePhoto(const QString& folder, const QByteArray& frame, const QDateTime& when) {
    const std::optional<QImage> picture = DecodeFrame(frame);
    if (!picture || picture->isNull()) return std::nullopt;
    if (!EnsurePhotoFolder(folder)) return std::nullopt;
    const QString base = folder + QLatin1Char('/') + PhotoBaseName(when);
    for (int n = 1; n <= kMaxNameTries; ++n) {
        const QString path = n == 1 ? base + QStringLiteral(".bmp") : QStringLiteral("%1-%2.bmp").arg(base).arg(n);
        QFile file(path);
        // NewOnly fails on an existing name; exists() tells a taken name apart from any other
        // failure, which ends the save.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (file.exists()) continue;  // taken: try the next name
            return std::nullopt;
        }
        QImageWriter writer(&file, "bmp");
        const bool written = writer.write(*picture) && file.flush();
        file.close();
        // The error is checked after close, so a failure while closing also counts.
        if (written && file.error() == QFileDevice::NoError) return path;
        file.remove();
        return std::nullopt;
    }
    // Reached only when all 1000 names are taken; nothing is written.
    return std::nullopt;
}

}  // namespace qintar
