// Our frames: one JPEG picture each. A frame is bounded in bytes and in
// picture size before it is decoded, and only JPEG is read.
#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

namespace qintar {

inline constexpr int kFrameJpegQuality = 60;
inline constexpr int kMaxFrameWidth = 640;
inline constexpr int kMaxFrameHeight = 480;

// The picture, scaled to the camera's size, as a frame.
QByteArray EncodeFrame(const QImage& picture);

// The frame's picture; nothing when it is empty, too long, too large, or not a JPEG.
std::optional<QImage> DecodeFrame(const QByteArray& frame);

// The stream header: "QVJ1", then width and height, 16 bits each, big-endian.
QByteArray FrameFormatHeader();

}  // namespace qintar
