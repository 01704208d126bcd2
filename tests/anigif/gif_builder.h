// Builds GIF bytes for tests, block by block, with a small LZW encoder whose choices (code size, clears, end code,
// sub-block size) the test sets. Lets a test write exactly the odd or broken stream it needs.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace qintar::testing {

struct LzwOptions {
    int minCodeSize = 0;        // 0: the smallest that holds the pixels, at least 2
    bool clearFirst = true;     // start with a clear code
    bool clearWhenFull = true;  // a clear code when the table is full; false keeps coding with a full table
    int clearEvery = 0;         // a clear code after every n codes as well (0: none), as encoders that keep codes short
    bool endCode = true;        // finish with the end-of-information code
    int subBlockSize = 255;     // bytes per data sub-block
};

// Colour i of a test table.
inline std::uint32_t TestColor(int i) {
    return (std::uint32_t(i & 255) << 16) | (std::uint32_t((255 - i) & 255) << 8) | std::uint32_t((i * 7) & 255);
}

// LZW-codes pixels (each below 2 ^ minCodeSize) into the code bytes of a GIF image, without sub-blocks.
inline std::vector<std::uint8_t> LzwEncode(const std::vector<std::uint8_t>& pixels, int minCodeSize,
                                           const LzwOptions& o) {
    std::vector<std::uint8_t> out;
    std::uint64_t acc = 0;
    int accBits = 0;
    const std::uint32_t clear = 1u << minCodeSize;
    const std::uint32_t end = clear + 1;
    int width = minCodeSize + 1;
    std::uint32_t next = clear + 2;
    std::unordered_map<std::uint32_t, std::uint32_t> dict;
    auto putCode = [&](std::uint32_t code) {
        acc |= std::uint64_t(code) << accBits;
        accBits += width;
        while (accBits >= 8) {
            out.push_back(std::uint8_t(acc & 255));
            acc >>= 8;
            accBits -= 8;
        }
    };
    auto reset = [&] {
        dict.clear();
        width = minCodeSize + 1;
        next = clear + 2;
    };
    // The decoder widens its codes one code later than the table grows here.
    auto widen = [&] {
        if (next >= (1u << width) && width < 12) ++width;
    };
    if (o.clearFirst) putCode(clear);
    std::int64_t cur = -1;
    int sinceClear = 0;
    for (std::uint8_t p : pixels) {
        if (cur < 0) {
            cur = p;
            continue;
        }
        const std::uint32_t key = (std::uint32_t(cur) << 8) | p;
        auto it = dict.find(key);
        if (it != dict.end()) {
            cur = it->second;
            continue;
        }
        putCode(std::uint32_t(cur));
        widen();
        if (next < 4096) dict[key] = next++;
        if ((next == 4096 && o.clearWhenFull) || (o.clearEvery > 0 && ++sinceClear >= o.clearEvery)) {
            putCode(clear);
            reset();
            sinceClear = 0;
        }
        cur = p;
    }
    if (cur >= 0) {
        putCode(std::uint32_t(cur));
        widen();
    }
    if (o.endCode) putCode(end);
    if (accBits > 0) out.push_back(std::uint8_t(acc & 255));
    return out;
}

inline std::vector<int> InterlaceOrder(int height) {
    std::vector<int> rows;
    for (int y = 0; y < height; y += 8) rows.push_back(y);
    for (int y = 4; y < height; y += 8) rows.push_back(y);
    for (int y = 2; y < height; y += 4) rows.push_back(y);
    for (int y = 1; y < height; y += 2) rows.push_back(y);
    return rows;
}

struct ImageSpec {
    std::uint16_t left = 0, top = 0, width = 0, height = 0;
    int localBits = 0;  // 0: no local table; 1 to 8: a local table of 2 ^ bits entries
    bool interlaced = false;
    std::vector<std::uint8_t> pixels;  // width x height, rows top to bottom
    LzwOptions lzw;
    int codeSizeByte = -1;  // -1: the code size used; otherwise the byte written (to lie about it)
};

class GifBuilder {
public:
    std::vector<std::uint8_t> bytes;

    GifBuilder& Raw(std::initializer_list<std::uint8_t> b) {
        bytes.insert(bytes.end(), b);
        return *this;
    }
    GifBuilder& Word(std::uint16_t w) { return Raw({std::uint8_t(w & 255), std::uint8_t(w >> 8)}); }
    GifBuilder& Table(int bits) {
        for (int i = 0; i < (1 << bits); ++i) {
            const std::uint32_t c = TestColor(i);
            Raw({std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)});
        }
        return *this;
    }
    // globalBits 0: no global table.
    GifBuilder& Header(int globalBits = 8, const char* signature = "GIF89a", std::uint16_t screenW = 0,
                       std::uint16_t screenH = 0) {
        bytes.insert(bytes.end(), signature, signature + 6);
        Word(screenW).Word(screenH);
        Raw({std::uint8_t(globalBits ? 0xF0 | (globalBits - 1) : 0x70), 0, 0});
        if (globalBits) Table(globalBits);
        return *this;
    }
    GifBuilder& Gce(int disposalField, std::uint16_t delayCs, int transparent = -1) {
        const std::uint8_t packed = std::uint8_t(((disposalField & 7) << 2) | (transparent >= 0 ? 1 : 0));
        Raw({0x21, 0xF9, 4, packed}).Word(delayCs);
        return Raw({std::uint8_t(transparent >= 0 ? transparent : 0), 0});
    }
    GifBuilder& Loop(std::uint16_t loops) {
        Raw({0x21, 0xFF, 11});
        const char* id = "NETSCAPE2.0";
        bytes.insert(bytes.end(), id, id + 11);
        return Raw({3, 1}).Word(loops).Raw({0});
    }
    GifBuilder& Comment(const std::string& text) {
        Raw({0x21, 0xFE, std::uint8_t(text.size())});
        bytes.insert(bytes.end(), text.begin(), text.end());
        return Raw({0});
    }
    GifBuilder& Image(const ImageSpec& s) {
        Raw({0x2C}).Word(s.left).Word(s.top).Word(s.width).Word(s.height);
        std::uint8_t packed = s.interlaced ? 0x40 : 0;
        if (s.localBits) packed |= std::uint8_t(0x80 | (s.localBits - 1));
        Raw({packed});
        if (s.localBits) Table(s.localBits);
        std::uint8_t maxPixel = 0;
        for (auto p : s.pixels) maxPixel = std::max(maxPixel, p);
        int codeSize = s.lzw.minCodeSize;
        if (codeSize == 0) {
            codeSize = 2;
            while ((1 << codeSize) <= maxPixel) ++codeSize;
        }
        Raw({std::uint8_t(s.codeSizeByte >= 0 ? s.codeSizeByte : codeSize)});
        std::vector<std::uint8_t> ordered = s.pixels;
        if (s.interlaced) {
            ordered.clear();
            for (int row : InterlaceOrder(s.height))
                ordered.insert(ordered.end(), s.pixels.begin() + row * s.width, s.pixels.begin() + (row + 1) * s.width);
        }
        SubBlocks(LzwEncode(ordered, codeSize, s.lzw), s.lzw.subBlockSize);
        return *this;
    }
    GifBuilder& SubBlocks(const std::vector<std::uint8_t>& data, int blockSize = 255) {
        for (std::size_t i = 0; i < data.size(); i += std::size_t(blockSize)) {
            const std::size_t n = std::min<std::size_t>(std::size_t(blockSize), data.size() - i);
            bytes.push_back(std::uint8_t(n));
            bytes.insert(bytes.end(), data.begin() + std::ptrdiff_t(i), data.begin() + std::ptrdiff_t(i + n));
        }
        bytes.push_back(0);
        return *this;
    }
    GifBuilder& Trailer() { return Raw({0x3B}); }
};

// Pixels of a width x height image with values below 2 ^ bits: runs and noise from a fixed seed.
inline std::vector<std::uint8_t> TestPixels(int width, int height, int bits, std::uint32_t seed) {
    std::vector<std::uint8_t> px(std::size_t(width) * std::size_t(height));
    std::uint32_t s = seed * 2654435761u + 1;
    const std::uint32_t mask = (1u << bits) - 1;
    std::uint8_t run = 0;
    for (auto& p : px) {
        s = s * 1664525u + 1013904223u;
        if ((s >> 28) < 5) run = std::uint8_t((s >> 8) & mask);
        p = ((s >> 27) == 0) ? std::uint8_t((s >> 16) & mask) : run;
    }
    return px;
}

inline ImageSpec SimpleImage(std::uint16_t w, std::uint16_t h, int bits = 8, std::uint32_t seed = 1) {
    ImageSpec s;
    s.width = w;
    s.height = h;
    s.pixels = TestPixels(w, h, bits, seed);
    return s;
}

}  // namespace qintar::testing
