#include "anigif/compose.h"

#include "anigif/gif_limits.h"

#include <algorithm>
#include <cmath>

namespace qintar {

FrameColours ColoursOfFrame(const GifStream& stream, const GifFrame& frame) {
    FrameColours colours;
    const std::span<const std::uint8_t> table = stream.TableBytes(frame.paletteSlot);
    const std::size_t n = std::min<std::size_t>(table.size() / 3, 256);
    const std::uint8_t* p = table.data();
    for (std::size_t i = 0; i < n; ++i, p += 3)
        colours[i] = kOpaqueBlack | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    std::fill(colours.begin() + std::ptrdiff_t(n), colours.end(), kOpaqueBlack);
    if (frame.transparencyFlag) colours[frame.transparentIndex] = kTransparentPixel;
    return colours;
}

namespace {

// Whether frame k's rectangle lies inside the canvas.
bool InCanvas(const GifFrame& f, std::uint32_t width, std::uint32_t height) {
    return f.left <= width && f.width <= width - f.left && f.top <= height && f.height <= height - f.top;
}

// The loops that turn indexes into colours are each one function, not a copy in every caller: a still warms the code
// an animation then runs, and the first animation in a process fetches less code.
//
// The colours of n indexes, every pixel written. The count is a local: the stores could otherwise alias a count in
// memory and force it to be read again at every pixel.
[[gnu::noinline]] void PaintRow(const FrameColours& colours, const std::uint8_t* src, Argb* __restrict dst,
                                std::size_t n) {
    for (std::size_t x = 0; x < n; ++x) dst[x] = colours[src[x]];
}

// The same over a row already on the canvas: a transparent colour leaves the pixel under it. Without a branch, so
// that a speckled transparency costs no mispredictions.
[[gnu::noinline]] void PaintRowOver(const FrameColours& colours, const std::uint8_t* src, Argb* __restrict dst,
                                    std::uint32_t n) {
    for (std::uint32_t x = 0; x < n; ++x) {
        const Argb c = colours[src[x]];
        dst[x] = c != kTransparentPixel ? c : dst[x];
    }
}

// Paints rows first to end - 1 of frame f's indexes (rows f.width apart, from its first row src) onto dst, the
// frame's first row's place, rows stride pixels apart.
template <bool kOver>
[[gnu::noinline]] void PaintFrame(const std::uint8_t* src, const GifFrame& f, const FrameColours& colours, Argb* dst,
                                  std::size_t stride, std::uint32_t first, std::uint32_t end) {
    const std::uint32_t width = f.width;
    src += std::size_t{first} * width;
    dst += std::size_t{first} * stride;
    if (!kOver && stride == width) {  // a frame as wide as the canvas: its rows follow one another there too
        PaintRow(colours, src, dst, std::size_t{end - first} * width);
        return;
    }
    for (std::uint32_t y = first; y < end; ++y, dst += stride, src += width) {
        if constexpr (kOver)
            PaintRowOver(colours, src, dst, width);
        else
            PaintRow(colours, src, dst, width);
    }
}

// Pixels over one another: where the frame is transparent, what lies under it (under), else the frame's colour. The
// pixel under is read whatever the frame's is, so that the loop is vectorised: a read only where the frame is
// transparent could not be made ahead of the test.
[[gnu::noinline]] void PaintRowOverInto(const FrameColours& colours, const std::uint8_t* src, const Argb* under,
                                        Argb* __restrict dst, std::size_t n) {
    for (std::size_t x = 0; x < n; ++x) {
        const Argb c = colours[src[x]];
        const Argb below = under[x];
        dst[x] = c != kTransparentPixel ? c : below;
    }
}

// Flips a block of width x height pixels in place: bit 0 of flips left to right, bit 1 top to bottom.
template <typename T> void FlipBlock(T* pixels, std::uint32_t width, std::uint32_t height, int flips) {
    if (flips & 1)
        for (std::uint32_t y = 0; y < height; ++y) {
            T* row = pixels + std::size_t{y} * width;
            std::reverse(row, row + width);
        }
    if (flips & 2)
        for (std::uint32_t y = 0; y < height / 2; ++y) {
            T* a = pixels + std::size_t{y} * width;
            T* b = pixels + std::size_t{height - 1 - y} * width;
            std::swap_ranges(a, a + width, b);
        }
}

// Turns the indexes of pixels from to end - 1 of a frame of the given pixels into colours in one block: the indexes
// lie in its last quarter (from byte 3 * pixels), the colours go to its start. Pixel i's colour ends at byte 4i + 4,
// no further than pixel i + 1's index, so that in order every index is read before its byte is written over; in runs
// whose colours end before their own first index (a quarter of what is left, each) the loop is a plain one.
void ColoursInPlace(const FrameColours& colours, Argb* block, std::size_t pixels, std::size_t from, std::size_t end) {
    const std::uint8_t* indexes = reinterpret_cast<const std::uint8_t*>(block) + 3 * pixels;
    for (;;) {
        const std::size_t stop = std::min(end, (3 * pixels + from) / 4);
        if (stop - from < 64 && stop < end) break;
        PaintRow(colours, indexes + from, block + from, stop - from);
        from = stop;
        if (from == end) return;
    }
    for (; from < end; ++from)
        block[from] = colours[indexes[from]];  // one at a time: each index read, then written over
}

}  // namespace

bool PixelBuffer::Resize(std::size_t n, std::size_t extra) {
    size_ = 0;
    if (n > (std::size_t(-1) - extra) / sizeof(Argb) || !block_.Reserve(n * sizeof(Argb) + extra)) return false;
    size_ = n;
    return true;
}

void PixelBuffer::Trim() {
    if (!KeepsBlock(block_.Capacity(), size_ * sizeof(Argb))) block_.ShrinkTo(size_ * sizeof(Argb));
}

bool FrameComposer::Reset(const DecodedGif& gif) {
    Clear();
    if (gif.canvas == CanvasKind::None) return true;
    const std::uint64_t pixels = std::uint64_t{gif.stream.imageWidth} * gif.stream.imageHeight;
    if (pixels == 0) return false;
    if (!canvas_.Resize(static_cast<std::size_t>(pixels))) {
        Release();
        return false;
    }
    // Written when the first frame is shown (Begin).
    width_ = gif.stream.imageWidth;
    height_ = gif.stream.imageHeight;
    mask_ = gif.canvas == CanvasKind::CanvasWithMask;
    return true;
}

void FrameComposer::Clear() {
    frameHeld_ = kNoFrame;
    aloneDone_ = 0;
    indexesInBlock_ = false;
    shown_ = kNoFrame;
    pending_ = Pending::None;
    pictureShown_ = false;
    clear_ = {};
    cachedColoursKey_ = ~std::uint64_t{0};
    canvas_.clear();
    picture_.clear();
    saved_.clear();
    width_ = height_ = 0;
    mask_ = false;
}

void FrameComposer::Trim() {
    canvas_.Trim();
    picture_.Trim();
    saved_.Trim();
}

void FrameComposer::Release() {
    Clear();
    Trim();
}

std::size_t FrameComposer::HeldBytes() const { return canvas_.HeldBytes() + picture_.HeldBytes() + saved_.HeldBytes(); }

const FrameColours& FrameComposer::ColoursOf(const GifStream& stream, const GifFrame& f) {
    const std::uint64_t key = (std::uint64_t{f.paletteSlot} << 9) | (std::uint64_t{f.transparencyFlag != 0} << 8) |
                              (f.transparencyFlag ? f.transparentIndex : 0);
    if (key != cachedColoursKey_) {
        cachedColours_ = ColoursOfFrame(stream, f);
        cachedColoursKey_ = key;
    }
    return cachedColours_;
}

bool FrameComposer::Covers(const GifFrame& f) const { return InCanvas(f, width_, height_); }

void FrameComposer::FillRect(Argb* pixels, const Rect& r, Argb colour) {
    if (r.Empty()) return;
    if (r.left == 0 && r.width == width_) {  // whole rows: one run
        std::fill_n(pixels + std::size_t{r.top} * width_, std::size_t{r.width} * r.height, colour);
        return;
    }
    for (std::uint32_t y = r.top; y < r.top + r.height; ++y)
        std::fill_n(pixels + std::size_t{y} * width_ + r.left, r.width, colour);
}

// Fills what lies in outer but not in inner, which lies inside it.
void FrameComposer::FillAround(Argb* pixels, const Rect& outer, const Rect& inner, Argb colour) {
    FillRect(pixels, {outer.left, outer.top, outer.width, inner.top - outer.top}, colour);
    FillRect(pixels, {outer.left, inner.top, inner.left - outer.left, inner.height}, colour);
    const std::uint32_t right = inner.left + inner.width;
    FillRect(pixels, {right, inner.top, outer.left + outer.width - right, inner.height}, colour);
    const std::uint32_t bottom = inner.top + inner.height;
    FillRect(pixels, {outer.left, bottom, outer.width, outer.top + outer.height - bottom}, colour);
}

void FrameComposer::ApplyClear() {
    FillRect(canvas_.data(), clear_, Empty());
    clear_ = {};
}

// Frame 1 from an empty canvas: everything around it written empty, its own area left to be written with its pixels.
void FrameComposer::Begin(const DecodedGif& gif) {
    shown_ = kNoFrame;
    pending_ = Pending::None;
    pictureShown_ = false;
    const GifFrame& f = gif.stream.frames[0];
    if (Covers(f)) {
        clear_ = {f.left, f.top, f.width, f.height};
        FillAround(canvas_.data(), All(), clear_, Empty());
    } else {
        clear_ = All();
    }
}

// The disposal of the frame shown, now that another follows it.
void FrameComposer::Settle(const DecodedGif& gif) {
    const GifFrame& f = gif.stream.frames[shown_];
    if (pending_ == Pending::Clear && Covers(f)) {
        clear_ = {f.left, f.top, f.width, f.height};
    } else if (pending_ == Pending::Restore && Covers(f) && f.width == savedWidth_ && f.height == savedHeight_) {
        for (std::uint32_t y = 0; y < f.height; ++y)
            std::copy_n(saved_.data() + std::size_t{y} * f.width, f.width,
                        canvas_.data() + std::size_t{f.top + y} * width_ + f.left);
    }
    pending_ = Pending::None;
    pictureShown_ = false;
}

// Frame k passed without a paint: the canvas as its paint and its disposal would have left it. A frame that its
// disposal takes off again is not drawn.
void FrameComposer::Pass(const DecodedGif& gif, std::size_t k, const FrameColours& colours) {
    const GifFrame& f = gif.stream.frames[k];
    if (!Covers(f)) return;
    if (f.disposal == 3) return;  // put back as it was
    if (f.disposal == 2) {
        const Rect r{f.left, f.top, f.width, f.height};
        if (!r.Contains(clear_)) ApplyClear();
        clear_ = r;
        return;
    }
    Draw(f, gif.FrameIndexes(k), colours);
}

// Frame k onto the canvas (or, with disposal 3 over most of it, onto the picture beside it), its disposal pending.
void FrameComposer::Present(const DecodedGif& gif, std::size_t k, const FrameColours& colours) {
    const GifFrame& f = gif.stream.frames[k];
    const std::uint8_t* indexes = gif.FrameIndexes(k);
    if (Covers(f)) {
        // Disposal 3 over at least half the canvas: the picture is made beside the canvas, which already holds what
        // the next frame builds on. One pass, where keeping and putting back the pixels under the frame takes two.
        if (f.disposal == 3 && std::uint64_t{f.width} * f.height * 2 >= std::uint64_t{width_} * height_ &&
            ShowOnPicture(f, indexes, colours))
            return;
        if (f.disposal == 3) {
            ApplyClear();
            // Without memory for the pixels under the frame, the frame stays as with disposal 0.
            if (saved_.Resize(std::size_t{f.width} * f.height)) {
                savedWidth_ = f.width;
                savedHeight_ = f.height;
                for (std::uint32_t y = 0; y < f.height; ++y) {
                    const Argb* row = canvas_.data() + std::size_t{f.top + y} * width_ + f.left;
                    std::copy_n(row, f.width, saved_.data() + std::size_t{y} * f.width);
                }
                pending_ = Pending::Restore;
            }
        } else if (f.disposal == 2) {
            pending_ = Pending::Clear;
        }
        Draw(f, indexes, colours);
    }
    ApplyClear();
}

// Frame f's pixels onto the canvas: its painted pixels replace the canvas's, its transparent pixels leave them. Over
// an area still to be cleared that holds it, the frame is written with its transparent pixels as the empty ones, and
// the rest of that area cleared, in place of a clear and a paint over it.
void FrameComposer::Draw(const GifFrame& f, const std::uint8_t* indexes, const FrameColours& colours) {
    if (indexes == nullptr) return;
    const Rect r{f.left, f.top, f.width, f.height};
    Argb* dst = canvas_.data() + std::size_t{f.top} * width_ + f.left;
    if (!clear_.Empty() && clear_.Contains(r) && (mask_ || !f.transparencyFlag)) {
        FillAround(canvas_.data(), clear_, r, Empty());
        clear_ = {};
        PaintFrame<false>(indexes, f, colours, dst, width_, 0, f.height);
        return;
    }
    ApplyClear();
    if (f.transparencyFlag)
        PaintFrame<true>(indexes, f, colours, dst, width_, 0, f.height);
    else  // every pixel painted
        PaintFrame<false>(indexes, f, colours, dst, width_, 0, f.height);
}

// The canvas with frame f over it, into picture_; the canvas, and an area of it still to be cleared, stay as they
// are. False, and nothing done, when there is no memory for the picture.
bool FrameComposer::ShowOnPicture(const GifFrame& f, const std::uint8_t* indexes, const FrameColours& colours) {
    if (!picture_.Resize(canvas_.size())) {
        picture_.Release();
        return false;
    }
    const Rect r{f.left, f.top, f.width, f.height};
    // Over the area still to be cleared, exactly: the frame is written with its transparent pixels as the empty ones.
    const bool intoCleared = clear_ == r && (mask_ || !f.transparencyFlag);
    if (!intoCleared) ApplyClear();
    const std::size_t stride = width_;
    const Argb* canvas = canvas_.data();
    Argb* picture = picture_.data();
    const std::size_t at = std::size_t{f.top} * stride;
    const std::size_t area = std::size_t{f.height} * stride;
    std::copy_n(canvas, at, picture);               // the rows above the frame
    if (f.width == stride && indexes != nullptr) {  // whole rows: the frame's follow one another there too
        if (intoCleared || !f.transparencyFlag)
            PaintRow(colours, indexes, picture + at, area);
        else
            PaintRowOverInto(colours, indexes, canvas + at, picture + at, area);
    } else {
        for (std::uint32_t y = f.top; y < f.top + f.height; ++y) {
            const Argb* under = canvas + std::size_t{y} * stride;
            Argb* row = picture + std::size_t{y} * stride;
            std::copy_n(under, f.left, row);
            const std::uint8_t* src = indexes != nullptr ? indexes + std::size_t{y - f.top} * f.width : nullptr;
            if (src == nullptr && intoCleared)  // no pixels: the canvas shows
                std::fill_n(row + f.left, f.width, Empty());
            else if (src == nullptr)
                std::copy_n(under + f.left, f.width, row + f.left);
            else if (intoCleared || !f.transparencyFlag)
                PaintRow(colours, src, row + f.left, f.width);
            else
                PaintRowOverInto(colours, src, under + f.left, row + f.left, f.width);
            std::copy(under + f.left + f.width, under + stride, row + f.left + f.width);
        }
    }
    std::copy(canvas + at + area, canvas + canvas_.size(), picture + at + area);  // and below it
    pictureShown_ = true;
    return true;
}

const Argb* FrameComposer::Show(const DecodedGif& gif, std::size_t k) {
    if (!HasCanvas() || k >= gif.stream.frames.size()) return nullptr;
    if (k == shown_) return Pixels();
    std::size_t next = 0;
    if (shown_ == kNoFrame || k < shown_) {
        Begin(gif);
    } else {
        Settle(gif);
        next = shown_ + 1;
    }
    for (; next < k; ++next) Pass(gif, next, ColoursOf(gif.stream, gif.stream.frames[next]));
    Present(gif, k, ColoursOf(gif.stream, gif.stream.frames[k]));
    shown_ = k;
    return Pixels();
}

bool FrameComposer::BeginFirstFrame(const DecodedGif& gif) {
    if (!HasCanvas() || gif.stream.frames.empty()) return false;
    const GifFrame& f = gif.stream.frames[0];
    if (!Covers(f) || f.disposal == 3) return false;
    Begin(gif);
    pending_ = f.disposal == 2 ? Pending::Clear : Pending::None;
    firstOver_ = !mask_ && f.transparencyFlag;
    if (firstOver_) ApplyClear();
    return true;
}

void FrameComposer::FirstFrameRows(const GifFrame& f, const FrameColours& colours, const std::uint8_t* indexes,
                                   std::uint32_t first, std::uint32_t end) {
    Argb* dst = canvas_.data() + std::size_t{f.top} * width_ + f.left;
    if (firstOver_)
        PaintFrame<true>(indexes, f, colours, dst, width_, first, end);
    else  // into the cleared area: transparent pixels are the empty ones
        PaintFrame<false>(indexes, f, colours, dst, width_, first, end);
}

void FrameComposer::FirstFrameShown() {
    clear_ = {};
    shown_ = 0;
}

const Argb* FrameComposer::Frame(const DecodedGif& gif, std::size_t k) {
    if (HasCanvas()) return nullptr;
    if (k == frameHeld_) return canvas_.data();
    frameHeld_ = kNoFrame;
    const std::uint8_t* indexes = gif.FrameIndexes(k);
    if (indexes == nullptr) return nullptr;
    const GifFrame& f = gif.stream.frames[k];
    const std::size_t pixels = std::size_t{f.width} * f.height;
    if (!canvas_.Resize(pixels)) return nullptr;
    // The frame's rows follow one another, as the picture's do: one run.
    PaintRow(ColoursOf(gif.stream, f), indexes, canvas_.data(), pixels);
    frameHeld_ = k;
    return canvas_.data();
}

bool FrameComposer::BeginFirstFrameAlone(const GifFrame& f) {
    frameHeld_ = kNoFrame;
    aloneDone_ = 0;
    indexesInBlock_ = false;
    // With room after the colours for the decoder's slack, should the indexes be decoded into the block.
    return !HasCanvas() && canvas_.Resize(std::size_t{f.width} * f.height, LzwDecoder::kOutputSlack);
}

std::uint8_t* FrameComposer::StillIndexes(const GifFrame& f) {
    const std::size_t pixels = std::size_t{f.width} * f.height;
    if (HasCanvas() || pixels == 0 || canvas_.size() != pixels || aloneDone_ != 0) return nullptr;
    indexesInBlock_ = true;
    return reinterpret_cast<std::uint8_t*>(canvas_.data()) + 3 * pixels;
}

void FrameComposer::FirstFrameAloneRows(const GifFrame& f, const FrameColours& colours, const std::uint8_t* indexes,
                                        std::uint32_t end) {
    const std::size_t pixels = std::size_t{f.width} * f.height;
    std::size_t upTo = std::size_t{end} * f.width;
    if (!indexesInBlock_) {
        PaintRow(colours, indexes + aloneDone_, canvas_.data() + aloneDone_, upTo - aloneDone_);
    } else {
        // While the frame decodes, the decoder copies strings from the indexes it has written: the colours stop short
        // of them (three quarters of the pixels' colours end where the indexes start) until its last rows come.
        if (end < f.height) upTo = std::min(upTo, pixels / 4 * 3);
        if (upTo > aloneDone_) ColoursInPlace(colours, canvas_.data(), pixels, aloneDone_, upTo);
    }
    aloneDone_ = std::max(aloneDone_, upTo);
    if (end == f.height) frameHeld_ = 0;
}

void FirstPaint::Planned(const DecodedGif& gif) {
    composer_.Reset(gif);
    target_ = Target::Nothing;
    rows_ = height_ = 0;
    if (gif.stream.frames.empty()) return;
    const GifFrame& f = gif.stream.frames[0];
    height_ = f.height;
    if (composer_.HasCanvas()) {
        if (!paint_ || !composer_.BeginFirstFrame(gif)) return;
        target_ = Target::Canvas;
    } else if (gif.canvas == CanvasKind::None) {
        if (!composer_.BeginFirstFrameAlone(f)) return;
        target_ = Target::FrameAlone;
    } else {
        return;
    }
    frameColours_ = &composer_.ColoursOf(gif.stream, f);
}

std::uint8_t* FirstPaint::StillIndexes(const DecodedGif& gif) {
    if (target_ != Target::FrameAlone || gif.stream.frames.empty()) return nullptr;
    return composer_.StillIndexes(gif.stream.frames[0]);
}

void FirstPaint::Rows(const GifFrame& f, const std::uint8_t* indexes, std::uint32_t first, std::uint32_t end) {
    if (first != rows_ || end > height_) return;  // rows come once each, in order
    if (target_ == Target::Canvas)
        composer_.FirstFrameRows(f, *frameColours_, indexes, first, end);
    else if (target_ == Target::FrameAlone)
        composer_.FirstFrameAloneRows(f, *frameColours_, indexes, end);
    rows_ = end;
}

bool FirstPaint::Finish() {
    const bool whole = height_ > 0 && rows_ == height_;
    if (target_ == Target::Canvas && whole) composer_.FirstFrameShown();
    return target_ == Target::FrameAlone && whole;
}

void FrameComposer::FramesMirrored(const DecodedGif& gif, int flips, std::size_t first, std::size_t last) {
    if (HasCanvas() || frameHeld_ == kNoFrame || frameHeld_ < first || frameHeld_ > last) return;
    if (frameHeld_ >= gif.stream.frames.size()) {
        frameHeld_ = kNoFrame;
        return;
    }
    const GifFrame& f = gif.stream.frames[frameHeld_];
    FlipBlock(canvas_.data(), f.width, f.height, flips);
}

void FrameComposer::Mirror(int flips) {
    flips &= 3;
    if (!HasCanvas() || shown_ == kNoFrame || flips == 0) return;  // nothing composed yet
    ApplyClear();
    FlipBlock(canvas_.data(), width_, height_, flips);
    if (pictureShown_) FlipBlock(picture_.data(), width_, height_, flips);
    if (pending_ == Pending::Restore) FlipBlock(saved_.data(), savedWidth_, savedHeight_, flips);
}

void MirrorFrames(DecodedGif& gif, int flips, std::size_t first, std::size_t last) {
    flips &= 3;
    if (flips == 0) return;
    for (std::size_t k = first; k <= last && k < gif.stream.frames.size(); ++k) {
        std::uint8_t* indexes = gif.FrameIndexes(k);
        GifFrame& f = gif.stream.frames[k];
        if (flips & 1) f.left = gif.stream.imageWidth - f.width - f.left;
        if (flips & 2) f.top = gif.stream.imageHeight - f.height - f.top;
        if (indexes != nullptr) FlipBlock(indexes, f.width, f.height, flips);
    }
}

void FlipIndexes(std::uint8_t* indexes, std::uint32_t width, std::uint32_t height, int flips) {
    FlipBlock(indexes, width, height, flips);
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
