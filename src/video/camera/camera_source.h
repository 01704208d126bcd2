// Where the own camera's pictures come from: the test pattern, or a real
// camera through V4L2, chosen at run time. QINTAR_CAMERA picks the source:
// "pattern" the test pattern, "none" no camera, a device path that device;
// unset, the first capture device /dev/video0..9 that exists, else none.
#pragma once

#include <QImage>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace qintar {

inline constexpr int kCameraFramesPerSecond = 10;

class CameraSource {
public:
    using FrameSink = std::function<void(const QImage&)>;
    virtual ~CameraSource() = default;
    // False when the camera cannot run (no device, or in use).
    virtual bool Start(FrameSink sink) = 0;
    virtual void Stop() = 0;
};

// The moving test pattern, at 10 frames a second; it names the account.
class TestPatternCamera final : public CameraSource {
public:
    explicit TestPatternCamera(QString account, int framesPerSecond = kCameraFramesPerSecond);
    bool Start(FrameSink sink) override;
    void Stop() override;
    int FramesMade() const { return frames_; }

private:
    QString account_;
    QTimer timer_;
    FrameSink sink_;
    int frames_ = 0;
};

// A V4L2 capture device read through libv4l2, which converts the device's
// format to RGB24.
class V4l2Camera final : public CameraSource {
public:
    explicit V4l2Camera(QString device);
    ~V4l2Camera() override;
    bool Start(FrameSink sink) override;
    void Stop() override;

private:
    void ReadFrame();

    QString device_;
    int fd_ = -1;
    int width_ = 0, height_ = 0, bytesPerLine_ = 0;
    std::vector<unsigned char> buffer_;
    std::unique_ptr<QSocketNotifier> notifier_;
    FrameSink sink_;
};

struct CameraChoice {
    enum class Kind { Pattern, Device, None } Source = Kind::None;
    QString Device;
};

// The choice by QINTAR_CAMERA (value given), looking for devices when unset.
CameraChoice ChooseCamera(const QString& setting, bool settingGiven);
CameraChoice ChooseCameraFromEnvironment();
std::unique_ptr<CameraSource> MakeCamera(const CameraChoice& choice, const QString& account);

}  // namespace qintar
