#include "anigif/ani_gif.h"

#include "anigif/gif_export.h"
#include "anigif/gif_limits.h"
#include "anigif/gif_stream.h"

#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QResizeEvent>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace qintar {

// --- GifPicture and PropertyBag -----------------------------------------------------------------------------------

GifPicture GifPicture::FromBytes(const QByteArray& gif) {
    GifPicture picture;
    QImage image;
    if (gif.isEmpty() || !image.loadFromData(gif, "GIF")) return picture;
    picture.bytes_ = gif;
    picture.image_ = std::move(image);
    return picture;
}

QVariant PropertyBag::ReadProperty(const QString& name, const QVariant& defaultValue) const {
    return values_.value(name, defaultValue);
}

void PropertyBag::WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue) {
    if (defaultValue.isValid() && value == defaultValue)
        values_.remove(name);
    else
        values_.insert(name, value);
}

// --- the control -----------------------------------------------------------------------------------------------

namespace {

constexpr int kDelayedLoadMs = 20;
constexpr int kMinDelayFloor = 10;
constexpr int kMinDelayCeiling = 32700;

std::span<const std::uint8_t> AsBytes(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

bool ResizesAfterLoad(int stretch) { return stretch == 1 || stretch == 3 || stretch == 4; }

int ButtonCode(Qt::MouseButtons buttons) {
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
           (buttons & Qt::MiddleButton ? 4 : 0);
}

int ShiftCode(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

// The host's mouse pointer kinds that have a shape of their own.
std::optional<Qt::CursorShape> PointerShape(int kind) {
    switch (kind) {
    case 1: return Qt::ArrowCursor;
    case 2: return Qt::CrossCursor;
    case 3: return Qt::IBeamCursor;
    case 4: return Qt::ArrowCursor;
    case 5: return Qt::SizeAllCursor;
    case 6: return Qt::SizeBDiagCursor;
    case 7: return Qt::SizeVerCursor;
    case 8: return Qt::SizeFDiagCursor;
    case 9: return Qt::SizeHorCursor;
    case 10: return Qt::UpArrowCursor;
    case 11: return Qt::WaitCursor;
    case 12: return Qt::ForbiddenCursor;
    case 13: return Qt::BusyCursor;
    case 14: return Qt::WhatsThisCursor;
    case 15: return Qt::SizeAllCursor;
    default: return std::nullopt;
    }
}

}  // namespace

ucAniGIF::ucAniGIF(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    UseTimer(std::make_unique<QtAnimTimer>());
    UseKeepTimer(std::make_unique<QtAnimTimer>());
}

ucAniGIF::~ucAniGIF() {
    CancelRemoteRead();
    ClearGif();
    timer_.reset();
    keepTimer_.reset();
}

void ucAniGIF::UseKeepTimer(std::unique_ptr<AnimTimer> timer) {
    const bool pending = keepTimer_ && keepTimer_->IsActive();
    if (keepTimer_) keepTimer_->Stop();
    keepTimer_ = std::move(timer);
    keepTimer_->OnTimeout = [this] { TrimMemory(); };
    if (pending) keepTimer_->Start(kKeepMs);
}

std::size_t ucAniGIF::HeldBytes() const { return gif_.HeldBytes() + composer_.HeldBytes(); }

// Every block stays from animation to animation, so that a client showing different animations in turn finds its
// pages in place. kKeepMs after a load, what the animation shown then does not need is given back: the timer is not
// restarted by the loads that follow, so no block outlives the last animation that needed it by more than that.
void ucAniGIF::KeepForAWhile() {
    if (keepTimer_ && !keepTimer_->IsActive()) keepTimer_->Start(kKeepMs);
}

void ucAniGIF::TrimMemory() {
    gif_.Trim();
    composer_.Trim();
}

void ucAniGIF::UseTimer(std::unique_ptr<AnimTimer> timer) {
    SetAnimTimer(0);
    timer_ = std::move(timer);
    timer_->OnTimeout = [this] {
        if (timerMode_ == 2)
            OnDelayedLoad();
        else
            OnFrameTimer();
    };
}

// --- properties -------------------------------------------------------------------------------------------------

GifPicture ucAniGIF::AnimatedGIF() const {
    if (curFrame_ == 0) return {};
    // FrameToPicture: the frame shown, encoded anew.
    const std::vector<std::uint8_t> gif = FrameToGif(gif_, static_cast<std::size_t>(curFrame_ - 1));
    if (gif.empty()) return {};
    return GifPicture::FromBytes(QByteArray(reinterpret_cast<const char*>(gif.data()), qsizetype(gif.size())));
}

void ucAniGIF::SetAnimatedGIF(const GifPicture& picture) {
    gifBytes_ = picture.IsNull() ? QByteArray() : picture.Bytes();
    if (LoadGifData() > 0 && designMode_) {
        // In the designer the control takes the image's size, whatever Stretch is.
        const int stretch = stretch_;
        stretch_ = 4;
        Resize();
        stretch_ = stretch;
        displayScaleX_ = displayScaleY_ = 1.0f;
    }
    Refresh();
    emit PropertyChanged(QStringLiteral("AnimatedGIF"));
}

void ucAniGIF::SetEnabled(bool enabled) {
    setEnabled(enabled);
    emit PropertyChanged(QStringLiteral("Enabled"));
}

int ucAniGIF::FrameCount() const { return curFrame_ == 0 ? 0 : static_cast<int>(gif_.FrameCount()); }

int ucAniGIF::ActualWidth() const { return static_cast<int>(std::min<std::uint32_t>(imageWidth_, INT_MAX)); }

int ucAniGIF::ActualHeight() const { return static_cast<int>(std::min<std::uint32_t>(imageHeight_, INT_MAX)); }

void ucAniGIF::SetStretch(int stretch) {
    if (stretch < 0 || stretch > 4 || stretch == stretch_) return;
    const int action = action_;
    stretch_ = stretch;
    SetAction(kPause);
    Resize();
    if (action == kPlay)
        SetAction(kPlay);
    else
        Refresh();
    emit PropertyChanged(QStringLiteral("Stretch"));
}

void ucAniGIF::SetMinFrameDelay(int ms) {
    ms = std::clamp(ms, kMinDelayFloor, kMinDelayCeiling);
    if (ms == minFrameDelay_) return;
    minFrameDelay_ = ms;
    emit PropertyChanged(QStringLiteral("Delay"));
}

void ucAniGIF::SetLoops(int loops) {
    if (loops == loops_) return;
    loops_ = loops == INT_MIN ? INT_MAX : std::abs(loops);
    emit PropertyChanged(QStringLiteral("Loops"));
}

int ucAniGIF::LoopsRemaining() const {
    if (curFrame_ == 0) return -1;
    if (loops_ == 0) return 0;
    return std::max(0, loops_ - loopsDone_);
}

void ucAniGIF::SetMirrored(int mirrored) {
    if (mirrored < 0 || mirrored > 3) return;
    if (curFrame_ == 0) {
        mirrored_ = mirrored;
        emit PropertyChanged(QStringLiteral("Mirrored"));
        return;
    }
    if (mirrored == mirrored_) return;
    const int action = action_;
    SetAction(kPause);
    // Frames still waiting for the delayed load are decoded first, so that every frame takes the new style.
    FinishPendingDecoding();
    const int flips = mirrored ^ mirrored_;
    MirrorFrames(gif_, flips, 0, designMode_ ? 0 : gif_.FrameCount() - 1);
    composer_.FramesChanged();
    if (!designMode_) composer_.Mirror(flips);
    mirrored_ = mirrored;
    if (action == kPlay)
        SetAction(kPlay);
    else
        Refresh();
    emit PropertyChanged(QStringLiteral("Mirrored"));
}

void ucAniGIF::SetAction(int action) {
    if (curFrame_ == 0 || designMode_) return;
    switch (action) {
    case kStop:
        SetAnimTimer(0);
        loopsDone_ = 0;
        curFrame_ = 0;
        Refresh();
        break;
    case kPlay: SetAnimTimer(1); break;
    case kPause:
        if (action_ != kStop) {
            SetAnimTimer(0);
            action_ = kPause;
        }
        break;
    case kStep:
        SetAnimTimer(0);
        FinishPendingDecoding();
        curFrame_ = curFrame_ % static_cast<int>(gif_.FrameCount()) + 1;
        action_ = kPause;
        Refresh();
        break;
    case kRewind:
        SetAnimTimer(0);
        loopsDone_ = 0;
        curFrame_ = 1;
        Refresh();
        SetAnimTimer(1);
        break;
    default: break;
    }
}

void ucAniGIF::SetDelayAnimation(int delayAnimation) {
    if (delayAnimation < 0 || delayAnimation > 3 || delayAnimation == delayAnimation_) return;
    delayAnimation_ = delayAnimation;
    emit PropertyChanged(QStringLiteral("DelayAnimation"));
}

void ucAniGIF::SetMouseIcon(const QPixmap& icon) {
    mouseIcon_ = icon;
    if (icon.isNull()) mousePointer_ = 0;
    ApplyCursor();
    emit PropertyChanged(QStringLiteral("MouseIcon"));
}

void ucAniGIF::SetMousePointer(int pointer) {
    mousePointer_ = pointer;
    ApplyCursor();
}

void ucAniGIF::ApplyCursor() {
    if (mousePointer_ == kCustomPointer && !mouseIcon_.isNull()) {
        setCursor(QCursor(mouseIcon_));
    } else if (const auto shape = PointerShape(mousePointer_)) {
        setCursor(*shape);
    } else {
        unsetCursor();
    }
}

// --- loading ----------------------------------------------------------------------------------------------------

bool ucAniGIF::LoadedAndResized(int frames) {
    if (frames == 0) return false;
    if (ResizesAfterLoad(stretch_)) Resize();
    return true;
}

bool ucAniGIF::LoadAnimatedGIF_File(const QString& FileName) {
    QFile file(FileName);
    if (QFileInfo(FileName).isFile() && file.open(QIODevice::ReadOnly)) {
        // A file past the input limit is not read: it could not load anyway.
        gifBytes_ = file.size() > qint64(kMaxGifBytes) ? QByteArray() : file.readAll();
    }
    return LoadedAndResized(LoadGifData());
}

bool ucAniGIF::LoadAnimatedGIF_Array(std::span<const std::byte> Bytes) {
    if (Bytes.size() > kMaxGifBytes)
        gifBytes_.clear();
    else if (!Bytes.empty())
        gifBytes_ = QByteArray(reinterpret_cast<const char*>(Bytes.data()), qsizetype(Bytes.size()));
    return LoadedAndResized(LoadGifData());
}

void ucAniGIF::LoadAnimatedGIF_Remote(const QString& RemotePath) {
    if (RemotePath.isEmpty()) return;
    CancelRemoteRead();  // one read at a time, under one name
    const QUrl given(RemotePath);
    const QString scheme = given.scheme().toLower();
    const QUrl url =
        (scheme == "http" || scheme == "https" || scheme == "file") ? given : QUrl::fromLocalFile(RemotePath);
    if (network_ == nullptr) network_ = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
    QNetworkReply* reply = network_->get(request);
    remoteRead_ = reply;
    auto failed = std::make_shared<bool>(false);
    auto fail = [this, reply, failed] {
        if (*failed) return;
        *failed = true;
        if (remoteRead_ == reply) remoteRead_.clear();
        reply->abort();
        reply->deleteLater();
        emit RemoteLoadFailure();
    };
    connect(reply, &QNetworkReply::errorOccurred, this, fail);
    connect(reply, &QNetworkReply::downloadProgress, this, [fail](qint64 received, qint64) {
        if (received > qint64(kMaxGifBytes)) fail();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, failed] {
        if (*failed || remoteRead_ != reply) return;
        remoteRead_.clear();
        reply->deleteLater();
        AsyncReadComplete(reply->readAll());
    });
}

void ucAniGIF::CancelRemoteRead() {
    if (!remoteRead_) return;
    QNetworkReply* reply = remoteRead_;
    remoteRead_.clear();
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void ucAniGIF::AsyncReadComplete(const QByteArray& bytes) {
    const auto screen = ReadLogicalScreen(AsBytes(bytes));
    if (!screen) {  // 14 bytes or fewer, or no GIF signature
        emit RemoteLoadFailure();
        return;
    }
    bool cancel = false;
    QPointer<ucAniGIF> self(this);
    emit RemoteLoadComplete(float(screen->width), float(screen->height), &cancel);
    if (!self) return;
    if (!decodePending_) gifBytes_.clear();  // frames still to be decoded keep their data
    if (cancel) return;
    gifBytes_ = bytes;
    LoadedAndResized(LoadGifData());
}

void ucAniGIF::Refresh() {
    if (painting_)
        update();  // asked from a handler of reportOver, inside a paint
    else
        repaint();
}

// --- persistence ------------------------------------------------------------------------------------------------

void ucAniGIF::ReadProperties(const PropertyBag& bag) {
    gifBytes_ = bag.ReadProperty("GIF", gifBytes_).toByteArray();
    // A stored delay goes through the same bounds as a written one: below 10 ms the frame timer would spin.
    minFrameDelay_ = std::clamp(bag.ReadProperty("Delay", minFrameDelay_).toInt(), kMinDelayFloor, kMinDelayCeiling);
    stretch_ = bag.ReadProperty("Stretch", 1).toInt();
    const int delayLoad = bag.ReadProperty("DelayLoad", 1).toInt();
    delayAnimation_ = delayLoad == -1 ? 1 : delayLoad;
    mirrored_ = bag.ReadProperty("Mirror", 0).toInt() & 3;
    setEnabled(bag.ReadProperty("Enabled", true).toBool());
    mouseIcon_ = bag.ReadProperty("MouseIcon", QPixmap()).value<QPixmap>();
    mousePointer_ = bag.ReadProperty("MousePointer", 0).toInt();
    ApplyCursor();
    if (LoadGifData() > 0) {
        const int loops = bag.ReadProperty("Loops", loops_).toInt();
        loops_ = loops == INT_MIN ? INT_MAX : std::abs(loops);
    }
}

void ucAniGIF::WriteProperties(PropertyBag& bag) const {
    bag.WriteProperty("GIF", gifBytes_);
    bag.WriteProperty("Delay", minFrameDelay_, 50);
    bag.WriteProperty("Stretch", stretch_, 1);
    bag.WriteProperty("Loops", loops_, 0);
    bag.WriteProperty("DelayLoad", delayAnimation_, 1);
    bag.WriteProperty("Mirror", mirrored_ & 3, 0);
    if (!mouseIcon_.isNull()) bag.WriteProperty("MouseIcon", mouseIcon_);
    bag.WriteProperty("MousePointer", mousePointer_, 0);
    bag.WriteProperty("Enabled", isEnabled(), true);
}

// --- the stream reader's entry and the decoding passes ----------------------------------------------------------

int ucAniGIF::LoadGifData() {
    ClearGif();
    imageWidth_ = imageHeight_ = 0;
    loops_ = 0;
    displayScaleX_ = displayScaleY_ = 0;
    loopsDone_ = 0;
    int count = 0;
    if (!gifBytes_.isEmpty()) {
        loadDelayAnimation_ = delayAnimation_;
        const LoadMode mode = designMode_                ? LoadMode::Design
                              : loadDelayAnimation_ != 0 ? LoadMode::RunFirstFrame
                                                         : LoadMode::Run;
        // Frame 1 is painted as it decodes, for the paint that follows the load, unless it is to be mirrored first.
        FirstPaint firstPaint(composer_, mirrored_ == 0);
        count = static_cast<int>(qintar::LoadGifData(AsBytes(gifBytes_), gif_, mode, &firstPaint));
        parsedFrames_ = count;
        if (count > 0) {
            KeepForAWhile();
            firstPaint.Finish();
            imageWidth_ = gif_.stream.imageWidth;
            imageHeight_ = gif_.stream.imageHeight;
            loops_ = static_cast<int>(std::min<std::uint32_t>(gif_.stream.loops, INT_MAX));
            if (!DecodeFrames(true))
                count = 0;
            else if (!designMode_ && count == 1)
                Refresh();
        }
    }
    if (count == 0) {
        gifBytes_.clear();
        ClearGif();
        // The control stays empty: large blocks go.
        gif_.Release();
        composer_.Release();
    }
    // Whatever the previous animation showed is gone now, also when this load failed.
    update();
    return count;
}

void ucAniGIF::ClearGif() {
    SetAnimTimer(0);
    ++generation_;
    // The lists, the strip's block and the canvas's (which also takes a still's colours) stay with the control: the
    // next animation started refills them where it can.
    gif_.Clear();
    composer_.Clear();
    action_ = kStop;
    curFrame_ = 0;
    decodePending_ = false;
    frameOneMirrored_ = false;
}

bool ucAniGIF::DecodeFrames(bool firstPass) {
    if (!firstPass) {  // the second and final pass, from the delayed load
        if (!decodePending_) return true;
        DecodeRemainingFrames(AsBytes(gifBytes_), gif_);
        FinalPass(!(loadDelayAnimation_ & 2));
        return true;
    }
    // The strip and the frames the load mode asked for are decoded, and what painting composes on is made (the
    // load's FirstPaint); a canvas that cannot be made leaves painting to draw frames straight from the strip.
    curFrame_ = 1;
    sizeSeen_ = size();
    const StretchResult r = CalcStretch(stretch_, width(), height(), imageWidth_, imageHeight_);
    displayScaleX_ = r.scaleX;
    displayScaleY_ = r.scaleY;
    if (designMode_ || loadDelayAnimation_ == 0 || gif_.renderedFrames >= gif_.framesToRender) {
        FinalPass(!(loadDelayAnimation_ & 2));
    } else {
        // Frame 1 shows at once in its mirrored state; the others follow from the delayed load.
        if (mirrored_ != 0) {
            MirrorFrames(gif_, mirrored_, 0, 0);
            composer_.FramesChanged();
        }
        frameOneMirrored_ = true;
        decodePending_ = true;
        SetAnimTimer(2);
    }
    return true;
}

void ucAniGIF::FinishPendingDecoding() {
    if (!decodePending_) return;
    DecodeRemainingFrames(AsBytes(gifBytes_), gif_);
    FinalPass(false);
}

void ucAniGIF::FinalPass(bool startPlayback) {
    decodePending_ = false;
    const std::size_t first = frameOneMirrored_ ? 1 : 0;
    frameOneMirrored_ = false;
    const std::size_t last = designMode_ ? 0 : gif_.FrameCount() - 1;
    if (first <= last && mirrored_ != 0) {
        MirrorFrames(gif_, mirrored_, first, last);
        composer_.FramesChanged();
    }
    if (designMode_) return;  // the data stays, to be saved
    gifBytes_.clear();
    if (startPlayback) SetAnimTimer(1);
}

// --- painting ---------------------------------------------------------------------------------------------------

void ucAniGIF::paintEvent(QPaintEvent*) {
    painting_ = true;
    {
        QPainter painter(this);
        PaintFrame(curFrame_, painter);
        if (designMode_) {
            painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }
    if (curFrame_ != 0 && curFrame_ == parsedFrames_) {
        QPointer<ucAniGIF> self(this);
        emit reportOver(curFrame_);
        if (!self) return;
    }
    painting_ = false;
}

bool ucAniGIF::PaintFrame(int frame, QPainter& painter) {
    if (frame <= 0 || std::size_t(frame) > gif_.FrameCount()) return false;
    const std::size_t k = std::size_t(frame - 1);
    const GifFrame& f = gif_.stream.frames[k];
    const double sx = displayScaleX_;
    const double sy = displayScaleY_;
    const bool stretched = displayScaleX_ != 1.0f || displayScaleY_ != 1.0f;
    if (!composer_.HasCanvas()) {
        BlitFrame(frame, painter, stretched,
                  QRect(RoundPixels(sx * f.left), RoundPixels(sy * f.top), RoundPixels(sx * f.width),
                        RoundPixels(sy * f.height)));
        return true;
    }
    // Frames the timer advanced without a paint (the window minimised) are composed on the way.
    composer_.Show(gif_, k);
    BlitCanvas(painter, stretched,
               QRect(0, 0, RoundPixels(sx * composer_.Width()), RoundPixels(sy * composer_.Height())));
    return true;
}

void ucAniGIF::BlitFrame(int frame, QPainter& painter, bool stretched, const QRect& rect) {
    if (rect.width() < 1 || rect.height() < 1) return;
    const std::size_t k = std::size_t(frame - 1);
    const Argb* pixels = composer_.Frame(gif_, k);  // a still's colours are made once, not at every paint
    if (pixels == nullptr) return;
    const GifFrame& f = gif_.stream.frames[k];
    const QImage image(reinterpret_cast<const uchar*>(pixels), int(f.width), int(f.height), qsizetype(f.width) * 4,
                       QImage::Format_ARGB32_Premultiplied);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, stretched);
    painter.drawImage(rect, image);
}

void ucAniGIF::BlitCanvas(QPainter& painter, bool stretched, const QRect& rect) {
    if (rect.width() < 1 || rect.height() < 1) return;
    // Without a mask every canvas pixel is painted, and the canvas is copied as it is.
    const QImage image(reinterpret_cast<const uchar*>(composer_.Pixels()), int(composer_.Width()),
                       int(composer_.Height()), qsizetype(composer_.Width()) * 4,
                       composer_.HasMask() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, stretched);
    painter.drawImage(rect, image);
}

void ucAniGIF::Resize() {
    if (curFrame_ == 0 || resizing_) return;
    const StretchResult r = CalcStretch(stretch_, width(), height(), imageWidth_, imageHeight_);
    displayScaleX_ = r.scaleX;
    displayScaleY_ = r.scaleY;
    resizing_ = true;
    resize(std::max(0, r.width), std::max(0, r.height));
    resizing_ = false;
    sizeSeen_ = size();
}

void ucAniGIF::resizeEvent(QResizeEvent* event) {
    // A hidden control gets its resize events late, when it is shown or drawn. A size the control has already
    // taken into account (the one it loaded at, or set itself) is no change for it.
    if (event->size() == sizeSeen_) return;
    sizeSeen_ = event->size();
    Resize();
}

void ucAniGIF::showEvent(QShowEvent*) { SetAnimTimer(1); }

void ucAniGIF::hideEvent(QHideEvent*) { SetAction(kPause); }

// --- the timer ------------------------------------------------------------------------------------------------

int ucAniGIF::FrameInterval(int frame) const {
    const auto delay = static_cast<std::int64_t>(gif_.stream.frames[std::size_t(frame - 1)].delay);
    return static_cast<int>(std::min<std::int64_t>(std::max<std::int64_t>(delay, minFrameDelay_), INT_MAX));
}

bool ucAniGIF::SetAnimTimer(int mode) {
    if (mode == 0) {
        if (timer_) timer_->Stop();
        action_ = kStop;
        return false;
    }
    if (action_ == kPlay) return false;  // a running timer keeps its interval
    action_ = kStop;
    if (curFrame_ == 0 || designMode_ || !timer_) return false;
    if (mode == 1) {
        if (gif_.FrameCount() < 2) return false;
        FinishPendingDecoding();  // no frame plays before it is decoded
    }
    timerMode_ = mode;
    timer_->Start(mode == 2 ? kDelayedLoadMs : FrameInterval(curFrame_));
    action_ = kPlay;
    return true;
}

void ucAniGIF::OnFrameTimer() {
    if (curFrame_ == 0 || gif_.FrameCount() == 0) return;
    const std::uint64_t generation = generation_;
    ++curFrame_;
    bool wrapped = false;
    if (std::size_t(curFrame_) > gif_.FrameCount()) {
        curFrame_ = 1;
        wrapped = true;
    }
    bool lastLoopOver = false;
    if (wrapped && loops_ != 0) {
        ++loopsDone_;
        lastLoopOver = loopsDone_ >= loops_;
    }
    if (lastLoopOver) {
        SetAnimTimer(0);
        loopsDone_ = 0;
        curFrame_ = 0;
    }
    QPointer<ucAniGIF> self(this);
    Refresh();  // a handler of reportOver runs in here
    if (!self) return;
    if (lastLoopOver) {
        emit LoopsEnded();
        return;
    }
    // Unless a handler stopped, paused, restarted or reloaded the control meanwhile, the new frame stays for its
    // own delay.
    if (generation != generation_ || action_ != kPlay || timerMode_ != 1 || timer_->IsActive() || curFrame_ == 0)
        return;
    timer_->Start(FrameInterval(curFrame_));
}

void ucAniGIF::OnDelayedLoad() {
    SetAnimTimer(0);
    DecodeFrames(false);
}

// --- mouse --------------------------------------------------------------------------------------------------------

void ucAniGIF::EmitMouse(void (ucAniGIF::*signal)(int, int, float, float), int button, const QMouseEvent* event) {
    // The container's units are pixels: the position floored.
    const QPointF p = event->position();
    emit(this->*signal)(button, ShiftCode(event->modifiers()), float(std::floor(p.x())), float(std::floor(p.y())));
}

void ucAniGIF::mousePressEvent(QMouseEvent* event) {
    clickGate_.Press(*event);
    EmitMouse(&ucAniGIF::MouseDown, ButtonCode(event->button()), event);
}

void ucAniGIF::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click: a press for the host, but no second click.
    EmitMouse(&ucAniGIF::MouseDown, ButtonCode(event->button()), event);
}

void ucAniGIF::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = clickGate_.Release(*event, *this);
    QPointer<ucAniGIF> self(this);
    EmitMouse(&ucAniGIF::MouseUp, ButtonCode(event->button()), event);
    if (self && click) emit Click();
}

void ucAniGIF::mouseMoveEvent(QMouseEvent* event) {
    EmitMouse(&ucAniGIF::MouseMove, ButtonCode(event->buttons()), event);
}

}  // namespace qintar
