#include "anigif/gif_stream.h"

#include "anigif/gif_limits.h"

#include <algorithm>
#include <cstring>

namespace qintar {

namespace {

constexpr std::size_t kFirstFrames = 16;
constexpr std::size_t kFirstColourBytes = 768;  // a table of 256 colours

// Byte readers over the data. Each returns false at the end of the data; the walk then ends as at a trailer.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> data) : data_(data) {}

    std::size_t pos = 0;  // offset of the next byte to read; may lie beyond the data after SkipSubBlocks

    bool ReadByte(std::uint8_t& value) {
        if (pos >= data_.size()) return false;
        value = data_[pos++];
        return true;
    }

    bool ReadWord(std::uint16_t& value) {
        if (pos >= data_.size() || data_.size() - pos < 2) return false;
        value = static_cast<std::uint16_t>(data_[pos] | (data_[pos + 1] << 8));
        pos += 2;
        return true;
    }

    // n bytes into scratch; when they are not all there, scratch is n zero bytes and pos does not move.
    void ReadBytes(std::size_t n, std::span<std::uint8_t> scratch) {
        std::fill(scratch.begin(), scratch.end(), std::uint8_t{0});
        if (pos < data_.size() && data_.size() - pos >= n) {
            std::memcpy(scratch.data(), data_.data() + pos, n);
            pos += n;
        }
    }

    // Steps over data sub-blocks by their size bytes and past the zero terminator. When the data ends inside the
    // sub-blocks, pos ends beyond the data.
    void SkipSubBlocks() {
        while (pos < data_.size()) {
            const std::uint8_t n = data_[pos];
            if (n == 0) break;
            pos += std::size_t{n} + 1;
        }
        ++pos;
    }

    // A colour table of 2 to the power bits entries: where it lies in the data (its bytes are copied once the walk is
    // done, ReadColourBytes); false when the data ends inside it.
    bool ReadColourTable(ColourTable& table, unsigned bits) {
        const std::uint32_t count = 1u << bits;
        if (pos >= data_.size() || data_.size() - pos < std::size_t{3} * count) return false;
        table.offset = static_cast<std::uint32_t>(pos);  // the data is at most kMaxGifBytes
        table.count = count;
        pos += std::size_t{3} * count;
        return true;
    }

    // The tables found, which name where they lie in the data, copied one after the other into the stream's colour
    // bytes, sized once.
    void ReadColourBytes(GifStream& out) const {
        std::size_t bytes = 0;
        for (const ColourTable& t : out.tables) bytes += std::size_t{3} * t.count;
        out.colourBytes.resize(bytes);
        std::size_t at = 0;
        for (ColourTable& t : out.tables) {
            const std::size_t n = std::size_t{3} * t.count;
            if (n > 0) std::memcpy(out.colourBytes.data() + at, data_.data() + t.offset, n);
            t.offset = static_cast<std::uint32_t>(at);
            at += n;
        }
    }

    std::size_t Size() const { return data_.size(); }

private:
    std::span<const std::uint8_t> data_;
};

bool EqualsIgnoringCase(std::span<const std::uint8_t> bytes, const char* text) {
    const std::size_t n = std::strlen(text);
    if (bytes.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        std::uint8_t c = bytes[i];
        if (c >= 'a' && c <= 'z') c = static_cast<std::uint8_t>(c - 'a' + 'A');
        std::uint8_t t = static_cast<std::uint8_t>(text[i]);
        if (t >= 'a' && t <= 'z') t = static_cast<std::uint8_t>(t - 'a' + 'A');
        if (c != t) return false;
    }
    return true;
}

constexpr std::uint8_t kExtensionIntroducer = 0x21;
constexpr std::uint8_t kImageSeparator = 0x2C;
constexpr std::uint8_t kApplicationLabel = 0xFF;
constexpr std::uint8_t kGraphicControlLabel = 0xF9;

// The walk itself; returns false when the whole parse fails (no frame at all may be used).
bool Walk(ByteReader& in, GifStream& out) {
    std::array<std::uint8_t, 255> scratch{};

    // Signature and version.
    in.ReadBytes(6, std::span(scratch).first(6));
    if (!EqualsIgnoringCase(std::span(scratch).first(6), "gif89a") &&
        !EqualsIgnoringCase(std::span(scratch).first(6), "gif87a"))
        return false;

    in.pos = 10;
    std::uint8_t packed = 0;
    if (!in.ReadByte(packed)) return false;
    in.pos = 13;
    out.tables.resize(1);
    if (packed & 0x80) {
        out.lastPalette = 0;
        if (!in.ReadColourTable(out.tables[0], (packed & 7u) + 1)) return false;
        out.hasGlobalTable = true;
    }

    GifFrame pending;
    for (;;) {
        std::uint8_t b = 0;
        if (!in.ReadByte(b)) break;
        if (b == 0x00) continue;
        if (b == kExtensionIntroducer) {
            std::uint8_t label = 0;
            if (!in.ReadByte(label)) break;
            if (label == kApplicationLabel) {
                std::uint8_t n = 0;
                if (!in.ReadByte(n) || n == 0)  // an empty identifier block ends the walk
                    break;
                in.ReadBytes(n, std::span(scratch).first(n));
                if (EqualsIgnoringCase(std::span(scratch).first(n), "NETSCAPE2.0")) {
                    std::uint8_t s = 0;
                    if (!in.ReadByte(s)) break;
                    if (s == 3) {
                        std::uint8_t id = 0;
                        std::uint16_t loops = 0;
                        if (!in.ReadByte(id) || !in.ReadWord(loops)) break;
                        out.loops = loops;
                        out.hasLoopBlock = true;
                    } else {
                        --in.pos;  // read the size byte again
                    }
                }
                in.SkipSubBlocks();
            } else if (label == kGraphicControlLabel) {
                pending = GifFrame{};
                pending.hasControlExtension = true;
                pending.startPosition = in.pos - 2;
                std::uint8_t blockSize = 0;
                std::uint8_t p = 0;
                std::uint16_t delay = 0;
                if (!in.ReadByte(blockSize) || !in.ReadByte(p) || !in.ReadWord(delay)) break;
                pending.disposalField = static_cast<std::uint8_t>((p >> 2) & 7);
                pending.disposal = static_cast<std::uint8_t>((p >> 2) & 3);
                if (pending.disposal == 3 && out.frames.empty())
                    pending.disposal = 0;  // restoring to what was before the first frame means nothing
                pending.delayCs = delay;
                pending.delay = std::uint32_t{delay} * 10;
                pending.transparencyFlag = p & 1;
                if (pending.transparencyFlag) {
                    if (!in.ReadByte(pending.transparentIndex)) break;
                } else {
                    in.pos = pending.startPosition + 7;
                }
                in.SkipSubBlocks();
            } else {
                in.SkipSubBlocks();
            }
            continue;
        }
        if (b != kImageSeparator) break;  // trailer or an unknown block

        FrameSpan span;
        span.position = in.pos - 1;
        if (!pending.hasControlExtension) pending.startPosition = span.position;
        std::uint16_t left = 0, top = 0, width = 0, height = 0;
        std::uint8_t p = 0;
        if (!in.ReadWord(left) || !in.ReadWord(top) || !in.ReadWord(width) || !in.ReadWord(height) || !in.ReadByte(p))
            break;
        pending.left = left;
        pending.top = top;
        pending.width = width;
        pending.height = height;
        pending.interlaced = (p & 0x40) != 0;
        if (p & 0x80) {
            const std::uint32_t slot = out.lastPalette + 1;
            ColourTable table;
            if (!in.ReadColourTable(table, (p & 7u) + 1)) break;
            out.tables.push_back(table);  // slot: every local table read takes the next one
            out.lastPalette = slot;
            pending.paletteSlot = slot;
        } else if (!out.hasGlobalTable) {
            return false;  // an image without any colour table: the file cannot be used
        }
        std::uint8_t minCodeSize = 0;
        if (!in.ReadByte(minCodeSize)) break;
        in.SkipSubBlocks();

        if (out.frames.size() >= kMaxFrames) {
            out.tooManyFrames = true;
            return false;
        }
        span.length = std::min(in.pos, in.Size()) - span.position;
        out.frames.push_back(pending);
        out.spans.push_back(span);
        out.imageWidth = std::max(out.imageWidth, pending.left + pending.width);
        out.imageHeight = std::max(out.imageHeight, pending.top + pending.height);
        pending = GifFrame{};
    }
    return true;
}

}  // namespace

void GifStream::Clear() {
    frames.clear();
    spans.clear();
    tables.clear();
    colourBytes.clear();
    hasGlobalTable = false;
    lastPalette = 0;
    imageWidth = imageHeight = 0;
    loops = 0;
    hasLoopBlock = false;
    tooManyFrames = false;
}

namespace {

// A list that has grown past bound entries and is at most half used gives its memory back down to its size.
template <typename List> void TrimList(List& list, std::size_t bound) {
    if (!KeepsBlock(list.capacity(), list.size(), bound)) list.shrink_to_fit();
}

}  // namespace

void GifStream::Trim() {
    TrimList(frames, 1024);
    TrimList(spans, 1024);
    TrimList(tables, 8192);
    TrimList(colourBytes, 64 * 1024);
}

std::size_t GifStream::HeldBytes() const {
    return frames.capacity() * sizeof(GifFrame) + spans.capacity() * sizeof(FrameSpan) +
           tables.capacity() * sizeof(ColourTable) + colourBytes.capacity();
}

std::size_t ParseGif(std::span<const std::uint8_t> gifBytes, GifStream& out) {
    out.Clear();
    // Room for a small animation's records and a full colour table from the first stream on (some 2 KB), so that the
    // lists do not grow entry by entry through the first animations; they keep it (Trim gives back only what a larger
    // file made them take).
    out.frames.reserve(kFirstFrames);
    out.spans.reserve(kFirstFrames);
    out.tables.reserve(kFirstFrames);
    out.colourBytes.reserve(kFirstColourBytes);
    if (gifBytes.size() <= kMaxGifBytes) {
        ByteReader in(gifBytes);
        if (Walk(in, out)) {
            in.ReadColourBytes(out);
        } else {
            const bool tooMany = out.tooManyFrames;
            out.Clear();
            out.tooManyFrames = tooMany;
        }
    }
    return out.frames.size();
}

std::optional<LogicalScreen> ReadLogicalScreen(std::span<const std::uint8_t> gifBytes) {
    if (gifBytes.size() <= 14) return std::nullopt;
    const auto signature = gifBytes.first(6);
    if (!EqualsIgnoringCase(signature, "gif89a") && !EqualsIgnoringCase(signature, "gif87a")) return std::nullopt;
    return LogicalScreen{static_cast<std::uint16_t>(gifBytes[6] | (gifBytes[7] << 8)),
                         static_cast<std::uint16_t>(gifBytes[8] | (gifBytes[9] << 8))};
}

std::optional<std::uint32_t> ScanlineBytes(std::uint8_t bitsPerPixel, std::uint32_t width) {
    const std::uint64_t bits = std::uint64_t{bitsPerPixel} * width;
    const std::uint64_t bytes = (bits + 31) / 32 * 4;
    if (bytes > 0xFFFFFFFFu) return std::nullopt;
    return static_cast<std::uint32_t>(bytes);
}

}  // namespace qintar
