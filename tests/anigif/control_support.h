// Helpers for the tests of the animation control: a timer on a clock the test moves, the test GIFs, and pictures of
// what the control should show, composed from giflib's frames by a small compositor of the test's own.
#pragma once

#include "anigif/ani_gif.h"
#include "gif_builder.h"
#include "giflib_reference.h"

#include <QImage>
#include <QPainter>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace qintar::testing {

// A clock the test moves by hand, with the timers of a control on it: the frame timer and the timer that gives back
// memory kKeepMs after a load.
class ManualClock {
public:
    class Timer final : public AnimTimer {
    public:
        Timer(ManualClock& clock, bool recordsIntervals) : clock_(clock), recordsIntervals_(recordsIntervals) {}
        void Start(int intervalMs) override {
            due_ = clock_.now + intervalMs;
            if (recordsIntervals_) clock_.intervals.push_back(intervalMs);
        }
        void Stop() override { due_.reset(); }
        bool IsActive() const override { return due_.has_value(); }
        std::optional<long> due_;

    private:
        ManualClock& clock_;
        const bool recordsIntervals_;
    };

    long now = 0;
    std::vector<int> intervals;  // every interval the control started its frame timer with, in order
    std::function<void()> afterTick;

    // Gives the control its timers on this clock.
    void Attach(ucAniGIF& control) {
        auto timer = std::make_unique<Timer>(*this, true);
        timer_ = timer.get();
        control.UseTimer(std::move(timer));
        auto keepTimer = std::make_unique<Timer>(*this, false);
        keepTimer_ = keepTimer.get();
        control.UseKeepTimer(std::move(keepTimer));
    }
    // The frame timer.
    bool TimerActive() const { return timer_ && timer_->IsActive(); }

    // Moves the clock on, firing each timer whenever it is due (afterTick after the frame timer's ticks).
    void Advance(long ms) {
        const long end = now + ms;
        for (;;) {
            Timer* next = nullptr;
            for (Timer* t : {timer_, keepTimer_})
                if (t && t->due_ && *t->due_ <= end && (!next || *t->due_ < *next->due_)) next = t;
            if (next == nullptr) break;
            now = *next->due_;
            next->due_.reset();
            next->OnTimeout();
            if (next == timer_ && afterTick) afterTick();
        }
        now = end;
    }

private:
    Timer* timer_ = nullptr;
    Timer* keepTimer_ = nullptr;
};

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline QByteArray ToQBytes(const std::vector<std::uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// The ImageMagick corpus made at build time (tests/anigif/make_corpus.sh).
inline std::vector<std::filesystem::path> CorpusFiles() {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(QINTAR_GIF_CORPUS_DIR))
        if (e.path().extension() == ".gif") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

// An animation of frames described briefly, for composition cases.
struct FrameSpec {
    std::uint16_t left, top, width, height;
    int disposal = 1;
    int transparent = -1;
    std::uint32_t seed = 1;
    int localBits = 0;
};
inline std::vector<std::uint8_t> Animation(const std::vector<FrameSpec>& frames, int globalBits = 4,
                                           std::uint16_t delayCs = 10) {
    GifBuilder b;
    b.Header(globalBits);
    for (const auto& f : frames) {
        ImageSpec s = SimpleImage(f.width, f.height, f.localBits ? f.localBits : globalBits, f.seed);
        s.left = f.left;
        s.top = f.top;
        s.localBits = f.localBits;
        b.Gce(f.disposal, delayCs, f.transparent).Image(s);
    }
    return b.Trailer().bytes;
}

// What the control shows of one frame: the composed canvas of the whole image, or, without a canvas, the frame alone
// at its place.
struct ReferencePicture {
    bool canvas = false;
    QImage image;     // the canvas (image size), or the frame alone (its own size)
    QRect frameRect;  // the frame's place in the image
};

struct ReferenceAnimation {
    int width = 0, height = 0;  // the union of the frame rectangles
    std::vector<ReferencePicture> pictures;
};

// Composes giflib's frames as the control must: colours from each frame's table (indexes past it opaque black), the
// transparent index see-through, a canvas only when frames build on each other, black or transparent where nothing
// has painted, and each disposal after its frame was shown (2 clears to the canvas's empty state, 3 restores).
inline ReferenceAnimation Compose(const ReferenceGif& ref) {
    ReferenceAnimation out;
    const auto& frames = ref.frames;
    for (const auto& f : frames) {
        out.width = std::max(out.width, f.left + f.width);
        out.height = std::max(out.height, f.top + f.height);
    }
    auto disposalOf = [&](std::size_t k) {
        const int d = frames[k].disposal & 3;
        return (k == 0 && d == 3) ? 0 : d;
    };
    bool allClear = true, anyClearOrRestore = false, laterTransparent = false;
    for (std::size_t k = 0; k < frames.size(); ++k) {
        allClear = allClear && disposalOf(k) == 2;
        anyClearOrRestore = anyClearOrRestore || disposalOf(k) >= 2;
        laterTransparent = laterTransparent || (k > 0 && frames[k].transparent >= 0);
    }
    const bool canvas = frames.size() > 1 && !allClear;
    const bool mask =
        canvas && (anyClearOrRestore || frames[0].transparent >= 0 ||
                   (laterTransparent && (frames[0].width != out.width || frames[0].height != out.height)));
    auto colorOf = [](const ReferenceFrame& f, std::uint8_t i) -> QRgb {
        if (f.transparent >= 0 && i == f.transparent) return 0;
        return i < f.colors.size() ? (0xFF000000u | f.colors[i]) : 0xFF000000u;
    };
    const QRgb empty = mask ? 0u : 0xFF000000u;
    QImage canvasImage(out.width, out.height, QImage::Format_ARGB32_Premultiplied);
    canvasImage.fill(empty);
    for (std::size_t k = 0; k < frames.size(); ++k) {
        const auto& f = frames[k];
        ReferencePicture pic;
        pic.frameRect = QRect(f.left, f.top, f.width, f.height);
        QImage alone(f.width, f.height, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) alone.setPixel(x, y, colorOf(f, f.pixels[std::size_t(y * f.width + x)]));
        if (!canvas) {
            pic.image = alone;
        } else {
            const QImage saved = canvasImage.copy(pic.frameRect);
            for (int y = 0; y < f.height; ++y)
                for (int x = 0; x < f.width; ++x)
                    if (const QRgb c = alone.pixel(x, y); qAlpha(c) != 0)
                        canvasImage.setPixel(f.left + x, f.top + y, c);
            pic.canvas = true;
            pic.image = canvasImage.copy();
            if (disposalOf(k) == 2) {
                for (int y = 0; y < f.height; ++y)
                    for (int x = 0; x < f.width; ++x) canvasImage.setPixel(f.left + x, f.top + y, empty);
            } else if (disposalOf(k) == 3) {
                QPainter p(&canvasImage);
                p.setCompositionMode(QPainter::CompositionMode_Source);
                p.drawImage(pic.frameRect.topLeft(), saved);
            }
        }
        out.pictures.push_back(std::move(pic));
    }
    return out;
}

// The picture as a whole image (transparent where nothing shows), mirrored as the style says.
inline QImage WholePicture(const ReferenceAnimation& a, std::size_t k, int mirrored = 0) {
    const ReferencePicture& pic = a.pictures[k];
    QImage whole(a.width, a.height, QImage::Format_ARGB32_Premultiplied);
    whole.fill(0);
    {
        QPainter p(&whole);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(pic.canvas ? QPoint(0, 0) : pic.frameRect.topLeft(), pic.image);
    }
    return whole.mirrored(mirrored & 1, mirrored & 2);
}

// What the control paints, over a stage of a solid colour, with its painting clipped to its own rectangle.
inline QImage Expected(const ReferenceAnimation& a, std::size_t k, QSize stage, QRgb background, QSize control,
                       double sx, double sy, int mirrored = 0) {
    QImage img(stage, QImage::Format_ARGB32_Premultiplied);
    img.fill(background);
    QPainter p(&img);
    p.setClipRect(QRect(QPoint(0, 0), control));
    const bool stretched = sx != 1.0 || sy != 1.0;
    p.setRenderHint(QPainter::SmoothPixmapTransform, stretched);
    auto R = [](double v) { return int(std::nearbyint(v)); };
    const ReferencePicture& pic = a.pictures[k];
    if (!stretched) {
        p.drawImage(0, 0, WholePicture(a, k, mirrored));
    } else if (pic.canvas) {
        p.drawImage(QRect(0, 0, R(sx * a.width), R(sy * a.height)), pic.image);
    } else {
        const QRect r = pic.frameRect;
        p.drawImage(QRect(R(sx * r.x()), R(sy * r.y()), R(sx * r.width()), R(sy * r.height())), pic.image);
    }
    return img;
}

// What the control paints now, over a stage of a solid colour.
inline QImage Rendered(ucAniGIF& control, QSize stage, QRgb background) {
    QImage img(stage, QImage::Format_ARGB32_Premultiplied);
    img.fill(background);
    control.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

// The first pixel where two pictures differ, as text; empty when they are the same.
inline std::string FirstDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return "sizes differ";
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            if (x.pixel(col, row) != y.pixel(col, row))
                return "at " + std::to_string(col) + "," + std::to_string(row) + ": " +
                       QString::number(x.pixel(col, row), 16).toStdString() + " instead of " +
                       QString::number(y.pixel(col, row), 16).toStdString();
    return {};
}

}  // namespace qintar::testing
