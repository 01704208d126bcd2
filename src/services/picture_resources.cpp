#include "services/picture_resources.h"

#include <QBuffer>
#include <QCache>
#include <QFile>
#include <QImageReader>

#include <condition_variable>
#include <mutex>
#include <set>

namespace qintar {

namespace {

// The format the bytes are in, from their first bytes; null when they are none of the three.
const char* FormatOf(const QByteArray& bytes) {
    if (bytes.startsWith("GIF8")) return "GIF";
    if (bytes.startsWith("\xFF\xD8\xFF")) return "JPEG";
    if (bytes.startsWith("\x89PNG\r\n\x1A\n")) return "PNG";
    return nullptr;
}

// Reads a picture in the named format only. A reader left to guess loads every image plug-in there is to ask each
// whether it knows the data, even when it is given a format.
QImage ReadPicture(QIODevice* device, const char* format) {
    QImageReader reader(device, format);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// Decoded resources by id: a seat's portrait or a window's picture is drawn again and again, and decoding it each
// time costs the reader's set-up and the garbage of the discarded pixels. Bounded by their pixels' bytes (a table
// uses far fewer than this); the least recently used go first. A picture one thread is decoding is waited for by
// another that asks for it (start-up's read-ahead and the window thread), not decoded twice.
struct DecodedCache {
    std::mutex lock;
    std::condition_variable decoded;
    std::set<int> decoding;
    QCache<int, QImage> images{2 * 1024 * 1024};
};

DecodedCache& Decoded() {
    static DecodedCache cache;
    return cache;
}

}  // namespace

QByteArray ResourceBytes(int resId) {
    QFile f(QStringLiteral(":/pictures/%1.gif").arg(resId));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

namespace {

QImage DecodeResource(int resId) {
    const QByteArray bytes = ResourceBytes(resId);
    const char* format = FormatOf(bytes);
    if (format == nullptr) return {};
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return {};
    QImage image = ReadPicture(&buffer, format);
    // In the form the screen's pixmaps take, so that a pixmap made from it shares its pixels with the cache.
    if (!image.isNull())
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return image;
}

}  // namespace

QImage ResourceImage(int resId) {
    DecodedCache& cache = Decoded();
    {
        std::unique_lock<std::mutex> held(cache.lock);
        cache.decoded.wait(held, [&] { return cache.decoding.count(resId) == 0; });
        if (const QImage* known = cache.images.object(resId)) return *known;
        cache.decoding.insert(resId);
    }
    const QImage image = DecodeResource(resId);
    {
        const std::lock_guard<std::mutex> guard(cache.lock);
        if (!image.isNull()) cache.images.insert(resId, new QImage(image), image.sizeInBytes());
        cache.decoding.erase(resId);
    }
    cache.decoded.notify_all();
    return image;
}

QImage DesignPicture(const QString& name) {
    QFile file(QStringLiteral(":/design/%1.png").arg(name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return ReadPicture(&file, "PNG");
}

bool SaveResToFile(int resId, const QString& kind, const QString& path) {
    if (kind != QLatin1String("GIF")) return false;
    const QByteArray bytes = ResourceBytes(resId);
    if (bytes.isEmpty()) return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) return false;  // written over from the start, not truncated
    return f.write(bytes) == bytes.size();
}

}  // namespace qintar
