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
// a table of all indexes. A string that ends far enough from the end of the output is copied in whole blocks; the
// last few are copied with their lengths clamped to the output.
LzwResult LzwDecoder::Decode(std::span<const std::uint8_t> subBlocks, int minCodeSize, std::span<std::uint8_t> out,
                             LzwProgress* progress) {
    // Without reports the loop keeps every register it had; a frame too small for a report needs none.
    if (progress != nullptr && progress->step > 0 && out.size() > progress->step)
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
    std::uint8_t* const o = out.data();
    const std::size_t total = out.size();
    if (total == 0) {
        result.end = LzwEnd::OutputFull;
        return result;
    }

    const std::uint32_t clearCode = 1u << minCodeSize;
    const std::uint32_t endCode = clearCode + 1;
    // The literals' entries never change while a frame decodes: those a frame before left in place are kept, and only
    // the entries its table, clear and end codes took are made again.
    for (std::uint32_t i = literals_; i < clearCode; ++i) {
        from_[i] = kLiterals.data() + i;
        length_[i] = 1;
    }
    literals_ = clearCode;  // from the clear code on, this frame's table writes the entries
    // The clear and end codes stand for no string: a length 0 tells them apart from every other code.
    length_[clearCode] = length_[endCode] = 0;

    // The codes are read from the chunk: bitPos counts bits from its start, and the codes up to chunkBits lie in it.
    Source source{subBlocks};
    std::size_t bitPos = 0;
    std::size_t chunkBits = 0;  // nothing gathered yet
    const auto readCode = [&](std::uint32_t& code, std::uint32_t width, std::uint32_t mask) {
        if (bitPos + width > chunkBits) [[unlikely]] {
            const std::size_t length = Gather(source, chunk_.data(), bitPos >> 3, chunkBits >> 3);
            bitPos &= 7;
            chunkBits = length * 8;
            if (bitPos + width > chunkBits) return false;
        }
        code = (LoadLe32(chunk_.data() + (bitPos >> 3)) >> (bitPos & 7)) & mask;
        bitPos += width;
        return true;
    };

    // The code width and its mask; the table's next entry. A clear code puts them back to the start.
    std::uint32_t width = 0, mask = 0, next = 0;
    const auto restart = [&] {
        width = static_cast<std::uint32_t>(minCodeSize) + 1;
        mask = (1u << width) - 1;
        next = clearCode + 2;
    };
    restart();

    std::uint8_t* dst = o;  // where the next string goes
    std::uint8_t* const end = o + total;
    // A string copied in blocks writes up to 15 bytes past its end, into the output's slack at most while it ends by
    // fastEnd. With reports, the loops also tell how far the pixels are done each time dst passes reportAt.
    std::uint8_t* const fastEnd = end - std::min(total, 15 - kOutputSlack);
    std::uint8_t* reportAt = kReports ? o + progress->step : end;
    std::size_t prevLen = 0;  // the previous code's string: the prevLen indexes before dst

    // A code's string of len indexes from `from` to dst, or, for the code being defined (defining), the previous
    // string and its own first index. False when the output is full (dst then at its end).
    const auto put = [&](const std::uint8_t* from, std::size_t len, bool defining) {
        if (static_cast<std::ptrdiff_t>(len) <= fastEnd - dst) [[likely]] {
            // In whole blocks. The code being defined reads its last index where it writes its first: put right.
            CopyBlocks(dst, from, len);
            if (defining) dst[prevLen] = from[0];
        } else {
            // Near the end of the output: the string clamped to it.
            const std::size_t n = std::min(len, std::size_t(end - dst));
            if (defining) {
                CopyBack(dst, from, std::min(n, prevLen));
                if (n > prevLen) dst[prevLen] = from[0];
            } else {
                CopyBack(dst, from, n);
            }
            if (n == std::size_t(end - dst)) {
                dst = end;
                result.end = LzwEnd::OutputFull;
                return false;
            }
        }
        return true;
    };
    // After a string of len indexes: dst past it, and a report when one is due.
    const auto advance = [&](std::size_t len) {
        prevLen = len;
        dst += len;
        if constexpr (kReports) {
            if (dst >= reportAt) {
                // Strings are written whole before dst moves past them; a block copy's overrun lies beyond.
                const std::size_t done = std::size_t(dst - o);
                progress->Decoded(done);
                reportAt = o + std::min(total, done + progress->step);
            }
        }
    };

    // Why a run of codes stopped.
    enum class Stop { Clear, Full, Ended };
    Stop stop = Stop::Clear;
    // A code whose table entry holds no string is the clear or the end code.
    const auto clearOrEnd = [&](std::uint32_t code) {
        if (code != endCode) return Stop::Clear;
        result.end = LzwEnd::EndCode;
        return Stop::Ended;
    };
    while (stop != Stop::Ended) {
        // A run of the table from a clear code (or the data's start): its first code is a literal.
        std::uint32_t code;
        if (!readCode(code, width, mask)) {
            result.end = LzwEnd::DataExhausted;
            break;
        }
        if (code == clearCode) {
            restart();
            continue;
        }
        if (code >= clearCode) {
            result.end = code == endCode ? LzwEnd::EndCode : LzwEnd::BadCode;
            break;
        }
        *dst++ = static_cast<std::uint8_t>(code);
        prevLen = 1;
        if (next > mask && width < 12) {  // with 1-bit pixels, already after the first code
            ++width;
            mask = (1u << width) - 1;
        }
        if (dst == end) {
            result.end = LzwEnd::OutputFull;
            break;
        }

        // The codes after it, each adding an entry to the table, until a clear code, the end or a full table.
        for (;;) {
            if (!readCode(code, width, mask)) {
                result.end = LzwEnd::DataExhausted;
                stop = Stop::Ended;
                break;
            }
            const std::uint8_t* from;
            std::size_t len;
            if (code < next) [[likely]] {
                len = length_[code];
                if (len == 0) [[unlikely]] {
                    stop = clearOrEnd(code);
                    break;
                }
                from = from_[code];
            } else if (code == next) {
                // The code being defined right now: the previous string and its own first index.
                from = dst - prevLen;
                len = prevLen + 1;
            } else {
                result.end = LzwEnd::BadCode;
                stop = Stop::Ended;
                break;
            }
            if (!put(from, len, code == next)) {
                stop = Stop::Ended;
                break;
            }
            // The table's next entry: the previous string and this string's first index; codes one bit wider once
            // the next entry no longer fits.
            from_[next] = dst - prevLen;
            length_[next] = static_cast<std::uint16_t>(prevLen + 1);
            advance(len);
            if (++next > mask) [[unlikely]] {
                if (width == 12) {
                    stop = Stop::Full;
                    break;
                }
                ++width;
                mask = (1u << width) - 1;
            }
        }

        // A full table stays as it is until a clear code: the codes add nothing, and each stands for an entry.
        while (stop == Stop::Full) {
            if (!readCode(code, width, mask)) {
                result.end = LzwEnd::DataExhausted;
                stop = Stop::Ended;
                break;
            }
            const std::size_t len = length_[code];
            if (len == 0) [[unlikely]] {
                stop = clearOrEnd(code);
                break;
            }
            if (!put(from_[code], len, false)) {
                stop = Stop::Ended;
                break;
            }
            advance(len);
        }
        if (stop == Stop::Clear) restart();
    }
    const std::size_t pos = std::size_t(dst - o);
    result.pixels = pos;
    return result;
}

}  // namespace qintar
