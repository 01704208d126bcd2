#include "anigif/film_strip.h"

#include "anigif/gif_limits.h"

#include <algorithm>
#include <cstring>

#include <sys/mman.h>

namespace qintar {

namespace {

// A large strip is written once from end to end, right after it is made. Asking for huge pages there spares the
// system a fault for every 4 KiB page, which costs more than decoding the page; the memory is the same.
void* AllocateBits(std::size_t size) {
#ifdef MADV_HUGEPAGE
    constexpr std::size_t kHugePage = std::size_t{2} << 20;
    if (size >= 2 * kHugePage) {
        const std::size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
        void* p = std::aligned_alloc(kHugePage, rounded);
        if (p != nullptr) ::madvise(p, rounded, MADV_HUGEPAGE);  // only a hint: without it the pages are small
        return p;
    }
#endif
    return std::malloc(size);
}

}  // namespace

bool FilmStrip::Reset(std::uint32_t width, std::uint32_t height) {
    Clear();
    const std::uint64_t bytes = std::uint64_t{width} * height;
    if (width == 0 || height == 0 || bytes > kMaxStripBytes) return false;
    // The slack lets the decoder write whole words at the end of the last row. Not zeroed here: rendering writes a
    // frame's whole area, and LoadGifData zeroes the rest.
    const std::size_t size = static_cast<std::size_t>(bytes) + LzwDecoder::kOutputSlack;
    bits_.reset(static_cast<std::uint8_t*>(AllocateBits(size)));
    if (!bits_) return false;
    width_ = width;
    height_ = height;
    return true;
}

void FilmStrip::Clear() {
    bits_.reset();
    width_ = 0;
    height_ = 0;
}

StripPlan PlanFilmStrip(GifStream& stream, bool designMode) {
    StripPlan plan;
    const auto& frames = stream.frames;
    if (frames.empty() || frames.size() > kMaxFrames) return plan;
    if (std::uint64_t{stream.imageWidth} * stream.imageHeight > kMaxImagePixels) return plan;

    std::uint64_t sumWidth = 0;
    std::uint32_t maxHeight = 0;
    bool allDisposal2 = true;
    bool anyDisposal23 = false;
    for (auto& f : stream.frames) {
        f.stripX = static_cast<std::uint32_t>(sumWidth);  // sumWidth <= kMaxFrames * 65535 fits
        sumWidth += f.width;
        maxHeight = std::max(maxHeight, f.height);
        plan.anyTransparent = plan.anyTransparent || f.transparencyFlag != 0;
        allDisposal2 = allDisposal2 && f.disposal == 2;
        anyDisposal23 = anyDisposal23 || f.disposal == 2 || f.disposal == 3;
    }

    if (designMode || frames.size() == 1) {
        plan.width = frames[0].width;
        plan.height = frames[0].height;
        plan.framesToRender = 1;
        plan.canvas = CanvasKind::None;
    } else {
        plan.width = static_cast<std::uint32_t>(std::min<std::uint64_t>(sumWidth, 0xFFFFFFFFu));
        plan.height = maxHeight;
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
    const std::uint64_t stripBytes = std::uint64_t{plan.width} * plan.height;
    plan.ok = plan.width != 0 && plan.height != 0 && sumWidth <= 0xFFFFFFFFu && stripBytes <= kMaxStripBytes;
    return plan;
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
                                      std::uint8_t* out, std::size_t pixels) {
    LzwResult result;
    result.end = LzwEnd::DataExhausted;
    CodeData where;
    if (k < stream.spans.size() && LocateCodes(gifBytes, stream.spans[k], where)) {
        codes_.clear();
        std::size_t p = where.first;
        while (p < where.end) {
            const std::size_t n = gifBytes[p++];
            if (n == 0) break;
            const std::size_t take = std::min(n, where.end - p);
            codes_.insert(codes_.end(), gifBytes.begin() + static_cast<std::ptrdiff_t>(p),
                          gifBytes.begin() + static_cast<std::ptrdiff_t>(p + take));
            p += take;
        }
        codes_.insert(codes_.end(), LzwDecoder::kInputPadding, std::uint8_t{0});
        const auto codes = std::span<const std::uint8_t>(codes_).first(codes_.size() - LzwDecoder::kInputPadding);
        result = lzw_.Decode(codes, where.minCodeSize, std::span(out, pixels));
    }
    std::fill(out + result.pixels, out + pixels, std::uint8_t{0});
    return result;
}

void FrameRenderer::Trim() {
    constexpr std::size_t kKeep = 4u * 1024 * 1024;
    if (linear_.capacity() > kKeep) linear_ = {};
    if (codes_.capacity() > kKeep) codes_ = {};
}

LzwResult FrameRenderer::RenderFrame(std::span<const std::uint8_t> gifBytes, const GifStream& stream, std::size_t k,
                                     FilmStrip& strip) {
    if (k >= stream.frames.size()) return {};
    const GifFrame& f = stream.frames[k];
    const std::uint32_t w = f.width;
    const std::uint32_t h = f.height;
    // The plan made the strip wide and high enough; check anyway, a frame must never write outside it.
    if (w == 0 || h == 0 || h > strip.Height() || f.stripX > strip.Width() || w > strip.Width() - f.stripX) return {};
    const std::size_t pixels = std::size_t{w} * h;
    if (!f.interlaced && f.stripX == 0 && w == strip.Width() && h == strip.Height()) {
        // The frame is the whole strip, which ends in the decoder's slack: straight in.
        return DecodeLinear(gifBytes, stream, k, strip.Row(0), pixels);
    }
    if (linear_.size() < pixels + LzwDecoder::kOutputSlack) linear_.resize(pixels + LzwDecoder::kOutputSlack);
    const LzwResult result = DecodeLinear(gifBytes, stream, k, linear_.data(), pixels);
    for (std::uint32_t i = 0; i < h; ++i) {
        const std::uint32_t row = f.interlaced ? InterlacedRow(i, h) : i;
        std::memcpy(strip.Row(row) + f.stripX, linear_.data() + std::size_t{i} * w, w);
    }
    return result;
}

LzwResult FrameRenderer::DecodeFrame(std::span<const std::uint8_t> gifBytes, const GifStream& stream, std::size_t k,
                                     std::vector<std::uint8_t>& pixels) {
    pixels.clear();
    if (k >= stream.frames.size()) return {};
    const GifFrame& f = stream.frames[k];
    const std::uint64_t count = std::uint64_t{f.width} * f.height;
    if (count == 0 || count > kMaxImagePixels) return {};
    pixels.resize(static_cast<std::size_t>(count));
    if (linear_.size() < pixels.size() + LzwDecoder::kOutputSlack)
        linear_.resize(pixels.size() + LzwDecoder::kOutputSlack);
    const LzwResult result = DecodeLinear(gifBytes, stream, k, linear_.data(), pixels.size());
    for (std::uint32_t i = 0; i < f.height; ++i) {
        const std::uint32_t row = f.interlaced ? InterlacedRow(i, f.height) : i;
        std::memcpy(pixels.data() + std::size_t{row} * f.width, linear_.data() + std::size_t{i} * f.width, f.width);
    }
    return result;
}

namespace {

// One renderer a thread, so that its buffers serve load after load.
FrameRenderer& Renderer() {
    thread_local FrameRenderer renderer;
    return renderer;
}

}  // namespace

std::size_t LoadGifData(std::span<const std::uint8_t> gifBytes, DecodedGif& out, LoadMode mode) {
    const bool designMode = mode == LoadMode::Design;
    out = DecodedGif{};
    if (ParseGif(gifBytes, out.stream) == 0) {
        const bool tooMany = out.stream.tooManyFrames;
        out = DecodedGif{};
        out.error = tooMany ? LoadError::TooManyFrames : LoadError::NoFrames;
        return 0;
    }
    const StripPlan plan = PlanFilmStrip(out.stream, designMode);
    if (!plan.ok || !out.strip.Reset(plan.width, plan.height)) {
        out = DecodedGif{};
        out.error = LoadError::TooLarge;
        return 0;
    }
    out.canvas = plan.canvas;
    out.framesToRender = plan.framesToRender;
    // Index 0 where no frame data comes now: below a frame lower than the strip, and over the frames left for later.
    const std::size_t now = mode == LoadMode::RunFirstFrame ? 1 : plan.framesToRender;
    for (std::size_t k = 0; k < plan.framesToRender; ++k) {
        const GifFrame& f = out.stream.frames[k];
        for (std::uint32_t y = k < now ? f.height : 0; y < plan.height && f.width != 0; ++y)
            std::memset(out.strip.Row(y) + f.stripX, 0, f.width);
    }
    FrameRenderer& renderer = Renderer();
    for (std::size_t k = 0; k < now; ++k) renderer.RenderFrame(gifBytes, out.stream, k, out.strip);
    renderer.Trim();
    out.renderedFrames = now;
    return out.FrameCount();
}

void DecodeRemainingFrames(std::span<const std::uint8_t> gifBytes, DecodedGif& gif) {
    FrameRenderer& renderer = Renderer();
    for (std::size_t k = gif.renderedFrames; k < gif.framesToRender; ++k)
        renderer.RenderFrame(gifBytes, gif.stream, k, gif.strip);
    renderer.Trim();
    gif.renderedFrames = gif.framesToRender;
}

}  // namespace qintar
