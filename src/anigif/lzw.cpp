#include "anigif/lzw.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace qintar {

namespace {

inline std::uint32_t LoadLe32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
    return v;
}

// Copies n bytes from an earlier part of the output; src + n <= dst. Copies whole 8-byte words when the distance
// allows, which may write up to 7 bytes past dst + n (into the caller's slack or into bytes written later).
inline void CopyBack(std::uint8_t* dst, const std::uint8_t* src, std::size_t n) {
    if (dst - src >= 8) {
        for (std::size_t i = 0; i < n; i += 8) std::memcpy(dst + i, src + i, 8);
    } else {
        for (std::size_t i = 0; i < n; ++i) dst[i] = src[i];
    }
}

// Copies n >= 1 bytes in whole 16-byte blocks; the bytes that matter, src[0] to src[n - 1], all lie before dst, so a
// block read may reach into the destination (each block is read whole before it is written). Writes up to 15 bytes
// past dst + n.
inline void CopyBlocks(std::uint8_t* dst, const std::uint8_t* src, std::size_t n) {
    std::uint8_t* const end = dst + n;
    do {
        std::uint8_t block[16];
        std::memcpy(block, src, 16);
        std::memcpy(dst, block, 16);
        dst += 16;
        src += 16;
    } while (dst < end);
}

// The sub-blocks' payload is gathered into the decoder's chunk a few kilobytes at a time, past the size bytes, so that
// every code is read with one 32-bit load wherever the sub-blocks end: encoders that write short sub-blocks (a byte or
// a few bytes each) cost no more than those that fill them. The chunk stays in the first-level cache beside the table.
// Where the gathering stands in the sub-blocks: pos is the offset of the next byte to take, left the bytes of the
// current sub-block not taken yet (0: pos is at a size byte).
struct Source {
    std::span<const std::uint8_t> data;
    std::size_t pos = 0;
    std::size_t left = 0;
    bool ended = false;  // a size byte 0, or the end of the data
};

// Moves the chunk's bytes from `from` to `length` (the part of a code not read yet) to its start and appends payload
// until the chunk is full or the sub-blocks end. Returns the chunk's new length; the kChunkSlack bytes after it are 0.
[[gnu::noinline]] std::size_t Gather(Source& s, std::uint8_t* chunk, std::size_t from, std::size_t length) {
    std::size_t n = length - from;
    for (std::size_t i = 0; i < n; ++i) chunk[i] = chunk[from + i];
    // Locals, not the source's fields: the chunk's bytes could alias those, which would keep them in memory.
    const std::uint8_t* const data = s.data.data();
    const std::size_t size = s.data.size();
    std::size_t pos = s.pos;
    std::size_t left = s.left;
    bool ended = s.ended;
    while (!ended && n < LzwDecoder::kChunk) {
        if (left == 0) {
            // The next sub-block: a size byte 0, or the end of the data, ends the codes; data cut off inside the
            // sub-block ends it there.
            left = pos < size ? std::min<std::size_t>(data[pos], size - pos - 1) : 0;
            ++pos;
            if (left == 0) {
                ended = true;
                break;
            }
        }
        const std::size_t take = std::min(left, LzwDecoder::kChunk - n);
        if (take <= 16 && size - pos >= 16)
            std::memcpy(chunk + n, data + pos, 16);  // a short sub-block in one copy, into the chunk's slack at its end
        else
            std::memcpy(chunk + n, data + pos, take);
        n += take;
        pos += take;
        left -= take;
    }
    s.pos = pos;
    s.left = left;
    s.ended = ended;
    std::memset(chunk + n, 0, LzwDecoder::kChunkSlack);
    return n;
}

// The literal strings: code i < the clear code stands for index i. Read in 16-byte blocks, hence the tail.
constexpr auto kLiterals = [] {
    std::array<std::uint8_t, 256 + 16> t{};
    for (std::size_t i = 0; i < 256; ++i) t[i] = static_cast<std::uint8_t>(i);
    return t;
}();

}  // namespace

// Every table entry is a string that already stands in the output: the entry made after a code is the previous
// code's string followed by the first index of the current one, and those lie next to each other in the output. So
// an entry is kept as (where, length) and decoding a code is one copy from earlier output; a literal is a copy from
// a table of all indexes. Far from the end of the output a code's string is copied in whole blocks without clamping
// (no string is longer than the entries made so far); the last stretch is decoded with every length clamped.
LzwResult LzwDecoder::Decode(std::span<const std::uint8_t> subBlocks, int minCodeSize, std::span<std::uint8_t> out,
                             LzwProgress* progress) {
    // Without reports the loop keeps every register it had; a frame too small for a report needs none.
    if (progress != nullptr && progress->step > 0 && out.size() > progress->step + kTableSize + 16)
        return Run<true>(subBlocks, minCodeSize, out, progress);
    return Run<false>(subBlocks, minCodeSize, out, nullptr);
}

template <bool kReports>
LzwResult LzwDecoder::Run(std::span<const std::uint8_t> subBlocks, int minCodeSize, std::span<std::uint8_t> out,
                          LzwProgress* progress) {
    LzwResult result;
    if (minCodeSize < 1 || minCodeSize > 8) {
        result.end = LzwEnd::BadCodeSize;
        return result;
    }
    if (out.size() > 0xFFFFFFFFu) out = out.first(0xFFFFFFFFu);

    const std::uint32_t clearCode = 1u << minCodeSize;
    const std::uint32_t endCode = clearCode + 1;
    // The codes are read from the chunk: bitPos counts bits from its start, and the codes up to chunkBits lie in it.
    Source source{subBlocks};
    std::uint8_t* const chunk = chunk_.data();
    std::size_t bitPos = 0;
    std::size_t chunkBits = 0;  // nothing gathered yet

    std::uint32_t width = static_cast<std::uint32_t>(minCodeSize) + 1;
    std::uint32_t mask = (1u << width) - 1;
    std::uint32_t next = clearCode + 2;
    bool havePrev = false;
    std::size_t prevPos = 0;
    std::size_t prevLen = 0;

    std::uint8_t* const o = out.data();
    const std::size_t total = out.size();
    std::size_t pos = 0;
    if (total == 0) {
        result.end = LzwEnd::OutputFull;
        return result;
    }
    for (std::uint32_t i = 0; i < clearCode; ++i) {
        from_[i] = kLiterals.data() + i;
        length_[i] = 1;
    }

    // A clear code: the table back to the literals, codes back to their first width.
    const auto restart = [&] {
        width = static_cast<std::uint32_t>(minCodeSize) + 1;
        mask = (1u << width) - 1;
        next = clearCode + 2;
        havePrev = false;
    };
    // The next code into code; false when the sub-blocks end before it does.
    const auto readCode = [&](std::uint32_t& code) {
        if (bitPos + width > chunkBits) [[unlikely]] {
            const std::size_t length = Gather(source, chunk, bitPos >> 3, chunkBits >> 3);
            bitPos &= 7;
            chunkBits = length * 8;
            if (bitPos + width > chunkBits) return false;
        }
        code = (LoadLe32(chunk + (bitPos >> 3)) >> (bitPos & 7)) & mask;
        bitPos += width;
        return true;
    };
    // After a code whose string of len indexes starts at pos: the table's next entry (the previous string and the
    // first index of this one), wider codes once the next entry no longer fits (with 1-bit pixels that is already so
    // after the first code), and this string as the previous one.
    const auto added = [&](std::size_t len) {
        if (havePrev && next < kTableSize) {
            from_[next] = o + prevPos;
            length_[next] = static_cast<std::uint16_t>(prevLen + 1);
            ++next;
        }
        if (next > mask && width < 12) {
            ++width;
            mask = (1u << width) - 1;
        }
        havePrev = true;
        prevPos = pos;
        prevLen = len;
    };

    // One code, its string copied in whole blocks; false when the codes end (result.end says why).
    const auto fastCode = [&]() -> bool {
        std::uint32_t code;
        if (!readCode(code)) {
            result.end = LzwEnd::DataExhausted;
            return false;
        }
        std::size_t len;
        if (code < next) {
            if (code - clearCode <= 1) [[unlikely]] {
                if (code == endCode) {
                    result.end = LzwEnd::EndCode;
                    return false;
                }
                restart();
                return true;
            }
            len = length_[code];
            CopyBlocks(o + pos, from_[code], len);
        } else if (code == next && havePrev) {
            // The code being defined right now: the previous string and its own first index.
            len = prevLen + 1;
            CopyBlocks(o + pos, o + prevPos, prevLen);
            o[pos + prevLen] = o[prevPos];
        } else {
            result.end = LzwEnd::BadCode;
            return false;
        }
        added(len);
        pos += len;
        return true;
    };

    // No string is longer than next - clearCode (an entry is one index longer than an earlier string at most, and
    // the code being defined one longer than the previous string), and a string copied in blocks writes up to 15
    // bytes past its end. So while more than the longest possible string plus a block is left, strings are copied
    // unclamped: first to within the table's size of the end, then, while pos + next < fastBound, to within the
    // longest string so far of it (most of a small frame).
    constexpr std::size_t kFastMargin = kTableSize + 16;
    const std::size_t outFastEnd = total > kFastMargin ? total - kFastMargin : 0;
    const std::size_t fastBound = total + clearCode > 16 ? total + clearCode - 16 : 0;
    // Where the next report of the pixels done is due.
    std::size_t report = kReports ? progress->step : outFastEnd;
    bool ended = false;
    while (!ended && pos < outFastEnd) {
        if constexpr (kReports) {
            if (pos >= report) {
                // Strings are written whole before pos moves past them; a block copy's overrun lies beyond pos.
                progress->Decoded(pos);
                report = pos + progress->step;
            }
        }
        const std::size_t stop = kReports ? std::min(report, outFastEnd) : outFastEnd;
        while (pos < stop)
            if (!fastCode()) {
                ended = true;
                break;
            }
    }
    while (!ended && pos + next < fastBound) ended = !fastCode();

    while (!ended) {
        std::uint32_t code;
        if (!readCode(code)) {
            result.end = LzwEnd::DataExhausted;
            break;
        }

        if (code == clearCode) {
            restart();
            continue;
        }
        if (code == endCode) {
            result.end = LzwEnd::EndCode;
            break;
        }

        std::size_t len;
        if (code < clearCode) {
            o[pos] = static_cast<std::uint8_t>(code);
            len = 1;
        } else if (!havePrev) {
            result.end = LzwEnd::BadCode;
            break;
        } else if (code < next) {
            len = length_[code];
            const std::size_t n = len < total - pos ? len : total - pos;
            CopyBack(o + pos, from_[code], n);
        } else if (code == next && next < kTableSize) {
            len = prevLen + 1;
            const std::size_t n = len < total - pos ? len : total - pos;
            const std::size_t head = n < prevLen ? n : prevLen;
            CopyBack(o + pos, o + prevPos, head);
            if (n > prevLen) o[pos + prevLen] = o[prevPos];
        } else {
            result.end = LzwEnd::BadCode;
            break;
        }

        added(len);
        if (len >= total - pos) {
            pos = total;
            result.end = LzwEnd::OutputFull;
            break;
        }
        pos += len;
    }
    result.pixels = pos;
    return result;
}

}  // namespace qintar
