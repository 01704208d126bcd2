// libFuzzer target: any bytes through the GIF stream reader and the frame decoder, as a load does it, in run and
// design mode (a load stays within the decoder's limits of frames and strip size), plus decoding each frame on its own,
// composing every frame on the canvas with its disposal (also after frames passed without a paint), mirroring, and
// exporting frames as GIF files that must load again. The same bytes also load as the animation control loads them,
// into one decoded animation kept from input to input with frame 1 painted as it decodes, and must read and paint
// exactly as the fresh load. Inputs that declare more pixels than a budget are skipped (below), and the target's own
// reading of the pictures (their digests) is bounded too, so that its time is the decoder's.
#include "anigif/compose.h"
#include "anigif/film_strip.h"
#include "anigif/gif_export.h"
#include "anigif/gif_limits.h"
#include "anigif/gif_stream.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace {

// The decoder's limits let a few hundred bytes declare frames of tens of millions of pixels; filling and composing
// them is slow but no fault, and the fuzzer would stop on a time-out. Inputs that declare more pixels than this, over
// all their frames or for the whole image, are skipped, so that a time-out means a real hang. The limits themselves
// are tested on such files by tests/anigif (fuzz/regressions/gif_fuzzer/ among them).
constexpr std::uint64_t kPixelBudget = 4u * 1024 * 1024;

// The pixels of whole pictures the target reads for its own checks (the digests of the pictures shown) in one input, at
// most: a picture is read whole at every frame shown, so a large picture over small frames would cost the target far
// more than composing costs the decoder. Fewer frames are shown where the picture is large.
constexpr std::uint64_t kPicturePixelsRead = 4 * kPixelBudget;

// The target's own loops over pixels are left out of the fuzzer's coverage instrumentation: they tell it nothing about
// the decoder, and a comparison traced at every pixel would make them the slowest part of a run.
#if defined(__clang__)
#define NOT_INSTRUMENTED __attribute__((no_sanitize("coverage")))
#else
#define NOT_INSTRUMENTED
#endif

bool DeclaresTooManyPixels(std::span<const std::uint8_t> bytes) {
    qintar::GifStream shape;
    if (qintar::ParseGif(bytes, shape) == 0) return false;  // refused before anything is decoded
    std::uint64_t pixels = 0;
    for (const auto& f : shape.frames) pixels += std::uint64_t(f.width) * f.height;
    return pixels > kPixelBudget || std::uint64_t(shape.imageWidth) * shape.imageHeight > kPixelBudget;
}

// What the animation control keeps from load to load: one decoded animation and its canvas, which also takes a frame's
// colours.
struct Kept {
    qintar::DecodedGif gif;
    qintar::FrameComposer composer;
};

bool SameStream(const qintar::GifStream& a, const qintar::GifStream& b) {
    if (a.frames != b.frames || a.spans != b.spans || a.tables.size() != b.tables.size()) return false;
    for (std::uint32_t i = 0; i < a.tables.size(); ++i)
        if (!std::ranges::equal(a.TableBytes(i), b.TableBytes(i))) return false;
    return a.hasGlobalTable == b.hasGlobalTable && a.lastPalette == b.lastPalette && a.imageWidth == b.imageWidth &&
           a.imageHeight == b.imageHeight && a.loops == b.loops && a.hasLoopBlock == b.hasLoopBlock &&
           a.tooManyFrames == b.tooManyFrames;
}

// The same bytes loaded as the control loads them, into the animation kept from the inputs before, with frame 1
// painted as it decodes, must read exactly as the fresh load and paint frame 1 as its first paint would.
void ExpectKeptLoadAsFresh(std::span<const std::uint8_t> bytes, const qintar::DecodedGif& fresh) {
    static Kept kept;
    qintar::FirstPaint first(kept.composer, true);
    const std::size_t frames = qintar::LoadGifData(bytes, kept.gif, qintar::LoadMode::Run, &first);
    if (frames != fresh.FrameCount() || kept.gif.error != fresh.error || kept.gif.canvas != fresh.canvas)
        __builtin_trap();
    if (frames == 0) {
        kept.composer.Release();
        return;
    }
    if (!SameStream(kept.gif.stream, fresh.stream)) __builtin_trap();
    for (std::size_t k = 0; k < frames; ++k) {
        const std::uint8_t* a = kept.gif.FrameIndexes(k);
        const std::uint8_t* b = fresh.FrameIndexes(k);
        const std::size_t n = std::size_t{fresh.stream.frames[k].width} * fresh.stream.frames[k].height;
        if ((a == nullptr) != (b == nullptr) || (a != nullptr && !std::equal(a, a + n, b))) __builtin_trap();
    }
    const bool coloured = first.Finish();
    qintar::FrameComposer paint;
    paint.Reset(fresh);
    if (paint.HasCanvas() != kept.composer.HasCanvas()) __builtin_trap();
    if (paint.HasCanvas()) {
        const qintar::Argb* fromDecoding = kept.composer.Show(kept.gif, 0);
        const qintar::Argb* painted = paint.Show(fresh, 0);
        const std::size_t n = std::size_t{paint.Width()} * paint.Height();
        if (!std::equal(painted, painted + n, fromDecoding)) __builtin_trap();
    } else if (coloured) {
        const qintar::Argb* fromDecoding = kept.composer.Frame(kept.gif, 0);
        const qintar::Argb* painted = paint.Frame(fresh, 0);
        const std::size_t n = std::size_t{fresh.stream.frames[0].width} * fresh.stream.frames[0].height;
        if (fromDecoding == nullptr || painted == nullptr || !std::equal(painted, painted + n, fromDecoding))
            __builtin_trap();
    }
}

// A digest of the picture the composer shows.
NOT_INSTRUMENTED std::uint64_t Digest(const qintar::FrameComposer& composer, const qintar::Argb* pixels) {
    std::uint64_t digest = 0xCBF29CE484222325u;
    if (pixels == nullptr) return digest;
    for (std::size_t i = 0; i < std::size_t{composer.Width()} * composer.Height(); ++i)
        digest = (digest ^ pixels[i]) * 0x100000001B3u;
    return digest;
}

// Every index of every frame read, as painting reads them.
NOT_INSTRUMENTED unsigned SumOfIndexes(const qintar::DecodedGif& gif) {
    unsigned sum = 0;
    for (std::size_t k = 0; k < gif.FrameCount(); ++k)
        if (const std::uint8_t* indexes = gif.FrameIndexes(k))
            for (std::size_t i = 0; i < std::size_t{gif.stream.frames[k].width} * gif.stream.frames[k].height; ++i)
                sum += indexes[i];
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    if (DeclaresTooManyPixels(bytes)) return 0;
    qintar::DecodedGif gif;
    const std::size_t frames = qintar::LoadGifData(bytes, gif);
    // What a load may never exceed, whatever the bytes.
    if (frames > qintar::kMaxFrames || gif.strip.Size() > qintar::kMaxStripBytes) __builtin_trap();
    ExpectKeptLoadAsFresh(bytes, gif);
    if (frames > 0) {
        // Touch every pixel of every frame, as painting does.
        if (SumOfIndexes(gif) == 0xFFFFFFFFu)  // keeps the loop from being optimised away
            __builtin_trap();
        qintar::FrameRenderer renderer;
        std::vector<std::uint8_t> pixels;
        for (std::size_t k = 0; k < gif.FrameCount() && k < 64; ++k) renderer.DecodeFrame(bytes, gif.stream, k, pixels);

        // Painting's part without a window: every frame in turn, each picture's digest kept; then frames shown after
        // others were passed without a paint, and frames shown after the whole picture was mirrored while another
        // was shown, must show what painting every frame (of the mirrored animation) shows. Each frame shown is read
        // whole some four times (kPicturePixelsRead).
        const std::uint64_t picture =
            std::max<std::uint64_t>(1, std::uint64_t{gif.stream.imageWidth} * gif.stream.imageHeight);
        const std::size_t painted = static_cast<std::size_t>(std::min<std::uint64_t>(
            {gif.FrameCount(), 64, std::max<std::uint64_t>(1, kPicturePixelsRead / (4 * picture))}));
        qintar::FrameComposer composer;
        composer.Reset(gif);
        std::vector<std::uint64_t> digests(painted);
        for (std::size_t k = 0; k < painted; ++k) digests[k] = Digest(composer, composer.Show(gif, k));
        if (composer.HasCanvas()) {
            const std::size_t stride = 2 + size % 3;
            for (std::size_t k = stride - 1; k < painted; k += stride)
                if (Digest(composer, composer.Show(gif, k)) != digests[k]) __builtin_trap();
            if (Digest(composer, composer.Show(gif, painted - 1)) != digests[painted - 1]) __builtin_trap();
            const std::size_t at = size % painted;  // the frame shown when the picture is mirrored
            composer.Show(gif, at);
            qintar::MirrorFrames(gif, 3, 0, gif.FrameCount() - 1);
            composer.Mirror(3);
            qintar::FrameComposer mirrored;
            mirrored.Reset(gif);
            for (std::size_t k = 0; k < painted; ++k) {
                const std::uint64_t want = Digest(mirrored, mirrored.Show(gif, k));
                if (k >= at && Digest(composer, composer.Show(gif, k)) != want) __builtin_trap();
            }
        }
        qintar::FrameComposer alone;  // no canvas: each frame in colour on its own, as painting without a canvas
        for (std::size_t k = 0; k < painted; ++k) alone.Frame(gif, k);
        for (std::size_t k = 0; k < gif.FrameCount() && k < 8; ++k) {
            const std::vector<std::uint8_t> out = qintar::FrameToGif(gif, k);
            qintar::DecodedGif again;
            if (!out.empty() && qintar::LoadGifData(out, again) != 1) __builtin_trap();  // an exported frame must load
        }
    }
    qintar::DecodedGif design;
    qintar::LoadGifData(bytes, design, qintar::LoadMode::Design);
    qintar::DecodedGif later;
    if (qintar::LoadGifData(bytes, later, qintar::LoadMode::RunFirstFrame) > 0)
        qintar::DecodeRemainingFrames(bytes, later);
    return 0;
}
