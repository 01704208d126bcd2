// giflib as a reference decoder: the frames of GIF bytes as giflib reads them.
#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace qintar::testing {

// One frame as giflib saved it: the descriptor's rectangle, the control extension's values when
// the frame has one, and its pixel indexes and palette.
struct ReferenceFrame {
    int left = 0, top = 0, width = 0, height = 0;
    int delayCs = 0;
    int disposal = 0;      // the 3-bit field
    int transparent = -1;  // -1: none
    bool hasControlExtension = false;
    std::vector<std::uint8_t> pixels;  // de-interlaced
    // Each entry is packed as 0xRRGGBB from the frame's local map, or else from the global map; it
    // stays empty when neither exists.
    std::vector<std::uint32_t> colors;
};

// ok is set only when DGifSlurp succeeds; otherwise frames stays empty and loops stays 0.
struct ReferenceGif {
    bool ok = false;
    int loops = 0;  // the NETSCAPE2.0 count, 0 without one
    std::vector<ReferenceFrame> frames;
};

namespace detail {
// The read cursor that ReadMemory advances over the span; DGifOpen hands it back through UserData.
struct MemoryInput {
    std::span<const std::uint8_t> data;
    std::size_t pos = 0;
};
// Copies at most n bytes and fewer at the end; a short count is how giflib learns the data ran
// out. Clamping keeps pos within the span, e.g. 10 bytes, pos 8, n 4: take is 2 and pos becomes
// 10.
inline int ReadMemory(GifFileType* gif, GifByteType* buf, int n) {
    auto* in = static_cast<MemoryInput*>(gif->UserData);
    const std::size_t take = std::min<std::size_t>(std::size_t(n), in->data.size() - in->pos);
    std::memcpy(buf, in->data.data() + in->pos, take);
    in->pos += take;
    return int(take);
}
// Stops one block early so blocks[i + 1] exists. The count is little-endian from continuation
// bytes 1 and 2, e.g. {1, 0x10, 0x00} gives 16. A later match overwrites an earlier one, and no
// match leaves loops as it was.
inline void FindLoops(const ExtensionBlock* blocks, int count, int& loops) {
    for (int i = 0; i + 1 < count; ++i) {
        if (blocks[i].Function == APPLICATION_EXT_FUNC_CODE && blocks[i].ByteCount == 11 &&
            std::memcmp(blocks[i].Bytes, "NETSCAPE2.0", 11) == 0 && blocks[i + 1].Function == CONTINUE_EXT_FUNC_CODE &&
            blocks[i + 1].ByteCount == 3)
            loops = blocks[i + 1].Bytes[1] | (blocks[i + 1].Bytes[2] << 8);
    }
}
}  // namespace detail

// Decodes everything with DGifSlurp, which fails on a truncated or defective file.
inline ReferenceGif DecodeWithGiflib(std::span<const std::uint8_t> bytes) {
    ReferenceGif result;
    detail::MemoryInput input{bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(&input, detail::ReadMemory, &error);
    if (!gif) return result;
    // On failure nothing is recorded, even if giflib read some images first.
    if (DGifSlurp(gif) == GIF_OK) {
        result.ok = true;
        for (int i = 0; i < gif->ImageCount; ++i) {
            const SavedImage& img = gif->SavedImages[i];
            ReferenceFrame f;
            f.left = img.ImageDesc.Left;
            f.top = img.ImageDesc.Top;
            f.width = img.ImageDesc.Width;
            f.height = img.ImageDesc.Height;
            GraphicsControlBlock gcb;
            // When the frame has no control extension, delayCs and disposal stay 0 and transparent
            // stays -1.
            if (DGifSavedExtensionToGCB(gif, i, &gcb) == GIF_OK) {
                f.hasControlExtension = true;
                f.delayCs = gcb.DelayTime;
                f.disposal = gcb.DisposalMode;
                f.transparent = gcb.TransparentColor;
            }
            // Widened to size_t before multiplying, so a 65535 x 65535 frame does not overflow
            // int.
            f.pixels.assign(img.RasterBits, img.RasterBits + std::size_t(f.width) * std::size_t(f.height));
            const ColorMapObject* map = img.ImageDesc.ColorMap ? img.ImageDesc.ColorMap : gif->SColorMap;
            if (map)
                for (int c = 0; c < map->ColorCount; ++c)
                    f.colors.push_back((std::uint32_t(map->Colors[c].Red) << 16) |
                                       (std::uint32_t(map->Colors[c].Green) << 8) | map->Colors[c].Blue);
            detail::FindLoops(img.ExtensionBlocks, img.ExtensionBlockCount, result.loops);
            result.frames.push_back(std::move(f));
        }
        // The blocks after the last image are searched last, so a loop count there wins over any
        // found in a frame.
        detail::FindLoops(gif->ExtensionBlocks, gif->ExtensionBlockCount, result.loops);
    }
    // The file is closed on both paths, and its close error is ignored.
    DGifCloseFile(gif, &error);
    return result;
}

}  // namespace qintar::testing
