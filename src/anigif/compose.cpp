#include "anigif/compose.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace qintar {

FrameColors ColorsOfFrame(const GifStream& stream, const GifFrame& frame) {
    FrameColors colors;
    colors.fill(kOpaqueBlack);
    if (frame.paletteSlot < stream.palettes.size()) {
        const Palette& palette = stream.palettes[frame.paletteSlot];
        const std::uint32_t n = std::min<std::uint32_t>(palette.count, 256);
        for (std::uint32_t i = 0; i < n; ++i) colors[i] = kOpaqueBlack | (palette.colors[i] & 0xFFFFFFu);
    }
    if (frame.transparencyFlag) colors[frame.transparentIndex] = kTransparentPixel;
    return colors;
}

namespace {

// Whether frame k's rectangle lies inside the canvas.
bool InCanvas(const GifFrame& f, std::uint32_t width, std::uint32_t height) {
    return f.left <= width && f.width <= width - f.left && f.top <= height && f.height <= height - f.top;
}

// The colours of n indexes, every pixel written. The count is a local: the stores could otherwise alias a count in
// memory and force it to be read again at every pixel.
inline void PaintRow(const FrameColors& colors, const std::uint8_t* src, Argb* __restrict dst, std::size_t n) {
    for (std::size_t x = 0; x < n; ++x) dst[x] = colors[src[x]];
}

// The same over a row already on the canvas: a transparent colour leaves the pixel under it. Without a branch, so
// that a speckled transparency costs no mispredictions.
inline void PaintRowOver(const FrameColors& colors, const std::uint8_t* src, Argb* __restrict dst, std::uint32_t n) {
    for (std::uint32_t x = 0; x < n; ++x) {
        const Argb c = colors[src[x]];
        dst[x] = c != kTransparentPixel ? c : dst[x];
    }
}

// Paints rows first to end - 1 of frame f's indexes (rows f.width apart, from its first row src) onto dst, the
// frame's first row's place, rows stride pixels apart.
template <bool kOver>
void PaintFrame(const std::uint8_t* src, const GifFrame& f, const FrameColors& colors, Argb* dst, std::size_t stride,
                std::uint32_t first, std::uint32_t end) {
    const std::uint32_t width = f.width;
    src += std::size_t{first} * width;
    dst += std::size_t{first} * stride;
    for (std::uint32_t y = first; y < end; ++y, dst += stride, src += width) {
        if constexpr (kOver)
            PaintRowOver(colors, src, dst, width);
        else
            PaintRow(colors, src, dst, width);
    }
}

}  // namespace

namespace {

// Every buffer from 128 KiB up is a mapping of its own, given back when it is freed: a buffer stays from animation to
// animation, whose pages are then in place, unless it is large and the new one would use less than half of it.
constexpr std::size_t kKeptPixels = std::size_t{1} << 20;  // 4 MiB

template <typename Buffer> void Resize(Buffer& buffer, std::size_t pixels) {
    if (buffer.capacity() > kKeptPixels && pixels <= buffer.capacity() / 2) buffer = {};
    buffer.resize(pixels);
}

template <typename Buffer> void ReleaseLarge(Buffer& buffer) {
    buffer.clear();
    if (buffer.capacity() > kKeptPixels) buffer = {};
}

}  // namespace

void ReleaseFramePixels(PixelBuffer& buffer) { ReleaseLarge(buffer); }

void FramePixels(const DecodedGif& gif, std::size_t k, PixelBuffer& out) {
    out.clear();
    const std::uint8_t* indexes = gif.FrameIndexes(k);
    if (indexes == nullptr) return;
    const GifFrame& f = gif.stream.frames[k];
    const std::size_t pixels = std::size_t{f.width} * f.height;
    Resize(out, pixels);
    // The frame's rows follow one another, as the picture's do: one run.
    PaintRow(ColorsOfFrame(gif.stream, f), indexes, out.data(), pixels);
}

bool FrameComposer::Reset(const DecodedGif& gif) {
    Clear();
    if (gif.canvas == CanvasKind::None) return true;
    const std::uint64_t pixels = std::uint64_t{gif.stream.imageWidth} * gif.stream.imageHeight;
    if (pixels == 0) return false;
    try {
        Resize(canvas_, static_cast<std::size_t>(pixels));
    } catch (const std::bad_alloc&) {
        Release();
        return false;
    }
    // Black, but written only when the canvas is first used: frame 1's Before fills it anyway.
    unfilled_ = true;
    width_ = gif.stream.imageWidth;
    height_ = gif.stream.imageHeight;
    mask_ = gif.canvas == CanvasKind::CanvasWithMask;
    return true;
}

void FrameComposer::Fill(Argb colour) {
    std::fill(canvas_.begin(), canvas_.end(), colour);
    unfilled_ = false;
}

void FrameComposer::Clear() {
    composed_ = kNoFrame;
    unfilled_ = false;
    canvas_.clear();
    saved_.clear();
    width_ = height_ = 0;
    mask_ = false;
}

void FrameComposer::Release() {
    Clear();
    ReleaseLarge(canvas_);
    ReleaseLarge(saved_);
}

void FrameComposer::Before(const DecodedGif& gif, std::size_t k) {
    if (composed_ == k) return;
    composed_ = kNoFrame;
    if (!HasCanvas() || k >= gif.stream.frames.size()) return;
    if (k == 0)
        Fill(mask_ ? kTransparentPixel : kOpaqueBlack);
    else if (unfilled_)
        Fill(kOpaqueBlack);
    const GifFrame& f = gif.stream.frames[k];
    saved_.clear();
    if (f.disposal != 3 || !InCanvas(f, width_, height_)) return;
    saved_.reserve(std::size_t{f.width} * f.height);
    for (std::uint32_t y = 0; y < f.height; ++y) {
        const Argb* row = canvas_.data() + std::size_t{f.top + y} * width_ + f.left;
        saved_.insert(saved_.end(), row, row + f.width);
    }
}

void FrameComposer::Draw(const DecodedGif& gif, std::size_t k) {
    if (!HasCanvas() || composed_ == k) return;
    if (unfilled_) Fill(kOpaqueBlack);
    const std::uint8_t* indexes = gif.FrameIndexes(k);
    if (indexes == nullptr) return;
    const GifFrame& f = gif.stream.frames[k];
    DrawRows(f, ColorsOfFrame(gif.stream, f), indexes, 0, f.height);
}

void FrameComposer::DrawRows(const GifFrame& f, const FrameColors& colors, const std::uint8_t* indexes,
                             std::uint32_t first, std::uint32_t end) {
    if (!HasCanvas() || !InCanvas(f, width_, height_) || first >= end || end > f.height) return;
    if (unfilled_) Fill(kOpaqueBlack);
    Argb* dst = canvas_.data() + std::size_t{f.top} * width_ + f.left;
    if (f.transparencyFlag)
        PaintFrame<true>(indexes, f, colors, dst, width_, first, end);
    else  // every pixel painted
        PaintFrame<false>(indexes, f, colors, dst, width_, first, end);
}

void FirstPaint::Planned(const DecodedGif& gif) {
    composer_.Reset(gif);
    target_ = Target::Nothing;
    rows_ = height_ = 0;
    if (!paint_ || gif.stream.frames.empty()) return;
    const GifFrame& f = gif.stream.frames[0];
    colors_ = ColorsOfFrame(gif.stream, f);
    height_ = f.height;
    if (composer_.HasCanvas()) {
        if (f.disposal > 1) return;  // its paint clears it again: painted at the first paint
        composer_.Before(gif, 0);
        target_ = Target::Canvas;
    } else if (gif.canvas == CanvasKind::None) {
        Resize(colours_, std::size_t{f.width} * f.height);
        target_ = Target::Colours;
    }
}

void FirstPaint::Rows(const GifFrame& f, const std::uint8_t* indexes, std::uint32_t first, std::uint32_t end) {
    if (first != rows_ || end > height_) return;  // rows come once each, in order
    if (target_ == Target::Canvas)
        composer_.DrawRows(f, colors_, indexes, first, end);
    else if (target_ == Target::Colours)
        PaintRow(colors_, indexes + std::size_t{first} * f.width, colours_.data() + std::size_t{first} * f.width,
                 std::size_t{end - first} * f.width);
    rows_ = end;
}

bool FirstPaint::Finish() {
    const bool whole = height_ > 0 && rows_ == height_;
    if (target_ == Target::Canvas && whole) composer_.Composed(0);
    return target_ == Target::Colours && whole;
}

void FrameComposer::After(const DecodedGif& gif, std::size_t k) {
    if (!HasCanvas() || k >= gif.stream.frames.size()) return;
    if (unfilled_) Fill(kOpaqueBlack);
    const GifFrame& f = gif.stream.frames[k];
    if (!InCanvas(f, width_, height_)) return;
    if (f.disposal == 2) {
        for (std::uint32_t y = 0; y < f.height; ++y) {
            Argb* row = canvas_.data() + std::size_t{f.top + y} * width_ + f.left;
            std::fill(row, row + f.width, mask_ ? kTransparentPixel : kOpaqueBlack);
        }
    } else if (f.disposal == 3 && saved_.size() == std::size_t{f.width} * f.height) {
        for (std::uint32_t y = 0; y < f.height; ++y)
            std::copy_n(saved_.data() + std::size_t{y} * f.width, f.width,
                        canvas_.data() + std::size_t{f.top + y} * width_ + f.left);
    }
    saved_.clear();
}

void FrameComposer::Mirror(int flips) {
    composed_ = kNoFrame;
    if (!HasCanvas() || unfilled_) return;  // one colour all over
    if (flips & 1)
        for (std::uint32_t y = 0; y < height_; ++y) {
            Argb* row = canvas_.data() + std::size_t{y} * width_;
            std::reverse(row, row + width_);
        }
    if (flips & 2) {
        for (std::uint32_t y = 0; y < height_ / 2; ++y) {
            Argb* a = canvas_.data() + std::size_t{y} * width_;
            Argb* b = canvas_.data() + std::size_t{height_ - 1 - y} * width_;
            std::swap_ranges(a, a + width_, b);
        }
    }
}

void MirrorFrames(DecodedGif& gif, int flips, std::size_t first, std::size_t last) {
    flips &= 3;
    if (flips == 0) return;
    for (std::size_t k = first; k <= last && k < gif.stream.frames.size(); ++k) {
        std::uint8_t* indexes = gif.FrameIndexes(k);
        GifFrame& f = gif.stream.frames[k];
        if (flips & 1) {
            f.left = gif.stream.imageWidth - f.width - f.left;
            if (indexes != nullptr)
                for (std::uint32_t y = 0; y < f.height; ++y) {
                    std::uint8_t* row = indexes + std::size_t{y} * f.width;
                    std::reverse(row, row + f.width);
                }
        }
        if (flips & 2) {
            f.top = gif.stream.imageHeight - f.height - f.top;
            if (indexes != nullptr)
                for (std::uint32_t y = 0; y < f.height / 2; ++y) {
                    std::uint8_t* a = indexes + std::size_t{y} * f.width;
                    std::uint8_t* b = indexes + std::size_t{f.height - 1 - y} * f.width;
                    std::swap_ranges(a, a + f.width, b);
                }
        }
    }
}

int RoundPixels(double value) {
    // nearbyint rounds halves to even in the default rounding mode.
    const double r = std::nearbyint(value);
    if (!(r > -2147483648.0)) return -2147483647 - 1;
    if (r > 2147483647.0) return 2147483647;
    return static_cast<int>(r);
}

StretchResult CalcStretch(int stretch, int width, int height, std::uint32_t imageWidth, std::uint32_t imageHeight) {
    StretchResult r{width, height, 1.0f, 1.0f};
    if (imageWidth == 0 || imageHeight == 0) return r;
    const auto imageW = static_cast<std::int64_t>(imageWidth);
    const auto imageH = static_cast<std::int64_t>(imageHeight);
    switch (stretch) {
    case 0:
        r.width = static_cast<int>(std::min<std::int64_t>(width, imageW));
        r.height = static_cast<int>(std::min<std::int64_t>(height, imageH));
        return r;
    case 4:
        r.width = static_cast<int>(imageW);
        r.height = static_cast<int>(imageH);
        return r;
    default: break;
    }
    r.scaleX = static_cast<float>(width) / static_cast<float>(imageWidth);
    r.scaleY = static_cast<float>(height) / static_cast<float>(imageHeight);
    if (stretch == 2) return r;
    if (stretch == 3 && r.scaleX > 1 && r.scaleY > 1) {
        r.scaleX = r.scaleY = 1;
    } else {
        r.scaleX = r.scaleY = std::min(r.scaleX, r.scaleY);
    }
    r.width = RoundPixels(double{r.scaleX} * static_cast<double>(imageWidth));
    r.height = RoundPixels(double{r.scaleY} * static_cast<double>(imageHeight));
    return r;
}

}  // namespace qintar
