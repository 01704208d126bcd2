#include "services/picture_resources.h"

#include <QFile>

namespace qintar {

QByteArray ResourceBytes(int resId) {
    QFile f(QStringLiteral(":/pictures/%1.gif").arg(resId));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

QImage ResourceImage(int resId) {
    const QByteArray bytes = ResourceBytes(resId);
    QImage image;
    if (!bytes.isEmpty()) image.loadFromData(bytes);
    return image;
}

QImage DesignPicture(const QString& name) { return QImage(QStringLiteral(":/design/%1.png").arg(name)); }

bool SaveResToFile(int resId, const QString& kind, const QString& path) {
    if (kind != QLatin1String("GIF")) return false;
    const QByteArray bytes = ResourceBytes(resId);
    if (bytes.isEmpty()) return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) return false;  // written over from the start, not truncated
    return f.write(bytes) == bytes.size();
}

}  // namespace qintar
