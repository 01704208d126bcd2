// Frame decoding into the film strip: every frame's palette indexes side by side in one 8-bit surface, plus the
// decision which composition surfaces the painter needs.
#pragma once

#include "anigif/gif_stream.h"
#include "anigif/lzw.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace qintar {

// A block of memory that stays with its holder from animation to animation (gif_limits.h) and grows when an animation
// needs more. From 128 KiB up (the client's malloc threshold) the block is a mapping of its own: its pages are asked
// for at once rather than faulted in one by one, from 4 MiB up on huge pages, and when it grows the pages it holds stay
// with it, so that only the part added is new memory. Smaller blocks come from the heap.
class KeptBlock {
public:
    KeptBlock() = default;
    KeptBlock(KeptBlock&& other) noexcept { *this = std::move(other); }
    KeptBlock& operator=(KeptBlock&& other) noexcept {
        if (this != &other) {
            Free();
            std::swap(data_, other.data_);
            std::swap(capacity_, other.capacity_);
            std::swap(mapped_, other.mapped_);
        }
        return *this;
    }
    ~KeptBlock() { Free(); }

    std::uint8_t* Data() const { return data_; }
    // Bytes of the block.
    std::size_t Capacity() const { return capacity_; }
    // Makes the block hold at least bytes. What it held is not kept. False when there is no memory (the block is then
    // as it was, or empty).
    bool Reserve(std::size_t bytes);
    // Gives back all of the block but its first bytes, which stay as they are (0: the whole block).
    void ShrinkTo(std::size_t bytes);

private:
    void Free();
    std::uint8_t* data_ = nullptr;
    std::size_t capacity_ = 0;
    bool mapped_ = false;  // a mapping of its own, else from the heap
};

// What the painter composes frames on.
enum class CanvasKind {
    None,            // frames are drawn straight from the strip
    Canvas,          // a canvas of the whole image, opaque (black where no frame has painted yet)
    CanvasWithMask,  // a canvas plus a transparency mask: the composed image can have holes
};

// All frames as palette indexes, one after the other, each at its own size: frame f's width x height indexes, rows
// top to bottom and f.width apart, from f.stripOffset. Pixels no frame data reached are 0, once the frame is rendered.
// The block stays from strip to strip: a new strip that fits in it takes it over, a larger one grows it (KeptBlock);
// Trim gives back what the strip does not need (KeepsBlock, gif_limits.h).
class FilmStrip {
public:
    // Bytes the frames take.
    std::size_t Size() const { return size_; }
    // No strip made since the last Clear.
    bool IsEmpty() const { return !made_; }
    // Frame f's indexes; null when the frame has no pixels or does not lie in the strip.
    const std::uint8_t* Pixels(const GifFrame& f) const { return Place(f); }
    std::uint8_t* Pixels(const GifFrame& f) { return Place(f); }

    // Makes a strip of size indexes whose values are not set yet (rendering a frame writes its whole area); false
    // (and an empty strip) when it breaks kMaxStripBytes or cannot be allocated.
    bool Reset(std::size_t size);
    // Empties the strip. The block stays for the next strip.
    void Clear();
    // A block over 4 MiB of which the strip uses at most half (KeepsBlock) is given back: the strip moves to a block
    // of its own size, or, when there is no strip, the block goes.
    void Trim();
    // Empties the strip and lets a large block go.
    void Release();
    // Bytes of the block.
    std::size_t HeldBytes() const { return block_.Capacity(); }

private:
    std::uint8_t* Place(const GifFrame& f) const;

    bool made_ = false;
    std::size_t size_ = 0;
    KeptBlock block_;
};

// The strip's size and the composition surfaces for a parsed stream.
struct StripPlan {
    bool ok = false;                 // false: the strip cannot be made (empty, or over a limit); the load fails
    std::size_t size = 0;            // bytes of the frames to render
    std::size_t framesToRender = 0;  // frame 1 alone in design mode and for a one-frame image, else all
    CanvasKind canvas = CanvasKind::None;
    bool anyTransparent = false;
};

// Decides the strip and canvas, checks every limit, and sets each frame's stripOffset. The limit is on the frames
// side by side (the sum of their widths times the tallest height), whatever the frames take stored one after the
// other, so that the same files load whichever way they are stored.
StripPlan PlanFilmStrip(GifStream& stream, bool designMode);

// Hears a frame's rows as they become final in the strip, while the frame decodes: rows first to end - 1 of frame f,
// whose rows start at indexes (f.width apart). Every row once, in order from the top; an interlaced frame's all at
// once when it is done. Lets the rows be used while they are still in the cache. Until the frame's last rows come,
// which is only once its decoding has ended, the decoder may still read the rows it handed on (it copies strings from
// them): they are to be read, not written.
class FrameRows {
public:
    virtual void Rows(const GifFrame& f, const std::uint8_t* indexes, std::uint32_t first, std::uint32_t end) = 0;

protected:
    ~FrameRows() = default;
};

// Decodes frames into a strip. One renderer serves a whole load, so its buffers are allocated once.
class FrameRenderer {
public:
    // Decodes frame k (0-based) of stream from gifBytes into its place in strip. Undecodable data (a bad code, a bad
    // code size, data cut short) ends the frame: what was decoded stays, the rest is index 0. Frames are rendered in
    // their order: rendering one may write over the first bytes of the next one's place. rows, when given, hears the
    // frame's rows as they become final.
    LzwResult RenderFrame(std::span<const std::uint8_t> gifBytes, const GifStream& stream, std::size_t k,
                          FilmStrip& strip, FrameRows* rows = nullptr);
    // The same into place, which holds the frame's pixels + LzwDecoder::kOutputSlack bytes.
    LzwResult RenderFrame(std::span<const std::uint8_t> gifBytes, const GifStream& stream, std::size_t k,
                          std::uint8_t* place, FrameRows* rows = nullptr);

    // Decodes frame k into pixels (width x height, rows top to bottom, de-interlaced); pixels is resized.
    LzwResult DecodeFrame(std::span<const std::uint8_t> gifBytes, const GifStream& stream, std::size_t k,
                          std::vector<std::uint8_t>& pixels);

private:
    // Decodes frame k's pixels in code order into out, which has room for pixels + LzwDecoder::kOutputSlack
    // bytes; pixels the data does not reach are 0.
    LzwResult DecodeLinear(std::span<const std::uint8_t> gifBytes, const GifStream& stream, std::size_t k,
                           std::uint8_t* out, std::size_t pixels, LzwProgress* progress = nullptr);

    // Moves the rows of an interlaced frame, in the order the data gives them, to their places.
    void Deinterlace(std::uint8_t* pixels, std::uint32_t width, std::uint32_t height);

    LzwDecoder lzw_;
    KeptBlock scratch_;  // Deinterlace: the row kept aside and a byte a row (at most 128 KiB)
};

// Maps row i of an interlaced image of the given height (in the order the data gives rows) to its place.
std::uint32_t InterlacedRow(std::uint32_t i, std::uint32_t height);
// The other way: the row, in the order the data gives rows, that goes to the given place.
std::uint32_t InterlacedSource(std::uint32_t row, std::uint32_t height);

// Why a load failed.
enum class LoadError {
    None,
    NoFrames,       // no GIF signature, no image, an image without any colour table, or input over kMaxGifBytes
    TooManyFrames,  // more than kMaxFrames frames
    TooLarge,       // the image or the film strip breaks a size limit, or the strip would be empty
};

// A decoded animation: the stream's records and the strip. What a load hands to the control.
struct DecodedGif {
    LoadError error = LoadError::None;
    GifStream stream;
    FilmStrip strip;
    CanvasKind canvas = CanvasKind::None;
    std::size_t renderedFrames = 0;  // frames 1 to renderedFrames are in the strip
    std::size_t framesToRender = 0;  // what the strip was planned for
    // A still whose indexes were decoded into the block of its colours (FirstFrame::StillIndexes), which took them
    // over: there is no strip, and FrameIndexes(0) is null. DecodeStill gives them again from the same bytes.
    bool stillInColours = false;
    std::size_t FrameCount() const { return stream.frames.size(); }
    // Frame k's (0-based) indexes, rows top to bottom and the frame's width apart; null when the frame has no
    // pixels or is not rendered.
    const std::uint8_t* FrameIndexes(std::size_t k) const;
    std::uint8_t* FrameIndexes(std::size_t k);
    // No animation; the lists and the strip's block stay for the next load, which refills them.
    void Clear();
    // Gives back what the animation does not need (FilmStrip::Trim, GifStream::Trim).
    void Trim();
    // No animation, and large lists and strip blocks given back: for a holder that stays empty.
    void Release();
    // Bytes the lists and the strip hold.
    std::size_t HeldBytes() const { return stream.HeldBytes() + strip.HeldBytes(); }
};

// How much a load decodes.
enum class LoadMode {
    Run,            // every frame
    RunFirstFrame,  // frame 1 now; DecodeRemainingFrames later (shows frame 1 at once, the rest a moment later)
    Design,         // frame 1 alone, in a strip of its own size
};

// Sees a load's first frame as it decodes: Planned once the animation is planned (its records, tables, canvas kind
// and strip made, no frame decoded yet), then frame 1's rows as they become final (FrameRows).
class FirstFrame : public FrameRows {
public:
    virtual void Planned(const DecodedGif& gif) = 0;
    // For a still (one frame to render, no canvas) whose data are no larger than its indexes, asked after Planned,
    // before the strip is made: a place for frame 1's indexes in place of the strip, of its pixels +
    // LzwDecoder::kOutputSlack bytes, whose rows then come to Rows from there (and may be written over once the last
    // of them has come). The still then takes no strip (DecodedGif::stillInColours). Null: the strip.
    virtual std::uint8_t* StillIndexes(const DecodedGif& gif) {
        static_cast<void>(gif);
        return nullptr;
    }

protected:
    ~FirstFrame() = default;
};

// Parses gifBytes, plans the strip and decodes as the mode says, into out's lists and strip block where they serve.
// Returns the number of frames (0 on failure: no GIF, no usable frame, a limit broken, or a strip that cannot be made;
// out is then empty, its large blocks released). first, when given, sees frame 1 decoded (not on failure).
std::size_t LoadGifData(std::span<const std::uint8_t> gifBytes, DecodedGif& out, LoadMode mode = LoadMode::Run,
                        FirstFrame* first = nullptr);

// Decodes the frames a RunFirstFrame load left, from the same bytes.
void DecodeRemainingFrames(std::span<const std::uint8_t> gifBytes, DecodedGif& gif);

// A still without a strip (DecodedGif::stillInColours): frame 1's indexes decoded again from the bytes it was loaded
// from, as the strip would hold them before any mirroring (width x height, rows top to bottom); indexes is resized.
// False, and indexes empty, when gif holds no such still.
bool DecodeStill(std::span<const std::uint8_t> gifBytes, const DecodedGif& gif, std::vector<std::uint8_t>& indexes);

}  // namespace qintar
