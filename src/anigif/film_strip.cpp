#include "anigif/film_strip.h"

#include "anigif/gif_limits.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <sys/mman.h>

namespace qintar {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kPage = 4096;
constexpr std::size_t kPopulatedBytes = std::size_t{128} << 10;

}  // namespace

// A large strip or picture is written once from end to end, right after it is made, and read in whole. Asking for huge
// pages there spares the system a fault for every 4 KiB page, which costs more than decoding the page, and the
// processor a page-table walk every 4 KiB; the memory is the same. A smaller block from 128 KiB up is still a mapping
// of its own (the client's malloc setting) whose pages the system would fault in one by one as they are first
// written: its pages are asked for in one go instead, which is the same memory without a trap for every page.
void* AllocateBlock(std::size_t size) {
    void* p = nullptr;
    std::size_t mapped = size;
#ifdef MADV_HUGEPAGE
    if (size >= 2 * kHugePage) {
        mapped = (size + kHugePage - 1) / kHugePage * kHugePage;
        p = std::aligned_alloc(kHugePage, mapped);
        if (p != nullptr) ::madvise(p, mapped, MADV_HUGEPAGE);  // only a hint: without it the pages are small
    }
#endif
    if (p == nullptr) {
        p = std::malloc(size);
        mapped = size;
    }
#ifdef MADV_POPULATE_WRITE
    if (p != nullptr && size >= kPopulatedBytes) {
        // The whole pages inside the block; only a hint: older systems fault them in as they are written.
        const auto first = (reinterpret_cast<std::uintptr_t>(p) + kPage - 1) & ~std::uintptr_t{kPage - 1};
        const auto last = (reinterpret_cast<std::uintptr_t>(p) + mapped) & ~std::uintptr_t{kPage - 1};
        if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
    }
#endif
    return p;
}

bool FilmStrip::Reset(std::size_t size) {
    Clear();
    if (size > kMaxStripBytes) return false;
    // The slack lets the decoder write whole words at the end of the last frame. Not zeroed here: rendering writes a
    // frame's whole area.
    // The block stays from strip to strip (Trim gives back what is not needed): every block from 128 KiB up is a
    // mapping of its own, given back when it is freed, and a new one for every animation started would be faulted in
    // (and zeroed by the system).
    const std::size_t needed = size + LzwDecoder::kOutputSlack;
    if (needed > capacity_) {
        bits_.reset();
        capacity_ = 0;
        bits_.reset(static_cast<std::uint8_t*>(AllocateBlock(needed)));
        if (!bits_) return false;
        capacity_ = needed;
    }
    size_ = size;
    made_ = true;
    return true;
}

void FilmStrip::Clear() {
    made_ = false;
    size_ = 0;
}

void FilmStrip::Trim() {
    const std::size_t used = made_ ? size_ + LzwDecoder::kOutputSlack : 0;
    if (KeepsBlock(capacity_, used)) return;
    std::unique_ptr<std::uint8_t[], Free> smaller;
    if (used > 0) {
        smaller.reset(static_cast<std::uint8_t*>(AllocateBlock(used)));
        if (!smaller) return;  // the strip stays where it is
        std::memcpy(smaller.get(), bits_.get(), size_);
    }
    bits_ = std::move(smaller);
    capacity_ = used;
}

void FilmStrip::Release() {
    Clear();
    Trim();
}

std::uint8_t* FilmStrip::Place(const GifFrame& f) const {
    if (!made_ || f.width == 0 || f.height == 0 || f.stripOffset > size_) return nullptr;
    if (std::uint64_t{f.width} * f.height > size_ - f.stripOffset) return nullptr;
    return bits_.get() + f.stripOffset;
}

StripPlan PlanFilmStrip(GifStream& stream, bool designMode) {
    StripPlan plan;
    auto& frames = stream.frames;
    if (frames.empty() || frames.size() > kMaxFrames) return plan;
    if (std::uint64_t{stream.imageWidth} * stream.imageHeight > kMaxImagePixels) return plan;

    // Sums of at most kMaxFrames products of 16-bit sides fit 64 bits.
    std::uint64_t sumWidth = 0;
    std::uint64_t sumArea = 0;
    std::uint32_t maxHeight = 0;
    bool allDisposal2 = true;
    bool anyDisposal23 = false;
    for (auto& f : frames) {
        f.stripOffset = static_cast<std::size_t>(std::min<std::uint64_t>(sumArea, kMaxStripBytes + 1));
        sumArea += std::uint64_t{f.width} * f.height;
        sumWidth += f.width;
        maxHeight = std::max(maxHeight, f.height);
        plan.anyTransparent = plan.anyTransparent || f.transparencyFlag != 0;
        allDisposal2 = allDisposal2 && f.disposal == 2;
        anyDisposal23 = anyDisposal23 || f.disposal == 2 || f.disposal == 3;
    }

    std::uint64_t sideBySide = 0;  // the frames' widths side by side times the tallest height
    std::uint64_t size = 0;
    if (designMode || frames.size() == 1) {
        sideBySide = std::uint64_t{frames[0].width} * frames[0].height;
        size = sideBySide;
        plan.framesToRender = 1;
        plan.canvas = CanvasKind::None;
    } else {
        sideBySide = sumWidth * maxHeight;
        size = sumArea;
        plan.framesToRender = frames.size();
        const GifFrame& first = frames[0];
        bool laterTransparent = false;
        for (std::size_t k = 1; k < frames.size(); ++k)
            laterTransparent = laterTransparent || frames[k].transparencyFlag != 0;
        if (allDisposal2)
            plan.canvas = CanvasKind::None;
        else if (anyDisposal23 || first.transparencyFlag)
            plan.canvas = CanvasKind::CanvasWithMask;
        else if (laterTransparent)
            plan.canvas = (first.width != stream.imageWidth || first.height != stream.imageHeight)
                              ? CanvasKind::CanvasWithMask
                              : CanvasKind::Canvas;
        else
            plan.canvas = CanvasKind::Canvas;
    }
    plan.ok = sideBySide != 0 && sideBySide <= kMaxStripBytes;
    plan.size = plan.ok ? static_cast<std::size_t>(size) : 0;
    return plan;
}

std::uint32_t InterlacedSource(std::uint32_t row, std::uint32_t height) {
    const std::uint32_t pass1 = (height + 7) / 8;
    const std::uint32_t pass2 = (height + 3) / 8;
    const std::uint32_t pass3 = (height + 1) / 4;
    if (row % 8 == 0) return row / 8;
    if (row % 8 == 4) return pass1 + row / 8;
    if (row % 4 == 2) return pass1 + pass2 + row / 4;
    return pass1 + pass2 + pass3 + row / 2;
}

std::uint32_t InterlacedRow(std::uint32_t i, std::uint32_t height) {
    const std::uint32_t pass1 = (height + 7) / 8;
    if (i < pass1) return i * 8;
    i -= pass1;
    const std::uint32_t pass2 = (height + 3) / 8;
    if (i < pass2) return 4 + i * 8;
    i -= pass2;
    const std::uint32_t pass3 = (height + 1) / 4;
    if (i < pass3) return 2 + i * 4;
    i -= pass3;
    return 1 + i * 2;
}

namespace {

// The frame's code data: where it starts (after the LZW minimum code size) and that size.
struct CodeData {
    std::size_t first = 0;  // offset of the first sub-block's size byte
    std::size_t end = 0;    // end of the span
    int minCodeSize = 0;
};

bool LocateCodes(std::span<const std::uint8_t> gifBytes, const FrameSpan& span, CodeData& out) {
    const std::size_t end = std::min(gifBytes.size(), span.position + span.length);
    std::size_t p = span.position + 9;  // packed byte of the image descriptor
    if (p >= end) return false;
    const std::uint8_t packed = gifBytes[p++];
    if (packed & 0x80) p += std::size_t{3} << ((packed & 7u) + 1);
    if (p >= end) return false;
    out.minCodeSize = gifBytes[p++];
    out.first = p;
    out.end = end;
    return true;
}

}  // namespace

LzwResult FrameRenderer::DecodeLinear(std::span<const std::uint8_t> gifBytes, const GifStream& stream, std::size_t k,
                                      std::uint8_t* out, std::size_t pixels, LzwProgress* progress) {
    LzwResult result;
    result.end = LzwEnd::DataExhausted;
    CodeData where;
    if (k < stream.spans.size() && LocateCodes(gifBytes, stream.spans[k], where))
        result = lzw_.Decode(gifBytes.subspan(where.first, where.end - where.first), where.minCodeSize,
                             std::span(out, pixels), progress);
    std::fill(out + result.pixels, out + pixels, std::uint8_t{0});
    return result;
}

void FrameRenderer::Deinterlace(std::uint8_t* pixels, std::uint32_t width, std::uint32_t height) {
    // Each row moves once along the cycles of the permutation: a cycle's first row is kept aside, every other row
    // takes the row that belongs in its place, and the last takes the one kept aside.
    moved_.assign(height, 0);
    row_.resize(width);
    const std::size_t w = width;
    for (std::uint32_t start = 0; start < height; ++start) {
        if (moved_[start] || InterlacedSource(start, height) == start) continue;
        std::memcpy(row_.data(), pixels + start * w, w);
        std::uint32_t at = start;
        for (;;) {
            moved_[at] = 1;
            const std::uint32_t from = InterlacedSource(at, height);
            if (from == start) {
                std::memcpy(pixels + at * w, row_.data(), w);
                break;
            }
            std::memcpy(pixels + at * w, pixels + from * w, w);
            at = from;
        }
    }
}

LzwResult FrameRenderer::RenderFrame(std::span<const std::uint8_t> gifBytes, const GifStream& stream, std::size_t k,
                                     FilmStrip& strip, FrameRows* rows) {
    if (k >= stream.frames.size()) return {};
    const GifFrame& f = stream.frames[k];
    // The plan gave the frame its place; check anyway, a frame must never write outside the strip.
    std::uint8_t* place = strip.Pixels(f);
    if (place == nullptr) return {};
    const std::uint32_t w = f.width;
    const std::uint32_t h = f.height;
    const std::size_t pixels = std::size_t{w} * h;
    // The decoder's slack runs into the next frame's place, not rendered yet, or into the strip's own slack.
    if (!f.interlaced) {
        if (rows == nullptr) return DecodeLinear(gifBytes, stream, k, place, pixels);
        // Rows handed on in bands of some 8 KiB of indexes, while they are in the cache.
        struct Bands final : LzwProgress {
            Bands(FrameRows& to, const GifFrame& frame, const std::uint8_t* at)
                : LzwProgress(std::max<std::size_t>(frame.width, 16384)), rows(to), f(frame), indexes(at) {}
            void Decoded(std::size_t pixels) override { Through(static_cast<std::uint32_t>(pixels / f.width)); }
            void Through(std::uint32_t end) {
                if (end > done) rows.Rows(f, indexes, done, end);
                done = std::max(done, end);
            }
            FrameRows& rows;
            const GifFrame& f;
            const std::uint8_t* indexes;
            std::uint32_t done = 0;
        } bands(*rows, f, place);
        const LzwResult result = DecodeLinear(gifBytes, stream, k, place, pixels, &bands);
        bands.Through(h);  // the rest, and the rows the data did not reach (index 0)
        return result;
    }
    // The rows in the order the data gives them, then each moved to its place.
    const LzwResult result = DecodeLinear(gifBytes, stream, k, place, pixels);
    Deinterlace(place, w, h);
    if (rows != nullptr) rows->Rows(f, place, 0, h);
    return result;
}

LzwResult FrameRenderer::DecodeFrame(std::span<const std::uint8_t> gifBytes, const GifStream& stream, std::size_t k,
                                     std::vector<std::uint8_t>& pixels) {
    pixels.clear();
    if (k >= stream.frames.size()) return {};
    const GifFrame& f = stream.frames[k];
    const std::uint64_t count = std::uint64_t{f.width} * f.height;
    if (count == 0 || count > kMaxImagePixels) return {};
    pixels.resize(static_cast<std::size_t>(count) + LzwDecoder::kOutputSlack);
    const LzwResult result = DecodeLinear(gifBytes, stream, k, pixels.data(), static_cast<std::size_t>(count));
    pixels.resize(static_cast<std::size_t>(count));
    if (f.interlaced) Deinterlace(pixels.data(), f.width, f.height);
    return result;
}

namespace {

// One renderer a thread, so that its buffers serve load after load.
FrameRenderer& Renderer() {
    thread_local FrameRenderer renderer;
    return renderer;
}

}  // namespace

void DecodedGif::Clear() {
    error = LoadError::None;
    stream.Clear();
    strip.Clear();
    canvas = CanvasKind::None;
    renderedFrames = 0;
    framesToRender = 0;
}

void DecodedGif::Trim() {
    stream.Trim();
    strip.Trim();
}

void DecodedGif::Release() {
    Clear();
    Trim();
}

const std::uint8_t* DecodedGif::FrameIndexes(std::size_t k) const {
    return k < renderedFrames && k < stream.frames.size() ? strip.Pixels(stream.frames[k]) : nullptr;
}

std::uint8_t* DecodedGif::FrameIndexes(std::size_t k) {
    return k < renderedFrames && k < stream.frames.size() ? strip.Pixels(stream.frames[k]) : nullptr;
}

std::size_t LoadGifData(std::span<const std::uint8_t> gifBytes, DecodedGif& out, LoadMode mode, FirstFrame* first) {
    const bool designMode = mode == LoadMode::Design;
    out.Clear();
    if (ParseGif(gifBytes, out.stream) == 0) {
        const bool tooMany = out.stream.tooManyFrames;
        out.Release();
        out.error = tooMany ? LoadError::TooManyFrames : LoadError::NoFrames;
        return 0;
    }
    const StripPlan plan = PlanFilmStrip(out.stream, designMode);
    if (!plan.ok || !out.strip.Reset(plan.size)) {
        out.Release();
        out.error = LoadError::TooLarge;
        return 0;
    }
    out.canvas = plan.canvas;
    out.framesToRender = plan.framesToRender;
    // Every frame rendered writes its whole place; the places of the frames left for later are read by no one
    // before those frames are rendered (FrameIndexes).
    const std::size_t now = mode == LoadMode::RunFirstFrame ? 1 : plan.framesToRender;
    if (first != nullptr) first->Planned(out);
    FrameRenderer& renderer = Renderer();
    for (std::size_t k = 0; k < now; ++k)
        renderer.RenderFrame(gifBytes, out.stream, k, out.strip, k == 0 ? first : nullptr);
    out.renderedFrames = now;
    return out.FrameCount();
}

void DecodeRemainingFrames(std::span<const std::uint8_t> gifBytes, DecodedGif& gif) {
    FrameRenderer& renderer = Renderer();
    for (std::size_t k = gif.renderedFrames; k < gif.framesToRender; ++k)
        renderer.RenderFrame(gifBytes, gif.stream, k, gif.strip);
    gif.renderedFrames = gif.framesToRender;
}

}  // namespace qintar
