/*
 * Adapts a PeerSocket and a CameraSource to VideoLibrary. The socket's status, slot and frame
 * callbacks are forwarded to events_, and send calls become relay Data messages of a given kind.
 * The capture path runs InitCapture, which makes the camera, then StartCapture, after which each
 * picture goes through Captured to the preview and, encoded as a JPEG frame, to FrameCaptured.
 * events_ is checked on every use, so the events may be left unset.
 */
#include "video/library/qt_video_library.h"

#include "video/camera/frame_codec.h"

#include <QtEndian>

namespace qintar {

QtVideoLibrary::QtVideoLibrary(CameraChoice camera) : choice_(std::move(camera)) {
    socket_.OnStatus = [this](std::int16_t status) {
        if (events_ != nullptr) events_->PeerServerStatus(status);
    };
    socket_.OnSlotState = [this](std::int16_t slot, std::int16_t state) {
        if (events_ != nullptr) events_->SlotStateChanged(slot, state);
    };
    socket_.OnData = [this](std::int16_t slot, DataKind kind, const QByteArray& bytes) {
        // The peer's header and setting describe its JPEG frames; nothing to keep.
        if (kind == DataKind::Frame && events_ != nullptr) events_->FrameReceived(slot, bytes);
    };
}

QtVideoLibrary::~QtVideoLibrary() {
    // Cleared first, so stopping the camera reports nothing to an owner that is going away.
    events_ = nullptr;
    CloseCapture();
}

void QtVideoLibrary::SendHeader(std::int16_t slot, const QByteArray& header) {
    socket_.Send(slot, DataKind::Header, header);
}

void QtVideoLibrary::SendSetting(std::int16_t slot, std::int16_t value) {
    char bytes[2];
    // Two bytes, big-endian: 300 goes out as 0x01 0x2C.
    qToBigEndian<qint16>(value, bytes);
    socket_.Send(slot, DataKind::Setting, QByteArray(bytes, 2));
}

void QtVideoLibrary::SendFrame(std::int16_t slot, const VideoFrame& frame) {
    socket_.Send(slot, DataKind::Frame, frame);
}

void QtVideoLibrary::InitCapture() {
    if (running_) return;  // the camera in use
    // A new camera for each call, given the logged-in account's name, which is empty before
    // PeerLogin.
    camera_ = MakeCamera(choice_, QString::fromStdString(socket_.Account()));
}

std::int16_t QtVideoLibrary::StartCapture() {
    // Results: 0 started, 1 already running or no camera made, 2 the camera failed to start.
    if (running_) return 1;  // already in use
    if (camera_ == nullptr) return 1;
    running_ = camera_->Start([this](const QImage& picture) { Captured(picture); });
    return running_ ? 0 : 2;
}

QByteArray QtVideoLibrary::FormatHeader() const { return FrameFormatHeader(); }

void QtVideoLibrary::StopCapture() {
    if (camera_ != nullptr) camera_->Stop();
    // Cleared even with no camera, so a later StartCapture can try again.
    running_ = false;
}

void QtVideoLibrary::CloseCapture() {
    StopCapture();
    // After this, StartCapture returns 1 until InitCapture makes a camera again.
    camera_.reset();
}

void QtVideoLibrary::Captured(const QImage& picture) {
    ++captured_;
    if (preview_) preview_(picture);
    const QByteArray frame = EncodeFrame(picture);
    // An empty result is skipped, but the picture still reached the preview and the count.
    if (!frame.isEmpty() && events_ != nullptr) events_->FrameCaptured(frame);
}

}  // namespace qintar
