// The LZW decoder: exact code sequences, round trips through an encoder, and how it ends on bad input.
#include "anigif/lzw.h"
#include "gif_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace qintar {
namespace {

// Packs (code, width) pairs least significant bit first.
std::vector<std::uint8_t> Pack(std::initializer_list<std::pair<unsigned, int>> codes) {
    std::vector<std::uint8_t> out;
    std::uint64_t acc = 0;
    int n = 0;
    for (auto [code, width] : codes) {
        acc |= std::uint64_t(code) << n;
        n += width;
        for (; n >= 8; n -= 8, acc >>= 8) out.push_back(std::uint8_t(acc));
    }
    if (n) out.push_back(std::uint8_t(acc));
    return out;
}

// Image data as a frame carries it: the codes in sub-blocks of blockSize bytes, then a size byte 0 unless cut off,
// in memory of exactly that size, so that a read past it is caught under the sanitizers.
class SubBlocks {
public:
    explicit SubBlocks(const std::vector<std::uint8_t>& codes, std::size_t blockSize = 255, bool terminated = true) {
        std::vector<std::uint8_t> b;
        for (std::size_t i = 0; i < codes.size(); i += blockSize) {
            const std::size_t n = std::min(blockSize, codes.size() - i);
            b.push_back(std::uint8_t(n));
            b.insert(b.end(), codes.begin() + std::ptrdiff_t(i), codes.begin() + std::ptrdiff_t(i + n));
        }
        if (terminated) b.push_back(0);
        size_ = b.size();
        bytes_ = std::make_unique<std::uint8_t[]>(size_);
        std::copy(b.begin(), b.end(), bytes_.get());
    }
    std::span<const std::uint8_t> Span() const { return {bytes_.get(), size_}; }
    // The first n bytes only: data cut off there.
    SubBlocks(const SubBlocks& whole, std::size_t n) : bytes_(std::make_unique<std::uint8_t[]>(n)), size_(n) {
        std::copy_n(whole.bytes_.get(), n, bytes_.get());
    }

private:
    std::unique_ptr<std::uint8_t[]> bytes_;
    std::size_t size_ = 0;
};

struct Decoded {
    LzwResult result;
    std::vector<std::uint8_t> pixels;
    bool operator==(const Decoded& o) const {
        return result.pixels == o.result.pixels && result.end == o.result.end && pixels == o.pixels;
    }
};

Decoded DecodeData(const SubBlocks& data, int minCodeSize, std::size_t outSize) {
    std::vector<std::uint8_t> out(outSize + LzwDecoder::kOutputSlack, 0xEE);
    LzwDecoder lzw;
    Decoded d;
    d.result = lzw.Decode(data.Span(), minCodeSize, std::span(out).first(outSize));
    d.pixels.assign(out.begin(), out.begin() + std::ptrdiff_t(d.result.pixels));
    return d;
}

Decoded DecodeCodes(const std::vector<std::uint8_t>& codes, int minCodeSize, std::size_t outSize) {
    return DecodeData(SubBlocks(codes), minCodeSize, outSize);
}

TEST(Lzw, ExactCodeSequences) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> codes;
        int minCodeSize;
        std::size_t outSize;
        std::vector<std::uint8_t> pixels;
        LzwEnd end;
    } cases[] = {
        {"KwKwK", Pack({{4, 3}, {1, 3}, {6, 3}, {5, 3}}), 2, 10, {1, 1, 1}, LzwEnd::EndCode},
        {"table entries",
         Pack({{4, 3}, {0, 3}, {1, 3}, {6, 3}, {8, 4}, {5, 4}}),
         2,
         20,
         {0, 1, 0, 1, 0, 1, 0},
         LzwEnd::EndCode},
        {"no leading clear", Pack({{2, 3}, {3, 3}, {5, 3}}), 2, 10, {2, 3}, LzwEnd::EndCode},
        {"clear in the middle",
         Pack({{1, 3}, {2, 3}, {4, 3}, {3, 3}, {6, 3}, {5, 3}}),
         2,
         10,
         {1, 2, 3, 3, 3},
         LzwEnd::EndCode},
        {"code past the table", Pack({{4, 3}, {1, 3}, {7, 3}, {1, 3}}), 2, 10, {1}, LzwEnd::BadCode},
        {"first code not a literal", Pack({{4, 3}, {6, 3}, {1, 3}}), 2, 10, {}, LzwEnd::BadCode},
        {"after clear not a literal", Pack({{1, 3}, {4, 3}, {6, 3}}), 2, 10, {1}, LzwEnd::BadCode},
        {"data runs out", Pack({{8, 4}, {1, 4}, {2, 4}, {3, 4}}), 3, 10, {1, 2, 3}, LzwEnd::DataExhausted},
        {"no data", {}, 2, 10, {}, LzwEnd::DataExhausted},
        {"more pixels than the frame",
         Pack({{4, 3}, {1, 3}, {6, 3}, {6, 3}, {5, 3}}),
         2,
         4,
         {1, 1, 1, 1},
         LzwEnd::OutputFull},
        {"1-bit codes", Pack({{2, 2}, {1, 2}, {0, 3}, {4, 3}, {3, 3}}), 1, 10, {1, 0, 1, 0}, LzwEnd::EndCode},
        {"code size 0", Pack({{1, 1}}), 0, 10, {}, LzwEnd::BadCodeSize},
        {"code size 9", Pack({{1, 10}}), 9, 10, {}, LzwEnd::BadCodeSize},
    };
    for (const auto& c : cases) {
        const Decoded d = DecodeCodes(c.codes, c.minCodeSize, c.outSize);
        EXPECT_EQ(d.pixels, c.pixels) << c.name;
        EXPECT_EQ(d.result.end, c.end) << c.name;
        // Far from the end of a large output strings are copied without clamping: the same codes end the same way.
        if (c.end != LzwEnd::OutputFull) {
            const Decoded large = DecodeCodes(c.codes, c.minCodeSize, c.outSize + 20000);
            EXPECT_EQ(large.pixels, c.pixels) << c.name << " (large output)";
            EXPECT_EQ(large.result.end, c.end) << c.name << " (large output)";
        }
    }
}

TEST(Lzw, NeverWritesPastTheSlack) {
    // A long string code at the very end of a small output.
    testing::LzwOptions o;
    const std::vector<std::uint8_t> pixels(20000, 7);
    auto codes = testing::LzwEncode(pixels, 3, o);
    for (std::size_t outSize : {1u, 2u, 3u, 17u, 99u, 499u, 4111u, 4112u, 4113u, 4200u, 9001u}) {
        const SubBlocks data(codes);
        std::vector<std::uint8_t> out(outSize + LzwDecoder::kOutputSlack + 16, 0xEE);
        LzwDecoder lzw;
        const LzwResult r = lzw.Decode(data.Span(), 3, std::span(out).first(outSize));
        EXPECT_EQ(r.pixels, outSize);
        EXPECT_EQ(r.end, LzwEnd::OutputFull);
        for (std::size_t i = outSize + LzwDecoder::kOutputSlack; i < out.size(); ++i)
            ASSERT_EQ(out[i], 0xEE) << outSize;
        for (std::size_t i = 0; i < outSize; ++i) ASSERT_EQ(out[i], 7);
    }
}

TEST(Lzw, RoundTrips) {
    struct Case {
        const char* name;
        int bits, width, height;
        testing::LzwOptions o;
    } cases[] = {
        {"1-bit codes", 1, 200, 90, {}},
        {"2-bit", 2, 200, 90, {}},
        {"8-bit, clears at a full table", 8, 400, 300, {}},
        {"8-bit, full table kept", 8, 400, 300, {.clearWhenFull = false}},
        {"4-bit, full table kept", 4, 400, 300, {.clearWhenFull = false}},
        {"2-bit, a clear every 2 codes", 2, 200, 90, {.clearEvery = 2}},
        {"8-bit, a clear every 254 codes", 8, 200, 90, {.clearEvery = 254}},
        {"no leading clear", 5, 100, 100, {.clearFirst = false}},
        {"no end code", 6, 100, 100, {.endCode = false}},
    };
    LzwDecoder lzw;  // one decoder for all: nothing may leak from one image to the next
    for (const auto& c : cases) {
        const auto pixels = testing::TestPixels(c.width, c.height, c.bits, 99);
        const SubBlocks data(testing::LzwEncode(pixels, c.bits, c.o));
        std::vector<std::uint8_t> out(pixels.size() + LzwDecoder::kOutputSlack);
        const LzwResult r = lzw.Decode(data.Span(), c.bits, std::span(out).first(pixels.size()));
        EXPECT_EQ(r.pixels, pixels.size()) << c.name;
        EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), out.begin())) << c.name;
    }
}

// The codes run on across the size bytes between sub-blocks: however the same codes are cut into sub-blocks, and
// wherever the data ends (inside a code, on a size byte, without a terminator), they decode alike. The 8-bit codes
// fill the decoder's chunk of gathered payload several times, so codes also run on from one chunk to the next.
TEST(Lzw, CodesRunOnAcrossSubBlocks) {
    struct Case {
        const char* name;
        int bits;
        std::uint16_t width, height;
    } cases[] = {
        {"2-bit codes", 2, 40, 30},
        {"8-bit, 9- to 12-bit codes", 8, 160, 120},
    };
    for (const auto& c : cases) {
        const auto pixels = testing::TestPixels(c.width, c.height, c.bits, 5);
        const auto codes = testing::LzwEncode(pixels, c.bits, {});
        if (c.bits == 8) {
            ASSERT_GT(codes.size(), 3 * LzwDecoder::kChunk);
        }
        const Decoded whole = DecodeData(SubBlocks(codes), c.bits, pixels.size());
        ASSERT_EQ(whole.pixels, pixels) << c.name;
        for (std::size_t blockSize : {1u, 2u, 3u, 4u, 5u, 7u, 64u, 254u, 255u}) {
            SCOPED_TRACE(std::string(c.name) + ", sub-blocks of " + std::to_string(blockSize));
            EXPECT_EQ(DecodeData(SubBlocks(codes, blockSize), c.bits, pixels.size()), whole);
            EXPECT_EQ(DecodeData(SubBlocks(codes, blockSize, false), c.bits, pixels.size()), whole);
            // The data cut off after the first m bytes of codes: the same as the codes cut there in any sub-blocks,
            // and with the sub-blocks' own bytes cut at every place in the last few.
            for (std::size_t m : {std::size_t{0}, std::size_t{1}, std::size_t{2}, codes.size() / 3, codes.size() - 1}) {
                const std::vector<std::uint8_t> head(codes.begin(), codes.begin() + std::ptrdiff_t(m));
                const Decoded expected = DecodeData(SubBlocks(head), c.bits, pixels.size());
                EXPECT_EQ(DecodeData(SubBlocks(head, blockSize, false), c.bits, pixels.size()), expected) << m;
                EXPECT_TRUE(expected.result.end == LzwEnd::DataExhausted ||
                            (expected.result.end == LzwEnd::OutputFull && expected.pixels == pixels))
                    << m;
                EXPECT_TRUE(std::equal(expected.pixels.begin(), expected.pixels.end(), pixels.begin())) << m;
            }
            const SubBlocks data(codes, blockSize);
            const std::size_t size = data.Span().size();
            for (std::size_t n = size > 12 ? size - 12 : 0; n < size; ++n) {
                const Decoded cut = DecodeData(SubBlocks(data, n), c.bits, pixels.size());
                EXPECT_TRUE(std::equal(cut.pixels.begin(), cut.pixels.end(), pixels.begin())) << n;
            }
        }
    }
}

}  // namespace
}  // namespace qintar
