// `ucAniGIF`, the animated picture control. It takes GIF data from a file, a read of a path, bytes, a picture or its
// persisted properties; decodes every frame into the film strip (frame 1 at once, the rest a moment later); paints the
// current frame composed with its disposal and transparency, mirrored and stretched; plays the frames on a timer of
// its own with their delays and loops; and hands out the frame shown as a one-frame GIF89a picture.
//
// Everything runs on the window thread. Events the control raises (reportOver, LoopsEnded, the mouse and remote-load
// events) run their handlers inside the control's call; a handler may load new data, stop or hide the control, but
// must delete it only with deleteLater().
#pragma once

#include "anigif/anim_timer.h"
#include "anigif/compose.h"
#include "anigif/film_strip.h"
#include "desktop/click_gate.h"

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <ranges>
#include <span>
#include <type_traits>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

namespace qintar {

// A picture as `AnimatedGIF` hands it out and takes it in: a complete GIF stream, and the picture Qt's reader makes
// of it (width, height, drawing).
class GifPicture {
public:
    GifPicture() = default;
    // The picture of a GIF stream; null when the reader cannot read it.
    static GifPicture FromBytes(const QByteArray& gif);

    bool IsNull() const { return image_.isNull(); }
    const QByteArray& Bytes() const { return bytes_; }
    const QImage& Image() const { return image_; }
    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }

private:
    QByteArray bytes_;
    QImage image_;
};

// The host's property bag: values by name, read with a default; a value written equal to its given default is not
// kept.
class PropertyBag {
public:
    QVariant ReadProperty(const QString& name, const QVariant& defaultValue = {}) const;
    void WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue = {});
    const QVariantMap& Contents() const { return values_; }

private:
    QVariantMap values_;
};

class ucAniGIF : public QWidget {
    Q_OBJECT
public:
    // `Action` values.
    static constexpr int kStop = 0, kPlay = 1, kPause = 2, kStep = 3, kRewind = 4;
    // `MousePointer` 99: the picture of `MouseIcon`.
    static constexpr int kCustomPointer = 99;

    explicit ucAniGIF(QWidget* parent = nullptr);
    ~ucAniGIF() override;

    // --- the host --------------------------------------------------------------------------------------------
    // Design mode (the host's designer shows the control): only frame 1 is decoded, the GIF data stays held so that
    // it can be saved, no timer runs, `Action` is refused and an outline is drawn. Off (run mode) by default; set it
    // before loading.
    void SetDesignMode(bool designMode) { designMode_ = designMode; }
    bool DesignMode() const { return designMode_; }
    // Replaces the control's timer, for playing on a clock the caller controls. Stops whatever was running.
    void UseTimer(std::unique_ptr<AnimTimer> timer);
    // Replaces the timer that gives back the memory an animation no longer needs, kKeepMs after a load (gif_limits.h).
    void UseKeepTimer(std::unique_ptr<AnimTimer> timer);
    // Bytes the control holds for animations: the decoded frames and their records, the canvas, a frame's colours.
    std::size_t HeldBytes() const;

    // --- properties --------------------------------------------------------------------------------------------
    // The frame shown as a one-frame GIF picture; null when nothing is shown.
    GifPicture AnimatedGIF() const;
    // Loads the picture's GIF stream; a null picture empties the control.
    void SetAnimatedGIF(const GifPicture& picture);
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool enabled);
    // Frames of the animation; 0 when nothing is shown.
    int FrameCount() const;
    // The whole image's size (the union of the frame rectangles), in the container's units (pixels).
    int ActualWidth() const;
    int ActualHeight() const;
    // 0 actual size, 1 fit keeping the proportions (default), 2 fill, 3 fit but never enlarge, 4 take the image's
    // size; other values are ignored.
    int Stretch() const { return stretch_; }
    void SetStretch(int stretch);
    // The shortest time a frame stays, ms, 10 to 32700 (default 50).
    int MinFrameDelay() const { return minFrameDelay_; }
    void SetMinFrameDelay(int ms);
    // Runs to play; 0 plays for ever. Every load sets the file's loop count (0 without one); set it after loading.
    int Loops() const { return loops_; }
    void SetLoops(int loops);
    // -1 when nothing is shown, 0 when `Loops` is 0, else the runs still to play.
    int LoopsRemaining() const;
    // Bit 0 flips left to right, bit 1 top to bottom; values other than 0 to 3 are ignored.
    int Mirrored() const { return mirrored_; }
    void SetMirrored(int mirrored);
    // 0 stop (blank), 1 play, 2 pause, 3 step, 4 rewind and play; reads 0 stopped, 1 running, 2 paused. Refused
    // while nothing is shown and in design mode.
    int Action() const { return action_; }
    void SetAction(int action);
    // 0 to 3, default 1. Not 0: frame 1 is decoded at once and the other frames 20 ms later. Bit 1: a load does not
    // start playing. Takes effect at the next load.
    int DelayAnimation() const { return delayAnimation_; }
    void SetDelayAnimation(int delayAnimation);
    QPixmap MouseIcon() const { return mouseIcon_; }
    void SetMouseIcon(const QPixmap& icon);
    int MousePointer() const { return mousePointer_; }
    void SetMousePointer(int pointer);
    // The frame shown, 1-based; 0 nothing.
    int curFrame() const { return curFrame_; }

    // --- methods -----------------------------------------------------------------------------------------------
    // The whole file as GIF data; true when frames were loaded. A missing file loads what the control still holds
    // (nothing, in run mode, after a completed load).
    bool LoadAnimatedGIF_File(const QString& FileName);
    // Reads a path (a file, or a file:, http: or https: URL) in the background; the outcome comes as
    // RemoteLoadComplete and a load, or as RemoteLoadFailure.
    void LoadAnimatedGIF_Remote(const QString& RemotePath);
    // The raw bytes of an array as GIF data; true when frames were loaded. An empty array loads what the control
    // still holds.
    bool LoadAnimatedGIF_Array(std::span<const std::byte> Bytes);
    // Any array of plain elements, of one or two dimensions: its raw memory (a 2 x 5 array of 16-bit elements gives
    // 20 bytes). An array of three or more dimensions counts as empty.
    template <std::ranges::contiguous_range R>
    requires std::is_trivially_copyable_v<std::ranges::range_value_t<R>>
    bool LoadAnimatedGIF_Array(const R& array) {
        if constexpr (std::rank_v<std::ranges::range_value_t<R>> >= 2) {
            return LoadAnimatedGIF_Array(std::span<const std::byte>{});
        } else {
            return LoadAnimatedGIF_Array(std::as_bytes(std::span(std::ranges::data(array), std::ranges::size(array))));
        }
    }
    // Repaints at once.
    void Refresh();

    // --- persistence -------------------------------------------------------------------------------------------
    void ReadProperties(const PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;

signals:
    // A left-button press on the control let go over it (the click gate's click); a double click is one click.
    void Click();
    // Button: 1 left, 2 right, 4 middle (MouseMove: the buttons held); Shift: 1 shift, 2 control, 4 alt; X, Y: the
    // position in the container's units.
    void MouseDown(int Button, int Shift, float X, float Y);
    void MouseUp(int Button, int Shift, float X, float Y);
    void MouseMove(int Button, int Shift, float X, float Y);
    // The last run of a limited animation is over; the control is stopped and blank.
    void LoopsEnded();
    // A read of a path ended and its header is a GIF's; setting *Cancel to true stops the load.
    void RemoteLoadComplete(float gifWidth, float gifHeight, bool* Cancel);
    void RemoteLoadFailure();
    // At every paint of the last frame.
    void reportOver(int curFrame);
    // A persisted property changed: "AnimatedGIF", "Enabled", "Stretch", "Delay", "Loops", "Mirrored",
    // "DelayAnimation", "MouseIcon".
    void PropertyChanged(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // The stream reader's entry and the decoding passes.
    int LoadGifData();
    void ClearGif();
    bool DecodeFrames(bool firstPass);
    void FinalPass(bool startPlayback);
    void FinishPendingDecoding();
    bool LoadedAndResized(int frames);

    // Painting.
    bool PaintFrame(int frame, QPainter& painter);
    void BlitFrame(int frame, QPainter& painter, bool stretched, const QRect& rect);
    void BlitCanvas(QPainter& painter, bool stretched, const QRect& rect);
    void Resize();
    void ApplyCursor();

    // Memory: what the animation shown does not need is given back kKeepMs after a load.
    void KeepForAWhile();
    void TrimMemory();

    // The timer.
    bool SetAnimTimer(int mode);
    void OnFrameTimer();
    void OnDelayedLoad();
    int FrameInterval(int frame) const;

    // The read of a path.
    void AsyncReadComplete(const QByteArray& bytes);
    void CancelRemoteRead();

    void EmitMouse(void (ucAniGIF::*signal)(int, int, float, float), int button, const QMouseEvent* event);

    // Persisted and public state.
    int minFrameDelay_ = 50;
    int stretch_ = 1;
    int delayAnimation_ = 1;
    int mirrored_ = 0;  // the style the frames have
    int loops_ = 0;
    QPixmap mouseIcon_;
    int mousePointer_ = 0;
    bool designMode_ = false;

    // The animation.
    int action_ = kStop;
    int curFrame_ = 0;
    int loopsDone_ = 0;
    int parsedFrames_ = 0;
    std::uint32_t imageWidth_ = 0;
    std::uint32_t imageHeight_ = 0;
    float displayScaleX_ = 0;
    float displayScaleY_ = 0;
    QByteArray gifBytes_;
    DecodedGif gif_;
    FrameComposer composer_;
    int loadDelayAnimation_ = 1;     // DelayAnimation as the last load found it
    bool decodePending_ = false;     // frames 2 on wait for the delayed load
    bool frameOneMirrored_ = false;  // frame 1 was mirrored while the others were pending
    std::uint64_t generation_ = 0;   // grows with every load and release: a tick of older data stops
    std::unique_ptr<AnimTimer> timer_;
    int timerMode_ = 0;  // 1 the frame timer, 2 the delayed load
    std::unique_ptr<AnimTimer> keepTimer_;

    // Widget state.
    bool painting_ = false;
    bool resizing_ = false;
    QSize sizeSeen_;  // the size the display scales were last worked out for
    ClickGate clickGate_;

    QNetworkAccessManager* network_ = nullptr;
    QPointer<QNetworkReply> remoteRead_;
};

}  // namespace qintar
