// The GIF stream reader: walks the blocks of GIF data and records every frame (geometry, timing, colour table,
// transparency, disposal), where its image data lies, the colour tables, the size of the whole image and the loop
// count. It decodes no image data (see film_strip.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace qintar {

// An allocator whose elements are left as they are when a vector grows by resize: a buffer written whole right
// after it is sized need not be zeroed first.
template <typename T> struct UninitialisedAllocator : std::allocator<T> {
    template <typename U> struct rebind { using other = UninitialisedAllocator<U>; };
    UninitialisedAllocator() = default;
    template <typename U> UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    template <typename U> void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args> void construct(U* p, Args&&... args) {
        std::construct_at(p, std::forward<Args>(args)...);
    }
};

// One frame as the animation uses it, plus the raw values the file stores (for tools and tests).
struct GifFrame {
    std::uint32_t left = 0;
    std::uint32_t top = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t delay = 0;        // display time in ms: the control extension's delay x 10; 0 without one
    std::uint32_t paletteSlot = 0;  // 0 the global colour table, j the j-th local table
    std::size_t startPosition = 0;  // offset of the frame's control extension (0x21), else of its 0x2C byte
    std::uint8_t transparentIndex = 0;
    std::uint8_t transparencyFlag = 0;  // 1 when transparentIndex applies
    std::uint8_t disposal = 0;          // 0 to 3, folded as the animation uses it

    // As stored in the file.
    bool hasControlExtension = false;
    std::uint16_t delayCs = 0;       // hundredths of a second
    std::uint8_t disposalField = 0;  // the 3-bit field, 0 to 7
    bool interlaced = false;

    std::size_t stripOffset = 0;  // where the frame's indexes start in the film strip, set when the strip is planned

    bool operator==(const GifFrame&) const = default;
};

// Where one frame's image data lies: from its 0x2C byte through the zero size byte ending its data, clamped to the
// end of the input when the data is cut off inside it.
struct FrameSpan {
    std::size_t length = 0;
    std::size_t position = 0;  // offset of the 0x2C byte

    bool operator==(const FrameSpan&) const = default;
};

// One colour table as the stream keeps it: count entries (2 to 256) of three bytes each, red, green and blue, as the
// file stores them, from offset in GifStream::colourBytes.
struct ColourTable {
    std::uint32_t offset = 0;
    std::uint32_t count = 0;

    bool operator==(const ColourTable&) const = default;
};

// What ParseGif found. Its lists keep their memory from stream to stream: a reader that refills one stream load
// after load allocates only when a file holds more than any before it.
struct GifStream {
    std::vector<GifFrame> frames;  // `GifFrame`, in file order
    std::vector<FrameSpan> spans;  // `FrameSpan`, one per frame
    // `Palettes`: slot 0 the global table (count 0 when there is none), slot j the j-th local table. The tables'
    // entries lie one after the other in colourBytes, three bytes an entry, sized once when the walk is done.
    std::vector<ColourTable> tables;
    std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>> colourBytes;
    bool hasGlobalTable = false;
    std::uint32_t lastPalette = 0;  // `LastPalette`: slot of the last local table read
    std::uint32_t imageWidth = 0;   // `ImageWidth`: greatest left + width over the frames
    std::uint32_t imageHeight = 0;  // `ImageHeight`: greatest top + height
    std::uint32_t loops = 0;        // `Loops`: the NETSCAPE2.0 loop count, 0 without one
    bool hasLoopBlock = false;
    bool tooManyFrames = false;  // the walk stopped because the file holds more than kMaxFrames frames

    // Entries of the table in a slot; 0 for a slot without one.
    std::uint32_t ColourCount(std::uint32_t slot) const { return slot < tables.size() ? tables[slot].count : 0; }
    // The table in a slot, three bytes an entry (red, green, blue); empty for a slot without one.
    std::span<const std::uint8_t> TableBytes(std::uint32_t slot) const {
        if (slot >= tables.size()) return {};
        return std::span(colourBytes).subspan(tables[slot].offset, std::size_t{3} * tables[slot].count);
    }
    // Entry i of the table in a slot as red << 16 | green << 8 | blue; 0 past the table.
    std::uint32_t Colour(std::uint32_t slot, std::uint32_t i) const {
        const auto table = TableBytes(slot);
        if (std::size_t{3} * i + 2 >= table.size()) return 0;
        return (std::uint32_t{table[3 * i]} << 16) | (std::uint32_t{table[3 * i + 1]} << 8) | table[3 * i + 2];
    }

    // No stream; the lists keep their memory.
    void Clear();
    // A list grown large (past 1024 frames or 64 KiB of colour tables) and now at most half used gives the rest back.
    void Trim();
    // Bytes the lists hold.
    std::size_t HeldBytes() const;
};

// Walks gifBytes into out, refilling its lists (GifStream::Clear; they keep their memory). Returns the number of frames
// kept; 0 when the data is no GIF, cannot be used, or breaks a limit. The end of the data anywhere after the header
// ends the walk and keeps the frames found so far.
std::size_t ParseGif(std::span<const std::uint8_t> gifBytes, GifStream& out);

// The header test of a read from a path: more than 14 bytes, a GIF87a or GIF89a signature (any case). Gives the
// logical screen's width and height, which nothing else uses.
struct LogicalScreen {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
};
std::optional<LogicalScreen> ReadLogicalScreen(std::span<const std::uint8_t> gifBytes);

// Bytes of one row of a bottom-up bitmap of the given depth, rounded up to whole 32-bit words; nullopt when the size
// does not fit in 32 bits.
std::optional<std::uint32_t> ScanlineBytes(std::uint8_t bitsPerPixel, std::uint32_t width);

}  // namespace qintar
