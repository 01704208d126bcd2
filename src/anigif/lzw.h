// The variable-length-code LZW decoder of GIF image data.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace qintar {

// Why a decode stopped.
enum class LzwEnd {
    EndCode,        // the end-of-information code
    OutputFull,     // every pixel of the frame was written; codes after that are ignored
    DataExhausted,  // the data ended before either of the above
    BadCode,        // a code past the table, or a first code after a clear that is not a literal
    BadCodeSize,    // a minimum code size outside 1 to 8: nothing decoded
};

struct LzwResult {
    std::size_t pixels = 0;  // indexes written from the start of the output
    LzwEnd end = LzwEnd::EndCode;
};

// Told while a frame decodes how far its pixels are final: Decoded(n) says that out[0] to out[n - 1] will not be
// written again. Called about every step pixels, not at the end: the decode's result gives that.
class LzwProgress {
public:
    explicit LzwProgress(std::size_t everyPixels) : step(everyPixels) {}
    virtual void Decoded(std::size_t pixels) = 0;
    const std::size_t step;

protected:
    ~LzwProgress() = default;
};

// Decodes GIF LZW codes. Holds its string table, so one decoder is reused for many frames without allocating.
class LzwDecoder {
public:
    // Bytes the output may be written past out.size(); they hold nothing of value afterwards.
    static constexpr std::size_t kOutputSlack = 8;
    // The codes are read from a chunk of the sub-blocks' payload gathered past their size bytes: its size, and the
    // bytes after it that a read may touch.
    static constexpr std::size_t kChunk = 4096;
    static constexpr std::size_t kChunkSlack = 16;

    // subBlocks: a frame's image data from its first sub-block's size byte: size bytes n, each followed by n bytes of
    // codes, until a size byte 0 or the end of the span (data cut off inside a sub-block ends the codes there). Never
    // read beyond the span.
    // out: the frame's pixels in the order the codes give them; the memory behind it must hold kOutputSlack more
    // bytes. Decoding never writes an index beyond out.size() into out. progress, when given, hears how far the
    // pixels are final as they are decoded.
    LzwResult Decode(std::span<const std::uint8_t> subBlocks, int minCodeSize, std::span<std::uint8_t> out,
                     LzwProgress* progress = nullptr);

private:
    template <bool kReports>
    LzwResult Run(std::span<const std::uint8_t> subBlocks, int minCodeSize, std::span<std::uint8_t> out,
                  LzwProgress* progress);

    static constexpr std::size_t kTableSize = 4096;
    // Where the code's string stands (in the output for entries) and its length; one spare entry past the table, which
    // a full table writes to in place of a new entry.
    std::array<const std::uint8_t*, kTableSize + 1> from_;
    std::array<std::uint16_t, kTableSize + 1> length_;
    std::array<std::uint8_t, kChunk + kChunkSlack> chunk_;
    std::uint32_t literals_ = 0;  // entries 0 to literals_ - 1 hold the literals' strings
};

}  // namespace qintar
