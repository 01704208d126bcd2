/*
 * Turns camera pictures into JPEG frames and back. EncodeFrame scales to the camera size and
 * writes JPEG. DecodeFrame installs, once, a logging filter that silences the JPEG reader's
 * warnings, then lets ReadFrame check the byte count and header size before decoding. Each failure
 * is counted by UndecodableFrames, which writes to standard error at most once per
 * kReportEverySeconds. FrameFormatHeader gives a fixed four-byte tag followed by width and height.
 */
#include "video/camera/frame_codec.h"

#include "video/camera/test_pattern.h"
#include "video/library/relay_wire.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QLoggingCategory>
#include <QtEndian>

#include <chrono>
#include <iostream>
#include <mutex>

namespace qintar {

namespace {

// The JPEG reader writes a line for every damaged picture: a hostile peer
// would fill standard error with them. Its warnings are off; ours count.
QLoggingCategory::CategoryFilter previousFilter = nullptr;

void QuietJpegReader(QLoggingCategory* category) {
    // Calls the filter that was installed earlier, so settings for other categories are kept.
    if (previousFilter != nullptr) previousFilter(category);
    if (qstrcmp(category->categoryName(), "qt.gui.imageio.jpeg") == 0) category->setEnabled(QtWarningMsg, false);
}

std::optional<QImage> ReadFrame(const QByteArray& frame);

void FrameFailed() {
    static UndecodableFrames failures;
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (const auto line = failures.Count(now)) std::cerr << *line << std::endl;
}

}  // namespace

std::optional<std::string> UndecodableFrames::Count(double now) {
    ++total_;
    ++sinceReport_;
    // The first failure is always reported; later ones are only counted until kReportEverySeconds
    // has passed. A line written then gives the count since the last report, the current failure
    // included, e.g. "3 video frames could not be decoded since the last report".
    if (reported_ && now - lastReport_ < kReportEverySeconds) return std::nullopt;
    std::string line = "qintar: " + std::to_string(sinceReport_) + " video frame" + (sinceReport_ == 1 ? "" : "s") +
                       " could not be decoded" + (reported_ ? " since the last report" : "");
    reported_ = true;
    lastReport_ = now;
    sinceReport_ = 0;
    return line;
}

QByteArray EncodeFrame(const QImage& picture) {
    const QSize size(kCameraWidth, kCameraHeight);
    const QImage scaled =
        picture.size() == size ? picture : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kFrameJpegQuality);
    // A failed write gives an empty array.
    if (!writer.write(scaled)) return {};
    return bytes;
}

std::optional<QImage> DecodeFrame(const QByteArray& frame) {
    static std::once_flag quiet;
    // The filter is installed when the first frame is decoded, not when the program starts.
    std::call_once(quiet, [] { previousFilter = QLoggingCategory::installFilter(QuietJpegReader); });
    std::optional<QImage> picture = ReadFrame(frame);
    if (!picture) FrameFailed();
    return picture;
}

namespace {

std::optional<QImage> ReadFrame(const QByteArray& frame) {
    // Empty or oversized input is turned down before any reader is made.
    if (frame.isEmpty() || frame.size() > kMaxFrameBytes) return std::nullopt;
    QByteArray data = frame;  // shares the bytes
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    // With format detection off, only JPEG is ever read.
    reader.setAutoDetectImageFormat(false);
    // size() reads only the header, so oversized dimensions are turned down before any pixels are
    // decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxFrameWidth || size.height() > kMaxFrameHeight) return std::nullopt;
    QImage image;
    if (!reader.read(&image) || image.isNull()) return std::nullopt;
    return image;
}

}  // namespace

QByteArray FrameFormatHeader() {
    QByteArray header("QVJ1");
    char size[4];
    // Each dimension is written as two big-endian bytes after the tag, making 8 bytes in all.
    qToBigEndian<quint16>(kCameraWidth, size);
    qToBigEndian<quint16>(kCameraHeight, size + 2);
    header.append(size, 4);
    return header;
}

}  // namespace qintar
