// Painting without a window: the colours of a frame, the canvas on which frames build on each other with their
// disposals, mirroring of the decoded frames, and the display scales of each stretch mode. The control (ani_gif.h)
// draws what this makes.
#pragma once

#include "anigif/film_strip.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace qintar {

// A pixel: 32-bit ARGB. Frames and the canvas hold only opaque pixels (0xFFrrggbb) and the fully transparent pixel
// 0, so a buffer of them reads the same as premultiplied or straight alpha.
using Argb = std::uint32_t;
inline constexpr Argb kTransparentPixel = 0;
inline constexpr Argb kOpaqueBlack = 0xFF000000u;

// The colour of every index for one frame: the entries of its colour table opaque, indexes past the table opaque
// black, and the transparent index, when the frame has one, transparent (also when it lies past the table).
using FrameColours = std::array<Argb, 256>;
FrameColours ColoursOfFrame(const GifStream& stream, const GifFrame& frame);

// Pixels in a kept block (KeptBlock, film_strip.h): their values are not set when the buffer is sized, and the block
// stays from picture to picture, grown when a picture needs more.
class PixelBuffer {
public:
    Argb* data() { return reinterpret_cast<Argb*>(block_.Data()); }
    const Argb* data() const { return reinterpret_cast<const Argb*>(block_.Data()); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Holds n pixels whose values are not set, and extra bytes after them. False, and an empty buffer, when there is
    // no memory.
    bool Resize(std::size_t n, std::size_t extra = 0);
    // No pixels; the block stays.
    void clear() { size_ = 0; }
    // A block over 4 MiB of which the pixels use at most half is given back down to their size, which keeps them
    // (KeepsBlock, gif_limits.h).
    void Trim();
    // No pixels, and a large block given back.
    void Release() {
        clear();
        Trim();
    }
    // Bytes of the block.
    std::size_t HeldBytes() const { return block_.Capacity(); }

private:
    KeptBlock block_;
    std::size_t size_ = 0;
};

// The canvas of the whole image (`Canvas`) with the transparency mask (`TransparencyMask`) folded into its alpha:
// a transparent canvas pixel is a masked one, and it is black, as the mask's invariant wants.
//
// Frames are put on the canvas in the order they are shown, each frame's disposal applied when the next one is shown
// (so that a repaint of the frame shown costs nothing). Frames the animation passed without a paint are composed on
// the way to the next frame shown, as painting each of them would have left the canvas.
//
// An animation without a canvas (a still, or frames that are each taken off again) is painted frame by frame: the
// frame's colours are made in the same block the canvas takes, so that a still after animations finds its memory in
// place (Frame). A still's indexes may be decoded into that block's last quarter and turned into colours where they
// lie (StillIndexes), so that it takes no strip.
class FrameComposer {
public:
    // Makes the canvas the decoded animation's CanvasKind asks for, in the memory of the one before when it fits;
    // CanvasKind::None leaves no canvas (its memory stays, for the frames' colours). False when the canvas cannot be
    // made (painting then draws frames straight from the strip).
    bool Reset(const DecodedGif& gif);
    // No canvas. Its memory stays for the next one.
    void Clear();
    // Gives back what the animation does not need: a canvas, picture or saved area over 4 MiB of which it uses at most
    // half, or none (KeepsBlock, gif_limits.h), whether or not the animation has a canvas.
    void Trim();
    // No canvas, and large blocks given back: for a holder that stays empty.
    void Release();
    // Bytes the canvas, the picture and the saved area hold.
    std::size_t HeldBytes() const;

    bool HasCanvas() const { return width_ != 0; }
    bool HasMask() const { return mask_; }
    std::uint32_t Width() const { return width_; }
    std::uint32_t Height() const { return height_; }

    // The picture of frame k (0-based) as painting every frame in turn leaves it when k is painted: from the frame
    // shown last (or from frame 1 again, when k comes before it) each frame passed is composed and disposed of, then
    // frame k is put on with its transparency. Showing the frame shown already changes nothing. Returns Pixels();
    // null without a canvas or for a frame the animation does not have.
    const Argb* Show(const DecodedGif& gif, std::size_t k);
    // The picture of the frame shown last: Width() x Height() pixels, rows top to bottom.
    const Argb* Pixels() const { return pictureShown_ ? picture_.data() : canvas_.data(); }

    // Frame k (0-based) alone in colour, for an animation without a canvas: its width x height pixels, rows top to
    // bottom, in the canvas's block; made once for a frame shown again. Null with a canvas, and for a frame without
    // pixels.
    const Argb* Frame(const DecodedGif& gif, std::size_t k);

    // Flips the picture shown and what the next frames build on: bit 0 left to right, bit 1 top to bottom. The
    // frames themselves are flipped by MirrorFrames, their colours by FramesMirrored.
    void Mirror(int flips);
    // The frames in the strip changed: a frame's colours made are made again when it is shown next.
    void FramesChanged() { frameHeld_ = kNoFrame; }
    // Frames first to last were flipped (MirrorFrames(gif, flips, first, last)): the colours made of one of them are
    // flipped with it, where they stand (a still whose indexes are not kept could not make them again).
    void FramesMirrored(const DecodedGif& gif, int flips, std::size_t first, std::size_t last);

private:
    friend class FirstPaint;
    struct Rect {
        std::uint32_t left = 0, top = 0, width = 0, height = 0;
        bool Empty() const { return width == 0 || height == 0; }
        bool Contains(const Rect& r) const {
            return r.left >= left && r.top >= top && r.left + r.width <= left + width &&
                   r.top + r.height <= top + height;
        }
        bool operator==(const Rect&) const = default;
    };
    enum class Pending { None, Clear, Restore };  // the disposal of the frame shown, not applied yet

    // Frame 1 painted as it decodes, onto the canvas: set up (false when it cannot be), its rows, and its paint done.
    bool BeginFirstFrame(const DecodedGif& gif);
    void FirstFrameRows(const GifFrame& f, const FrameColours& colours, const std::uint8_t* indexes,
                        std::uint32_t first, std::uint32_t end);
    void FirstFrameShown();
    // Frame 1 alone in colour as it decodes, without a canvas: the block sized (false when it cannot be), its rows,
    // and the frame held.
    bool BeginFirstFrameAlone(const GifFrame& f);
    void FirstFrameAloneRows(const GifFrame& f, const FrameColours& colours, const std::uint8_t* indexes,
                             std::uint32_t end);
    // Frame 1 alone: the block's last quarter, for its indexes (FirstFrame::StillIndexes); null when not sized for it.
    std::uint8_t* StillIndexes(const GifFrame& f);

    void Begin(const DecodedGif& gif);
    void Settle(const DecodedGif& gif);
    // The steps that draw take the colours of the frame's indexes (ColoursOf) from their caller.
    void Pass(const DecodedGif& gif, std::size_t k, const FrameColours& colours);
    void Present(const DecodedGif& gif, std::size_t k, const FrameColours& colours);
    void Draw(const GifFrame& f, const std::uint8_t* indexes, const FrameColours& colours);
    bool ShowOnPicture(const GifFrame& f, const std::uint8_t* indexes, const FrameColours& colours);
    // The colours of frame f's indexes, made once for a run of frames that share a colour table and transparency.
    const FrameColours& ColoursOf(const GifStream& stream, const GifFrame& f);
    bool Covers(const GifFrame& f) const;
    void ApplyClear();
    void FillRect(Argb* pixels, const Rect& r, Argb colour);
    void FillAround(Argb* pixels, const Rect& outer, const Rect& inner, Argb colour);
    Argb Empty() const { return mask_ ? kTransparentPixel : kOpaqueBlack; }
    Rect All() const { return {0, 0, width_, height_}; }

    static constexpr std::size_t kNoFrame = ~std::size_t{0};
    std::size_t frameHeld_ = kNoFrame;  // without a canvas: the frame whose colours canvas_ holds
    std::size_t aloneDone_ = 0;         // frame 1 alone as it decodes: its pixels made colours so far
    bool indexesInBlock_ = false;       // and its indexes in the block's last quarter (StillIndexes)
    std::uint32_t width_ = 0;           // the canvas's size; 0 without one
    std::uint32_t height_ = 0;
    bool mask_ = false;
    std::size_t shown_ = kNoFrame;  // the frame whose picture Pixels() holds; none since Reset
    Pending pending_ = Pending::None;
    bool pictureShown_ = false;  // the picture is in picture_; the canvas holds what the next frame builds on
    Rect clear_;                 // an area of the canvas that is empty (Empty()) though its pixels are not written yet
    bool firstOver_ = false;     // frame 1's rows as they decode go over the canvas, not into its cleared area
    // ColoursOf's last colours, and the colour table and transparency they were made for. Read by ColoursOf alone.
    std::uint64_t cachedColoursKey_ = ~std::uint64_t{0};
    FrameColours cachedColours_{};
    PixelBuffer canvas_;   // the canvas; without one, a frame's colours
    PixelBuffer picture_;  // disposal 3 over most of the canvas: the frame shown, composed beside the canvas
    PixelBuffer saved_;    // disposal 3 over a smaller area: the pixels under the frame, put back at the next frame
    std::uint32_t savedWidth_ = 0;
    std::uint32_t savedHeight_ = 0;
};

// Frame 1 painted while it decodes, as the first paint after a load paints it, while its rows are still in the
// cache: a load's FirstFrame (LoadGifData). Planned makes the canvas (FrameComposer::Reset). With paint set, frame 1's
// rows then go onto the canvas; for an animation without a canvas they go into the frame's colours there
// (FrameComposer::Frame) in any case, since those are flipped with the frame when it is mirrored (FramesMirrored), and
// a still's indexes are decoded into their block (StillIndexes). The colours of its indexes are the composer's own
// table of them.
class FirstPaint final : public FirstFrame {
public:
    // paint: frame 1 onto the canvas as it decodes; false when it is to be mirrored first.
    FirstPaint(FrameComposer& composer, bool paint) : composer_(composer), paint_(paint) {}
    void Planned(const DecodedGif& gif) override;
    std::uint8_t* StillIndexes(const DecodedGif& gif) override;
    void Rows(const GifFrame& f, const std::uint8_t* indexes, std::uint32_t first, std::uint32_t end) override;
    // After a load that succeeded: the canvas shows frame 1 when its rows all came (FrameComposer::Show(gif, 0) then
    // changes nothing), or frame 1's colours stand whole (FrameComposer::Frame(gif, 0) then makes nothing). True in
    // the second case.
    bool Finish();

private:
    enum class Target { Nothing, Canvas, FrameAlone };
    FrameComposer& composer_;
    const bool paint_;
    Target target_ = Target::Nothing;
    const FrameColours* frameColours_ = nullptr;  // the colours of frame 1's indexes
    std::uint32_t rows_ = 0;
    std::uint32_t height_ = 0;
};

// Flips frames first to last (0-based, inclusive) in place in the strip, bit 0 of flips left to right and bit 1 top
// to bottom, and moves each frame's place in the image with it (left = image width - width - left, and likewise top).
void MirrorFrames(DecodedGif& gif, int flips, std::size_t first, std::size_t last);
// Flips one frame's indexes (width x height, rows top to bottom) in place as MirrorFrames flips a frame's.
void FlipIndexes(std::uint8_t* indexes, std::uint32_t width, std::uint32_t height, int flips);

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
