// gifdump FILE
// Decodes a GIF with the animation decoder and prints, one line per item:
//   frames N
//   loops L                      (the loop block's count, 0 without one)
//   frame I X Y W H DELAY_CS DISPOSAL TRANSPARENT CRC
// with the values as the file stores them (a frame without a control extension: 0 0 -1) and CRC the CRC-32 of the
// frame's palette indexes in row order. A file that does not load prints one line starting with "error", exit 1.
#include "anigif/film_strip.h"
#include "anigif/gif_limits.h"

#include <zlib.h>

#include <cstdio>
#include <vector>

namespace {

bool ReadFile(const char* path, std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    std::uint8_t buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + n);
        if (bytes.size() > qintar::kMaxGifBytes) break;  // the decoder refuses it; no need to read on
    }
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

const char* Describe(qintar::LoadError error) {
    switch (error) {
    case qintar::LoadError::TooManyFrames: return "too many frames";
    case qintar::LoadError::TooLarge: return "image too large";
    default: return "no usable frame";
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gifdump FILE\n");
        std::printf("error usage\n");
        return 1;
    }
    std::vector<std::uint8_t> bytes;
    if (!ReadFile(argv[1], bytes)) {
        std::printf("error cannot read %s\n", argv[1]);
        return 1;
    }
    qintar::DecodedGif gif;
    if (qintar::LoadGifData(bytes, gif) == 0) {
        std::printf("error %s\n", Describe(gif.error));
        return 1;
    }
    std::printf("frames %zu\n", gif.FrameCount());
    std::printf("loops %u\n", gif.stream.loops);
    for (std::size_t k = 0; k < gif.FrameCount(); ++k) {
        const qintar::GifFrame& f = gif.stream.frames[k];
        uLong crc = crc32(0L, Z_NULL, 0);
        if (const std::uint8_t* indexes = gif.FrameIndexes(k))
            crc = crc32(crc, indexes, static_cast<uInt>(std::size_t{f.width} * f.height));
        const int transparent = f.transparencyFlag ? f.transparentIndex : -1;
        std::printf("frame %zu %u %u %u %u %u %u %d %08lx\n", k + 1, f.left, f.top, f.width, f.height,
                    unsigned{f.delayCs}, unsigned{f.disposalField}, transparent, static_cast<unsigned long>(crc));
    }
    return 0;
}
