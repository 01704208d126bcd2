// Painting without a window: the colours of a frame, the canvas on which frames build on each other with their
// disposals, mirroring of the decoded frames, and the display scales of each stretch mode. The control (ani_gif.h)
// draws what this makes.
#pragma once

#include "anigif/film_strip.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

namespace qintar {

// A pixel: 32-bit ARGB. Frames and the canvas hold only opaque pixels (0xFFrrggbb) and the fully transparent pixel
// 0, so a buffer of them reads the same as premultiplied or straight alpha.
using Argb = std::uint32_t;
inline constexpr Argb kTransparentPixel = 0;
inline constexpr Argb kOpaqueBlack = 0xFF000000u;

// The colour of every index for one frame: the entries of its colour table opaque, indexes past the table opaque
// black, and the transparent index, when the frame has one, transparent (also when it lies past the table).
using FrameColors = std::array<Argb, 256>;
FrameColors ColorsOfFrame(const GifStream& stream, const GifFrame& frame);

// The allocator of pictures: resize does not zero them (UninitialisedAllocator, gif_stream.h), and a large one is
// given huge pages (AllocateBlock).
template <typename T> struct PixelAllocator : UninitialisedAllocator<T> {
    template <typename U> struct rebind { using other = PixelAllocator<U>; };
    PixelAllocator() = default;
    template <typename U> PixelAllocator(const PixelAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (n > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
        void* p = AllocateBlock(n * sizeof(T));
        if (p == nullptr) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t) noexcept { std::free(p); }
};

// Pixels in a buffer that resize does not zero.
using PixelBuffer = std::vector<Argb, PixelAllocator<Argb>>;

// Frame k (0-based) in colour: width x height pixels, rows top to bottom. out is resized; its memory stays from frame
// to frame unless it is large (over 4 MiB) and the frame would use less than half of it.
void FramePixels(const DecodedGif& gif, std::size_t k, PixelBuffer& out);
// Empties a frame's colours and lets a large buffer go.
void ReleaseFramePixels(PixelBuffer& buffer);

// The canvas of the whole image (`Canvas`) with the transparency mask (`TransparencyMask`) folded into its alpha:
// a transparent canvas pixel is a masked one, and it is black, as the mask's invariant wants.
class FrameComposer {
public:
    // Makes the canvas the decoded animation's CanvasKind asks for, in the memory of the one before when it fits
    // (unless that is large, over 4 MiB, and the new canvas would use less than half of it); CanvasKind::None leaves
    // no canvas. False when the canvas cannot be made (painting then draws frames straight from the strip).
    bool Reset(const DecodedGif& gif);
    // No canvas. Its memory stays for the next one.
    void Clear();
    // No canvas, and a large canvas's memory given back: for a holder that stays empty.
    void Release();

    bool HasCanvas() const { return !canvas_.empty(); }
    bool HasMask() const { return mask_; }
    std::uint32_t Width() const { return width_; }
    std::uint32_t Height() const { return height_; }
    // The canvas's pixels, once a frame's Before has run since Reset.
    const Argb* Pixels() const { return canvas_.data(); }

    // Before frame k (0-based) is shown: frame 1 empties the canvas (black, and all transparent with a mask); a
    // frame with disposal 3 keeps the pixels under it for After.
    void Before(const DecodedGif& gif, std::size_t k);
    // Frame k onto the canvas at its place, 1:1: its painted pixels replace the canvas's, its transparent pixels
    // leave them.
    void Draw(const DecodedGif& gif, std::size_t k);
    // After frame k has been shown: disposal 2 empties its rectangle again (black; transparent with a mask), disposal
    // 3 puts back what Before kept. Disposals 0 and 1 leave the frame on the canvas.
    void After(const DecodedGif& gif, std::size_t k);

    // Flips the whole canvas: bit 0 left to right, bit 1 top to bottom.
    void Mirror(int flips);

    // Rows first to end - 1 of frame f onto the canvas with the frame's colours, as Draw paints them; indexes is the
    // frame's first row. For a frame painted while it decodes (FirstPaint).
    void DrawRows(const GifFrame& f, const FrameColors& colors, const std::uint8_t* indexes, std::uint32_t first,
                  std::uint32_t end);
    // The canvas shows frame k as its paint leaves it (painted while it decoded): the next Before and Draw of frame
    // k leave the canvas as it is. Another frame's Before, Reset, Clear and Mirror forget it.
    void Composed(std::size_t k) { composed_ = k; }

private:
    void Fill(Argb colour);

    static constexpr std::size_t kNoFrame = ~std::size_t{0};
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    bool mask_ = false;
    std::size_t composed_ = kNoFrame;
    bool unfilled_ = false;  // Reset's black not written yet
    PixelBuffer canvas_;
    PixelBuffer saved_;  // disposal 3: the pixels under the frame, between Before and After
};

// Frame 1 painted while it decodes, as the first paint after a load paints it, while its rows are still in the
// cache: a load's FirstFrame (LoadGifData). Planned makes the canvas (FrameComposer::Reset). With paint set, frame 1's
// rows then go onto the canvas, when frame 1 stays there after its paint (disposal 0 or 1), or into colours
// (frameColors, as FramePixels makes them) for an animation without a canvas.
class FirstPaint final : public FirstFrame {
public:
    FirstPaint(FrameComposer& composer, PixelBuffer& frameColors, bool paint)
        : composer_(composer), colours_(frameColors), paint_(paint) {}
    void Planned(const DecodedGif& gif) override;
    void Rows(const GifFrame& f, const std::uint8_t* indexes, std::uint32_t first, std::uint32_t end) override;
    // After a load that succeeded: marks the canvas when frame 1 was painted onto it whole (FrameComposer::Composed);
    // true when frame 1's colours stand whole in frameColors.
    bool Finish();

private:
    enum class Target { Nothing, Canvas, Colours };
    FrameComposer& composer_;
    PixelBuffer& colours_;
    const bool paint_;
    Target target_ = Target::Nothing;
    FrameColors colors_{};
    std::uint32_t rows_ = 0;
    std::uint32_t height_ = 0;
};

// Flips frames first to last (0-based, inclusive) in place in the strip, bit 0 of flips left to right and bit 1 top
// to bottom, and moves each frame's place in the image with it (left = image width - width - left, and likewise top).
void MirrorFrames(DecodedGif& gif, int flips, std::size_t first, std::size_t last);

// What a stretch mode makes of a control of width x height pixels: the size to paint and the scales.
struct StretchResult {
    int width = 0;
    int height = 0;
    float scaleX = 1;
    float scaleY = 1;
};

// Stretch modes: 0 actual size (clipped to the control), 1 fit keeping the proportions, 2 fill the control, 3 fit
// keeping the proportions but never enlarged, 4 the image's own size; any other value works as 1. An image with no
// pixels leaves the size as it is at scale 1.
StretchResult CalcStretch(int stretch, int width, int height, std::uint32_t imageWidth, std::uint32_t imageHeight);

// The nearest whole number, halves to even.
int RoundPixels(double value);

}  // namespace qintar
