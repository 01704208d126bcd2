/*
 * Writes one decoded frame as a standalone single-image GIF89a file. FrameToGif builds the headers
 * and the colour table, then hands the frame's palette indexes to EncodePixels. EncodePixels runs
 * LZW with an open-addressed hash table of (prefix, index) pairs and passes each code to a
 * GifCodeWriter. GifCodeWriter packs the codes into length-prefixed sub-blocks appended to the
 * same output vector. The final WriteCode(-1) must come before FrameToGif appends the block
 * terminator.
 */
#include "anigif/gif_export.h"

#include <algorithm>

namespace qintar {

void GifCodeWriter::WriteCode(int code) {
    if (code >= 0) {
        // Codes are packed least significant bit first. For example, a 9-bit code 256 into an
        // empty writer emits byte 0x00 and leaves one pending bit set.
        bits_ |= static_cast<std::uint32_t>(code) << bitCount_;
        bitCount_ += width;
        while (bitCount_ >= 8) {
            block_[fill_] = static_cast<std::uint8_t>(bits_ & 0xFF);
            bits_ >>= 8;
            bitCount_ -= 8;
            // fill_ is the slot just written. At 254 the block holds 254 data bytes: all 255 bytes
            // are appended and fill_ wraps to 0, and the ++ below makes it 1.
            if (fill_ == 254) {  // the sub-block is full
                block_[0] = 254;
                out_.insert(out_.end(), block_.begin(), block_.end());
                fill_ = 0;
            }
            ++fill_;
        }
        return;
    }
    // Flush: pending bits become one last byte, padded with zeros in its high bits.
    if (bitCount_ != 0) {
        block_[fill_++] = static_cast<std::uint8_t>(bits_ & 0xFF);
        bits_ = 0;
        bitCount_ = 0;
    }
    // Nothing is buffered, so no empty sub-block is written.
    if (fill_ == 1) return;
    block_[0] = static_cast<std::uint8_t>(fill_ - 1);
    out_.insert(out_.end(), block_.begin(), block_.begin() + static_cast<std::ptrdiff_t>(fill_));
    fill_ = 1;
}

namespace {

constexpr int kHashSize = 5003;
constexpr int kClearCode = 256;
constexpr int kEndCode = 257;
constexpr int kHashShift = 4;  // 5003 takes four doublings to reach 65536; the multiplier is 2 ^ (8 - 4)

void PutWord(std::vector<std::uint8_t>& out, std::uint32_t w) {
    out.push_back(static_cast<std::uint8_t>(w & 0xFF));
    out.push_back(static_cast<std::uint8_t>((w >> 8) & 0xFF));
}

// Compresses the frame's indexes (its rows one after the other, from the top) with 8-bit literals.
void EncodePixels(const std::uint8_t* indexes, const GifFrame& f, std::vector<std::uint8_t>& out) {
    std::vector<std::int32_t> hashKeys(kHashSize, -1);
    std::vector<std::int32_t> hashCodes(kHashSize, 0);
    GifCodeWriter writer(out);
    writer.width = 9;
    int largestCode = 511;
    int nextCode = 258;
    writer.WriteCode(kClearCode);

    // The prefix is the code of the longest string seen so far that is in the table.
    std::int32_t prefix = indexes[0];  // the first pixel is the pending prefix
    const std::size_t pixels = std::size_t{f.width} * f.height;
    for (std::size_t i = 1; i < pixels; ++i) {
        const std::int32_t c = indexes[i];
        // key packs the index above the 12-bit prefix code, so every (prefix, index) pair gets a
        // distinct key.
        const std::int32_t key = (c << 12) + prefix;
        // c is at most 255 and prefix at most 4095, so the slot stays below 4096 and inside the
        // table.
        int slot = (c << kHashShift) ^ prefix;
        bool found = false;
        if (hashKeys[slot] == key) {
            found = true;
        } else if (hashKeys[slot] >= 0) {
            // Collisions probe backwards with a step that depends on the first slot, wrapping at
            // kHashSize.
            const int step = slot == 0 ? 1 : kHashSize - slot;
            for (;;) {
                slot -= step;
                if (slot < 0) slot += kHashSize;
                if (hashKeys[slot] == key) {
                    found = true;
                    break;
                }
                if (hashKeys[slot] <= 0) break;
            }
        }
        if (found) {
            prefix = hashCodes[slot];
            continue;
        }
        writer.WriteCode(prefix);
        prefix = c;
        // The new entry is the prefix's string plus c, stored in the slot where the probe stopped.
        hashCodes[slot] = nextCode;
        hashKeys[slot] = key;
        // The width grows after the code that overflows it, matching a decoder that widens when
        // its next entry passes the mask. For example, once code 512 is assigned, later codes are
        // 10 bits.
        if (nextCode > largestCode) {
            if (nextCode == 4096) {
                writer.WriteCode(kClearCode);
                std::fill(hashKeys.begin(), hashKeys.end(), -1);
                writer.width = 9;
                // 257 becomes 258 at the increment below. Keys of -1 mark every slot empty, so
                // hashCodes need no reset.
                nextCode = 257;
            } else {
                ++writer.width;
            }
            largestCode = (1 << writer.width) - 1;
        }
        ++nextCode;
    }
    writer.WriteCode(prefix);
    writer.WriteCode(kEndCode);
    writer.WriteCode(-1);
}

}  // namespace

std::vector<std::uint8_t> FrameToGif(const DecodedGif& gif, std::size_t k) {
    std::vector<std::uint8_t> out;
    if (k >= gif.stream.frames.size()) return out;
    const GifFrame& f = gif.stream.frames[k];
    const std::uint8_t* indexes = gif.FrameIndexes(k);
    // Each side must fit the 16-bit fields that PutWord writes.
    if (indexes == nullptr || f.width > 0xFFFF || f.height > 0xFFFF) return out;

    out.reserve(std::size_t{f.width} * f.height + 801);
    const char* signature = "GIF89a";
    out.insert(out.end(), signature, signature + 6);
    PutWord(out, f.width);
    PutWord(out, f.height);
    out.push_back(0x87);  // a global colour table of 256 entries
    out.push_back(0);     // background colour index
    out.push_back(0);     // pixel aspect ratio
    const std::size_t table = out.size();
    out.resize(table + 768, 0);
    const std::span<const std::uint8_t> colours = gif.stream.TableBytes(f.paletteSlot);
    // A shorter frame table leaves the remaining entries of the 768 bytes zero.
    std::copy_n(colours.begin(), std::min<std::size_t>(colours.size(), 768), out.begin() + std::ptrdiff_t(table));
    // Graphic control extension: 4 data bytes with only the transparency flag set, delay 0, the
    // transparent index, then a terminator.
    if (f.transparencyFlag) out.insert(out.end(), {0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, f.transparentIndex, 0x00});
    out.push_back(0x2C);
    PutWord(out, 0);
    PutWord(out, 0);
    PutWord(out, f.width);
    PutWord(out, f.height);
    out.push_back(0x00);  // no local colour table, not interlaced
    out.push_back(8);     // LZW minimum code size
    EncodePixels(indexes, f, out);
    out.push_back(0x00);  // block terminator
    out.push_back(0x3B);  // trailer
    return out;
}

}  // namespace qintar
