#include "anigif/film_strip.h"

#include "anigif/gif_limits.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>

namespace qintar {

namespace {

constexpr std::size_t kPage = 4096;
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kMappedBytes = std::size_t{128} << 10;

// The bytes of a mapping that holds bytes: whole pages, and whole huge pages from 4 MiB up.
std::size_t MappedSize(std::size_t bytes) {
    const std::size_t unit = bytes >= 2 * kHugePage ? kHugePage : kPage;
    return (bytes + unit - 1) / unit * unit;
}

// A new mapping of size bytes (whole huge pages) that starts on a huge page, so that all of it can be huge pages.
void* MapAligned(std::size_t size) {
    void* p = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return p;
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~std::uintptr_t{kHugePage - 1};
    if (aligned > start) ::munmap(p, aligned - start);
    if (start + kHugePage > aligned) ::munmap(reinterpret_cast<void*>(aligned + size), start + kHugePage - aligned);
    return reinterpret_cast<void*>(aligned);
}

}  // namespace

// A block is written whole right after it is made, and read in whole. A mapping's pages are asked for in one go: the
// system would otherwise fault them in one by one as they are first written, a trap for every 4 KiB page that costs
// more than writing the page. From 4 MiB up the mapping starts on a huge page and asks for huge pages, which spares
// the system most of its work for every page and the processor a page-table walk every 4 KiB. Both are only hints:
// without them the pages come as they are written. A mapping grows by moving its pages (mremap), so that only the
// part added is new memory; a block of small pages that grows to huge pages is made anew, as huge pages cost less than
// the small ones it would keep.
bool KeptBlock::Reserve(std::size_t bytes) {
    if (bytes <= capacity_) return true;
    if (bytes < kMappedBytes) {
        // From the heap, grown where it stands when the heap has room after it (realloc), so that only the part added
        // is new memory there too.
        auto* p = static_cast<std::uint8_t*>(std::realloc(data_, bytes));
        if (p == nullptr) return false;  // the block as it was
        data_ = p;
        capacity_ = bytes;
        return true;
    }
    const std::size_t size = MappedSize(bytes);
    if (size < bytes) return false;  // no such size
    const bool huge = size >= 2 * kHugePage;
    const bool moves = mapped_ && (huge ? capacity_ >= 2 * kHugePage : true);  // the pages held go along
    void* p = MAP_FAILED;
    if (moves && huge) {
        void* to = MapAligned(size);
        if (to == MAP_FAILED) return false;
        p = ::mremap(data_, capacity_, size, MREMAP_MAYMOVE | MREMAP_FIXED, to);
        if (p == MAP_FAILED) ::munmap(to, size);
    } else if (moves) {
        p = ::mremap(data_, capacity_, size, MREMAP_MAYMOVE);
    } else {
        p = huge ? MapAligned(size) : ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    }
    if (p == MAP_FAILED) return false;  // the block as it was
    const std::size_t held = moves ? capacity_ : 0;
    if (!moves) Free();
    data_ = static_cast<std::uint8_t*>(p);
    capacity_ = size;
    mapped_ = true;
#ifdef MADV_HUGEPAGE
    if (huge) ::madvise(data_, size, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
    ::madvise(data_ + held, size - held, MADV_POPULATE_WRITE);
#endif
    return true;
}

void KeptBlock::ShrinkTo(std::size_t bytes) {
    if (bytes >= capacity_) return;
    if (bytes == 0) {
        Free();
        return;
    }
    if (mapped_ && bytes >= kMappedBytes) {
        const std::size_t size = MappedSize(bytes);
        if (size < capacity_ && ::mremap(data_, capacity_, size, 0) != MAP_FAILED) capacity_ = size;
        return;
    }
    auto* p = static_cast<std::uint8_t*>(std::malloc(bytes));
    if (p == nullptr) return;  // the block stays as it is
    std::memcpy(p, data_, bytes);
    Free();
    data_ = p;
    capacity_ = bytes;
}

void KeptBlock::Free() {
    if (mapped_)
        ::munmap(data_, capacity_);
    else
        std::free(data_);
    data_ = nullptr;
    capacity_ = 0;
    mapped_ = false;
}

bool FilmStrip::Reset(std::size_t size) {
    Clear();
    if (size > kMaxStripBytes) return false;
    // The slack lets the decoder write whole words at the end of the last frame. Not zeroed here: rendering writes a
    // frame's whole area.
    if (!block_.Reserve(size + LzwDecoder::kOutputSlack)) return false;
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
    if (!KeepsBlock(block_.Capacity(), used)) block_.ShrinkTo(used);
}

void FilmStrip::Release() {
    Clear();
    Trim();
}

std::uint8_t* FilmStrip::Place(const GifFrame& f) const {
    if (!made_ || f.width == 0 || f.height == 0 || f.stripOffset > size_) return nullptr;
    if (std::uint64_t{f.width} * f.height > size_ - f.stripOffset) return nullptr;
    return block_.Data() + f.stripOffset;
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
    // The row kept aside, then a byte a row for the rows in place already. Without memory for them the rows stay in
    // the order the data gave them.
    const std::size_t w = width;
    if (!scratch_.Reserve(w + height)) return;
    std::uint8_t* const row = scratch_.Data();
    std::uint8_t* const moved = row + w;
    std::memset(moved, 0, height);
    for (std::uint32_t start = 0; start < height; ++start) {
        if (moved[start] || InterlacedSource(start, height) == start) continue;
        std::memcpy(row, pixels + start * w, w);
        std::uint32_t at = start;
        for (;;) {
            moved[at] = 1;
            const std::uint32_t from = InterlacedSource(at, height);
            if (from == start) {
                std::memcpy(pixels + at * w, row, w);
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
    // The plan gave the frame its place; check anyway, a frame must never write outside the strip.
    std::uint8_t* place = strip.Pixels(stream.frames[k]);
    if (place == nullptr) return {};
    return RenderFrame(gifBytes, stream, k, place, rows);
}

LzwResult FrameRenderer::RenderFrame(std::span<const std::uint8_t> gifBytes, const GifStream& stream, std::size_t k,
                                     std::uint8_t* place, FrameRows* rows) {
    if (k >= stream.frames.size() || place == nullptr) return {};
    const GifFrame& f = stream.frames[k];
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
    const LzwResult result = RenderFrame(gifBytes, stream, k, pixels.data());
    pixels.resize(static_cast<std::size_t>(count));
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
    stillInColours = false;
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
    // A still may take no strip: its indexes go where its colours are made (FirstFrame::StillIndexes), and what needs
    // them again decodes them again from the data, which are then kept in their place. Only when the data are no
    // larger than the indexes, so that keeping them costs no more.
    const bool mayGoWithoutStrip = plan.ok && first != nullptr && plan.framesToRender == 1 &&
                                   plan.canvas == CanvasKind::None && gifBytes.size() <= plan.size;
    if (!plan.ok || (!mayGoWithoutStrip && !out.strip.Reset(plan.size))) {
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
    if (mayGoWithoutStrip) {
        std::uint8_t* place = first->StillIndexes(out);
        if (place == nullptr && !out.strip.Reset(plan.size)) {
            out.Release();
            out.error = LoadError::TooLarge;
            return 0;
        }
        if (place != nullptr) {
            out.stillInColours = true;
            renderer.RenderFrame(gifBytes, out.stream, 0, place, first);
            out.renderedFrames = 1;
            return out.FrameCount();
        }
    }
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

bool DecodeStill(std::span<const std::uint8_t> gifBytes, const DecodedGif& gif, std::vector<std::uint8_t>& indexes) {
    indexes.clear();
    if (!gif.stillInColours || gif.renderedFrames != 1) return false;
    Renderer().DecodeFrame(gifBytes, gif.stream, 0, indexes);
    return !indexes.empty();
}

}  // namespace qintar
