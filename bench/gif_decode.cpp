// gif_decode FILE...: decodes every frame of each GIF and writes its palette indexes to standard output, frame after
// frame, rows top to bottom. Built twice, on our decoder (gif_decode) and on giflib (gif_decode_giflib), so that
// bench/gif_whole_process.py can time the two whole processes on the same files and compare their outputs byte for
// byte. A file either decoder refuses ends the run with status 1.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <vector>

#ifdef GIF_DECODE_GIFLIB
#include <gif_lib.h>
#else
#include "anigif/film_strip.h"
#include "anigif/gif_limits.h"

#include <span>
#endif

namespace {

// Writes the pieces in order, in batches the system takes at once.
bool WriteAll(std::vector<iovec>& pieces) {
    std::size_t i = 0;
    while (i < pieces.size()) {
        const int batch = static_cast<int>(std::min<std::size_t>(pieces.size() - i, IOV_MAX));
        ssize_t done = ::writev(STDOUT_FILENO, pieces.data() + i, batch);
        if (done < 0) return false;
        // Skip what was written; a piece written in part continues from where it stopped.
        while (i < pieces.size() && done >= static_cast<ssize_t>(pieces[i].iov_len)) done -= pieces[i++].iov_len;
        if (i < pieces.size()) {
            pieces[i].iov_base = static_cast<std::uint8_t*>(pieces[i].iov_base) + done;
            pieces[i].iov_len -= static_cast<std::size_t>(done);
        }
    }
    return true;
}

#ifdef GIF_DECODE_GIFLIB
bool Decode(const char* path) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path, &error);
    if (gif == nullptr) return false;
    bool ok = DGifSlurp(gif) == GIF_OK;
    if (ok) {
        std::vector<iovec> frames;
        for (int i = 0; i < gif->ImageCount; ++i) {
            const SavedImage& img = gif->SavedImages[i];
            frames.push_back({img.RasterBits, std::size_t(img.ImageDesc.Width) * std::size_t(img.ImageDesc.Height)});
        }
        ok = WriteAll(frames);
    }
    DGifCloseFile(gif, &error);
    return ok;
}
#else
bool Decode(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    void* mapped = MAP_FAILED;
    std::size_t size = 0;
    if (::fstat(fd, &st) == 0 && st.st_size > 0 && std::uint64_t(st.st_size) <= qintar::kMaxGifBytes) {
        size = std::size_t(st.st_size);
        mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    }
    ::close(fd);
    if (mapped == MAP_FAILED) return false;
    qintar::DecodedGif gif;
    bool ok = qintar::LoadGifData(std::span(static_cast<const std::uint8_t*>(mapped), size), gif) > 0;
    if (ok) {
        std::vector<iovec> rows;
        for (std::size_t k = 0; k < gif.FrameCount(); ++k)
            if (const std::uint8_t* indexes = gif.FrameIndexes(k))
                rows.push_back({const_cast<std::uint8_t*>(indexes),
                                std::size_t{gif.stream.frames[k].width} * gif.stream.frames[k].height});
        ok = WriteAll(rows);
    }
    ::munmap(mapped, size);
    return ok;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE...\n", argv[0]);
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        if (!Decode(argv[i])) {
            std::fprintf(stderr, "%s: not decoded\n", argv[i]);
            return 1;
        }
    }
    return 0;
}
