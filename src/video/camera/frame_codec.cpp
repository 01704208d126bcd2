#include "video/camera/frame_codec.h"

#include "video/camera/test_pattern.h"
#include "video/library/relay_wire.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>

namespace qintar {

QByteArray EncodeFrame(const QImage& picture) {
    const QSize size(kCameraWidth, kCameraHeight);
    const QImage scaled =
        picture.size() == size ? picture : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kFrameJpegQuality);
    if (!writer.write(scaled)) return {};
    return bytes;
}

std::optional<QImage> DecodeFrame(const QByteArray& frame) {
    if (frame.isEmpty() || frame.size() > kMaxFrameBytes) return std::nullopt;
    QByteArray data = frame;  // shares the bytes
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxFrameWidth || size.height() > kMaxFrameHeight) return std::nullopt;
    QImage image;
    if (!reader.read(&image) || image.isNull()) return std::nullopt;
    return image;
}

QByteArray FrameFormatHeader() {
    QByteArray header("QVJ1");
    char size[4];
    qToBigEndian<quint16>(kCameraWidth, size);
    qToBigEndian<quint16>(kCameraHeight, size + 2);
    header.append(size, 4);
    return header;
}

}  // namespace qintar
