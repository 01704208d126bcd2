// The GIF files the decoder benchmarks run on, read into memory, and giflib reading from memory.
#pragma once

#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace gif_corpus {

using Bytes = std::vector<std::uint8_t>;

inline Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// GIFs shipped in Debian packages (Tk's images, documentation pictures and icons).
inline std::vector<Bytes> RealWorld() {
    std::vector<Bytes> files;
    for (const char* dir :
         {"/usr/share/tcltk/tk8.6/images", "/usr/share/qt6/doc/global/template/images", "/usr/share/doc/cmake-data",
          "/usr/share/doc/libxslt1-dev/html", "/usr/share/doc/cscope/contrib/webcscope/icons"}) {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(dir, ec))
            if (e.path().extension() == ".gif") files.push_back(ReadFile(e.path()));
    }
    return files;
}

inline std::filesystem::path CorpusDir() { return QINTAR_GIF_CORPUS_DIR; }

// 48 frames of 480 x 360.
inline std::vector<Bytes> LargeAnimation() { return {ReadFile(CorpusDir() / "large_animation.gif")}; }

// 60 frames of 640 x 480; bench/gif_whole_process.py times the same file as whole processes.
inline std::vector<Bytes> BigAnimation() { return {ReadFile(CorpusDir() / "big_anim.gif")}; }

// The test corpus's small made files: every colour-table size, interlacing, odd sizes, transparency, each disposal.
inline std::vector<Bytes> Generated() {
    std::vector<std::filesystem::path> paths;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(CorpusDir(), ec))
        if (e.path().extension() == ".gif" && e.path().filename() != "large_animation.gif" &&
            e.path().filename() != "big_anim.gif")
            paths.push_back(e.path());
    std::sort(paths.begin(), paths.end());
    std::vector<Bytes> files;
    for (const auto& p : paths) files.push_back(ReadFile(p));
    return files;
}

struct Memory {
    const Bytes* bytes;
    std::size_t pos;
};

inline int ReadMemory(GifFileType* gif, GifByteType* buf, int n) {
    auto* m = static_cast<Memory*>(gif->UserData);
    const std::size_t take = std::min<std::size_t>(std::size_t(n), m->bytes->size() - m->pos);
    std::memcpy(buf, m->bytes->data() + m->pos, take);
    m->pos += take;
    return int(take);
}

inline int WriteMemory(GifFileType* gif, const GifByteType* buf, int n) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), buf, buf + n);
    return n;
}

// A still of 4000 x 4000 pixels in 256 colours, encoded by giflib: bands of colour crossing at an angle, so that
// the codes run from short to long strings as in a photograph reduced to a palette.
inline std::vector<Bytes> Still4000() {
    constexpr int kSide = 4000;
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteMemory, &error);
    if (gif == nullptr) return {};
    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    for (int i = 0; i < 256; ++i) map->Colors[i] = {GifByteType(i), GifByteType(255 - i), GifByteType((i * 7) & 255)};
    bool ok = EGifPutScreenDesc(gif, kSide, kSide, 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, kSide, kSide, false, nullptr) == GIF_OK;
    std::vector<GifPixelType> line(kSide);
    for (int y = 0; ok && y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) line[std::size_t(x)] = GifPixelType(((x / 3 + y / 5) ^ (x * y >> 12)) & 255);
        ok = EGifPutLine(gif, line.data(), kSide) == GIF_OK;
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    if (!ok) return {};
    return {out};
}

}  // namespace gif_corpus
