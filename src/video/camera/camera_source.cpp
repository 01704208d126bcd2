/*
 * Provides the two camera sources and the choice between them. TestPatternCamera hands a new
 * pattern image to the sink on each timer tick. V4l2Camera loads libv4l2 on first start and opens
 * the device without blocking. It asks for 320×240 RGB24 and, each time the device is readable,
 * reads a whole frame into buffer_ and passes a copy to the sink. ChooseCamera turns the
 * QINTAR_CAMERA setting, or the first /dev/video node found, into a CameraChoice, and MakeCamera
 * builds the matching source or returns null.
 */
#include "video/camera/camera_source.h"

#include "video/camera/test_pattern.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <fcntl.h>
#include <libv4l2.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstring>
#include <type_traits>

namespace qintar {

TestPatternCamera::TestPatternCamera(QString account, int framesPerSecond) : account_(std::move(account)) {
    // 10 frames a second gives a 100 ms interval; the max keeps 0 or a negative rate from dividing
    // by zero.
    timer_.setInterval(1000 / std::max(1, framesPerSecond));
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        ++frames_;
        // The count goes up before the sink is called, so the first image carries frame 1.
        if (sink_) sink_(TestPatternImage(account_, frames_));
    });
}

bool TestPatternCamera::Start(FrameSink sink) {
    // Start replaces any earlier sink and cannot fail.
    sink_ = std::move(sink);
    timer_.start();
    return true;
}

void TestPatternCamera::Stop() {
    timer_.stop();
    sink_ = nullptr;
}

// ---------------------------------------------------------------------------------------------------------------

namespace {

// libv4l2 is loaded when a device camera first starts, not with the program: most tables have no camera, and the
// library and its converter would only add to the start.
struct V4l2Library {
    // tried makes dlopen run only once; a failed load is not retried.
    bool tried = false;
    decltype(&v4l2_open) Open = nullptr;
    decltype(&v4l2_close) Close = nullptr;
    decltype(&v4l2_ioctl) Ioctl = nullptr;
    decltype(&v4l2_read) Read = nullptr;
};

// The library's functions, from the system's library path only; null functions when it or one of them is missing.
const V4l2Library& V4l2() {
    static V4l2Library lib;
    if (lib.tried) return lib;
    lib.tried = true;
    void* handle = dlopen("libv4l2.so.0", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return lib;
    // Binding into a local copy means lib gets all four functions or none.
    V4l2Library found;
    auto bind = [&](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(handle, name));
        return fn != nullptr;
    };
    // The library stays loaded either way.
    if (bind(found.Open, "v4l2_open") && bind(found.Close, "v4l2_close") && bind(found.Ioctl, "v4l2_ioctl") &&
        bind(found.Read, "v4l2_read")) {
        lib.Open = found.Open;
        lib.Close = found.Close;
        lib.Ioctl = found.Ioctl;
        lib.Read = found.Read;
    }
    return lib;
}

int Ioctl(int fd, unsigned long request, void* arg) {
    int r;
    // A call broken by a signal is retried. This is only reached after Start saw a non-null Open,
    // which means all four functions were bound.
    do r = V4l2().Ioctl(fd, request, arg);
    while (r == -1 && errno == EINTR);
    return r;
}

}  // namespace

V4l2Camera::V4l2Camera(QString device) : device_(std::move(device)) {}

V4l2Camera::~V4l2Camera() { Stop(); }

bool V4l2Camera::Start(FrameSink sink) {
    // Stopping first closes any device from an earlier start.
    Stop();
    if (V4l2().Open == nullptr) return false;
    // Opened non-blocking so that ReadFrame returns at once when no frame is ready.
    fd_ = V4l2().Open(QFile::encodeName(device_).constData(), O_RDWR | O_NONBLOCK);
    if (fd_ < 0) return false;
    v4l2_capability cap{};
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.width = 320;
    format.fmt.pix.height = 240;
    format.fmt.pix.pixelformat = V4L2_PIX_FMT_RGB24;
    format.fmt.pix.field = V4L2_FIELD_ANY;
    // A device in use refuses the format (EBUSY).
    if (Ioctl(fd_, VIDIOC_QUERYCAP, &cap) < 0 || !(cap.capabilities & V4L2_CAP_VIDEO_CAPTURE) ||
        Ioctl(fd_, VIDIOC_S_FMT, &format) < 0 || format.fmt.pix.pixelformat != V4L2_PIX_FMT_RGB24) {
        Stop();
        return false;
    }
    v4l2_streamparm parm{};
    parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    parm.parm.capture.timeperframe = {1, kCameraFramesPerSecond};
    Ioctl(fd_, VIDIOC_S_PARM, &parm);  // a wish; not every device takes it

    width_ = static_cast<int>(format.fmt.pix.width);
    height_ = static_cast<int>(format.fmt.pix.height);
    // A zero or too-small line length from the driver falls back to 3 bytes a pixel: 320 wide
    // gives 960.
    bytesPerLine_ = std::max<int>(static_cast<int>(format.fmt.pix.bytesperline), 3 * width_);
    // Together with bytesPerLine_, these bounds limit the size of the buffer allocated below.
    if (width_ <= 0 || height_ <= 0 || width_ > 4096 || height_ > 4096) {
        Stop();
        return false;
    }
    // At 960 bytes a line and 240 lines, one frame is 230400 bytes.
    buffer_.assign(static_cast<std::size_t>(bytesPerLine_) * height_, 0);
    sink_ = std::move(sink);
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { ReadFrame(); });
    // The first read starts the stream.
    ReadFrame();
    return true;
}

void V4l2Camera::ReadFrame() {
    if (fd_ < 0) return;
    const ssize_t n = V4l2().Read(fd_, buffer_.data(), buffer_.size());
    // A short read, including -1 when nothing is ready yet, is dropped without calling the sink.
    if (n < static_cast<ssize_t>(buffer_.size())) return;  // not yet, or a short frame
    QImage image(buffer_.data(), width_, height_, bytesPerLine_, QImage::Format_RGB888);
    // The image wraps buffer_, which the next read overwrites, so the sink gets a copy.
    if (sink_) sink_(image.copy());
}

void V4l2Camera::Stop() {
    // The notifier goes before the descriptor is closed, so it never watches a closed descriptor.
    notifier_.reset();
    if (fd_ >= 0) V4l2().Close(fd_);  // open only through the library
    fd_ = -1;
    sink_ = nullptr;
}

// ---------------------------------------------------------------------------------------------------------------

CameraChoice ChooseCamera(const QString& setting, bool settingGiven) {
    CameraChoice choice;
    if (settingGiven) {
        // When the setting is given, only "pattern" or an absolute path choose a source; an empty
        // value, "none" or anything else gives None.
        if (setting == QLatin1String("pattern")) {
            choice.Source = CameraChoice::Kind::Pattern;
        } else if (setting.startsWith(QLatin1Char('/'))) {
            choice.Source = CameraChoice::Kind::Device;
            choice.Device = setting;
        }
        return choice;  // "none", or anything else: no camera
    }
    // Takes the first existing node from /dev/video0 to /dev/video9.
    for (int i = 0; i < 10; ++i) {
        const QString path = QStringLiteral("/dev/video%1").arg(i);
        if (QFileInfo::exists(path)) {
            choice.Source = CameraChoice::Kind::Device;
            choice.Device = path;
            break;
        }
    }
    return choice;
}

CameraChoice ChooseCameraFromEnvironment() {
    // Checking whether the variable is set separately keeps a set-but-empty value, which means no
    // camera, apart from an unset one, which scans for devices.
    const bool given = qEnvironmentVariableIsSet("QINTAR_CAMERA");
    return ChooseCamera(qEnvironmentVariable("QINTAR_CAMERA"), given);
}

std::unique_ptr<CameraSource> MakeCamera(const CameraChoice& choice, const QString& account) {
    switch (choice.Source) {
    case CameraChoice::Kind::Pattern: return std::make_unique<TestPatternCamera>(account);
    case CameraChoice::Kind::Device: return std::make_unique<V4l2Camera>(choice.Device);
    case CameraChoice::Kind::None: break;
    }
    return nullptr;
}

}  // namespace qintar
