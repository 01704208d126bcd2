// Our frames: one JPEG picture each. A frame is bounded in bytes and in
// picture size before it is decoded, and only JPEG is read.
#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>
#include <string>

namespace qintar {

inline constexpr int kFrameJpegQuality = 60;
inline constexpr int kMaxFrameWidth = 640;
inline constexpr int kMaxFrameHeight = 480;

// The picture, scaled to the camera's size, as a frame.
QByteArray EncodeFrame(const QImage& picture);

// The frame's picture; nothing when it is empty, too long, too large, or not a
// JPEG. The decoder's own complaints are not printed: frames that fail are
// counted, and the count goes to standard error at most once a minute.
std::optional<QImage> DecodeFrame(const QByteArray& frame);

// The count of frames that did not decode, told at most once a period.
class UndecodableFrames {
public:
    static constexpr double kReportEverySeconds = 60;
    // One more frame failed at `now` (seconds); the line to write now, if it is time for one.
    std::optional<std::string> Count(double now);
    long Total() const { return total_; }

private:
    long total_ = 0;
    long sinceReport_ = 0;
    double lastReport_ = 0;
    bool reported_ = false;
};

// The stream header: "QVJ1", then width and height, 16 bits each, big-endian.
QByteArray FrameFormatHeader();

}  // namespace qintar
