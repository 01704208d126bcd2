// The GIF files the decoder benchmarks run on, read into memory, and giflib reading from memory.
#pragma once

#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace gif_corpus {

using Bytes = std::vector<std::uint8_t>;

// A class of files a benchmark runs on: its name in the results and the files.
struct Class {
    const char* name;
    std::vector<Bytes> (*files)();
};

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

// The test corpus's small files, made by ImageMagick: every colour-table size, interlacing, odd sizes, transparency,
// each disposal.
inline std::vector<Bytes> ImageMagickCorpus() {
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

// A still of width x height pixels in 256 colours, encoded by giflib: bands of colour crossing at an angle, so that
// the codes run from short to long strings as in a photograph reduced to a palette.
inline Bytes Still(int width, int height) {
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteMemory, &error);
    if (gif == nullptr) return {};
    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    for (int i = 0; i < 256; ++i) map->Colors[i] = {GifByteType(i), GifByteType(255 - i), GifByteType((i * 7) & 255)};
    bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    std::vector<GifPixelType> line(static_cast<std::size_t>(width));
    for (int y = 0; ok && y < height; ++y) {
        for (int x = 0; x < width; ++x) line[std::size_t(x)] = GifPixelType(((x / 3 + y / 5) ^ (x * y >> 12)) & 255);
        ok = EGifPutLine(gif, line.data(), width) == GIF_OK;
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    if (!ok) return {};
    return out;
}

// A still of side x side pixels (Still above).
inline Bytes Still(int side) { return Still(side, side); }

inline std::vector<Bytes> Still4000() { return {Still(4000)}; }
inline std::vector<Bytes> Still2000() { return {Still(2000)}; }

#ifdef QINTAR_PICTURES_DIR
// The table's seven event animations.
inline std::vector<Bytes> TableAnimations() {
    std::vector<Bytes> files;
    for (int id = 420; id <= 426; ++id)
        files.push_back(ReadFile(std::string(QINTAR_PICTURES_DIR "/") + std::to_string(id) + ".gif"));
    return files;
}
#endif

// 320 x 240: a full first frame, then 150 frames of 8 to 48 pixels a side at scattered places, each with a
// transparent index that a fifth of its pixels use, disposals 2 and 3 in turn. With ownTables, every frame brings a
// colour table of its own (of 2 to 256 entries) in place of the global one. Encoded by giflib.
inline Bytes SmallFrames(bool ownTables) {
    constexpr int kWidth = 320;
    constexpr int kHeight = 240;
    constexpr int kFrames = 151;
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteMemory, &error);
    if (gif == nullptr) return {};
    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    for (int i = 0; i < 256; ++i) map->Colors[i] = {GifByteType(i), GifByteType(i * 3), GifByteType(255 - i)};
    bool ok = EGifPutScreenDesc(gif, kWidth, kHeight, 8, 0, map) == GIF_OK;
    std::uint32_t seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % std::uint32_t(n));
    };
    std::vector<GifPixelType> line(kWidth);
    for (int k = 0; ok && k < kFrames; ++k) {
        const bool first = k == 0;
        const int w = first ? kWidth : 8 + next(41);
        const int h = first ? kHeight : 8 + next(41);
        const int left = first ? 0 : next(kWidth - w + 1);
        const int top = first ? 0 : next(kHeight - h + 1);
        // Colours 2 to 256 in the frame's own table; the transparent index is its last entry.
        const int colours = ownTables && !first ? 2 << (k % 8) : 256;
        const int transparent = colours - 1;
        ColorMapObject* local = nullptr;
        if (ownTables && !first) {
            local = GifMakeMapObject(colours, nullptr);
            for (int i = 0; i < colours; ++i)
                local->Colors[i] = {GifByteType(i * 5 + k), GifByteType(i + 2 * k), GifByteType(255 - i - k)};
        }
        GraphicsControlBlock gcb{first ? DISPOSE_DO_NOT : (k % 2 ? DISPOSE_BACKGROUND : DISPOSE_PREVIOUS), false, 4,
                                 first ? NO_TRANSPARENT_COLOR : transparent};
        GifByteType extension[4];
        EGifGCBToExtension(&gcb, extension);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK &&
             EGifPutImageDesc(gif, left, top, w, h, false, local) == GIF_OK;
        for (int y = 0; ok && y < h; ++y) {
            for (int x = 0; x < w; ++x)
                line[std::size_t(x)] =
                    !first && (x + y + k) % 5 == 0
                        ? GifPixelType(transparent)
                        : GifPixelType(((x / 3 + y / 2) * 7 + k) % (colours > 200 ? 200 : colours - 1));
            ok = EGifPutLine(gif, line.data(), w) == GIF_OK;
        }
        if (local != nullptr) GifFreeMapObject(local);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    if (!ok) return {};
    return out;
}

inline std::vector<Bytes> SmallTransparentFrames() { return {SmallFrames(false)}; }

// A small animation as sprite and sticker animations are made: width x height, every frame the size of the picture and
// transparent (index 0) around a disc that circles (bands of colour, every fifth pixel a little off) and a band that
// scrolls, a colour table of the given size. Disposals by kind: 0 every frame 2 (no canvas: each frame is shown alone),
// 1 2 and 3 in turn, 2 3 over a first frame that stays (disposal 1: the reference's program puts back what lay under
// a first frame with 3, which it never wrote). n varies the colours. Encoded by giflib.
inline Bytes SmallTransparent(int w, int h, int frames, int colours, int kind, int n) {
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteMemory, &error);
    if (gif == nullptr) return {};
    ColorMapObject* map = GifMakeMapObject(colours, nullptr);
    for (int i = 0; i < colours; ++i)
        map->Colors[i] = {GifByteType(i * 37 + n), GifByteType(255 - i * 11), GifByteType((i * 5 + 3 * n) & 255)};
    bool ok = EGifPutScreenDesc(gif, w, h, 8, 0, map) == GIF_OK;
    std::vector<GifPixelType> line(std::size_t(w), 0);
    const double radius = std::min(w, h) / 4.0;
    for (int k = 0; ok && k < frames; ++k) {
        const int disposal = kind == 0   ? DISPOSE_BACKGROUND
                             : kind == 1 ? (k % 2 ? DISPOSE_PREVIOUS : DISPOSE_BACKGROUND)
                                         : (k == 0 ? DISPOSE_DO_NOT : DISPOSE_PREVIOUS);
        GraphicsControlBlock gcb{disposal, false, 4, 0};
        GifByteType extension[4];
        EGifGCBToExtension(&gcb, extension);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK &&
             EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
        const double turn = 6.283185307179586 * k / frames;
        const double cx = w / 2.0 + w / 4.0 * std::cos(turn);
        const double cy = h / 2.0 + h / 4.0 * std::sin(turn);
        for (int y = 0; ok && y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const double dx = x - cx, dy = y - cy;
                int index = 0;
                if (dx * dx + dy * dy < radius * radius)
                    index = 1 + (x / 2 + y / 3 + k + ((x * 7 + y * 13 + k * 3) % 5 == 0 ? (x * y + k) % 7 : 0)) %
                                    (colours - 1);
                else if (y > h * 3 / 4 && ((x + 2 * k) / 5) % 3 != 0)
                    index = 1 + ((x + k) / 7 + y) % (colours - 1);
                line[std::size_t(x)] = GifPixelType(index);
            }
            ok = EGifPutLine(gif, line.data(), w) == GIF_OK;
        }
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    if (!ok) return {};
    return out;
}

// 12 small animations of transparent frames: 64 x 64 to 240 x 180, 40 to 120 frames each, colour tables of 16 to
// 256 entries, the three kinds of disposal in turn.
inline std::vector<Bytes> SmallTransparentAnimations() {
    std::vector<Bytes> files;
    for (int n = 0; n < 12; ++n) {
        files.push_back(SmallTransparent(64 + (240 - 64) * n / 11, 64 + (180 - 64) * n / 11, 40 + (n * 37) % 81,
                                         16 << (n % 5), n % 3, n));
        if (files.back().empty()) return {};
    }
    return files;
}

// Four small transparent animations that a client shows in turn, from 64 x 64 with 40 frames to 240 x 180 with 120
// (whose frames take 5 MB), disposals 2 and 3: loaded one after the other, the large one's memory is needed again
// after three small ones.
inline std::vector<Bytes> SwitchingAnimations() {
    return {SmallTransparent(64, 64, 40, 16, 0, 0), SmallTransparent(128, 106, 80, 64, 1, 4),
            SmallTransparent(176, 137, 60, 32, 2, 7), SmallTransparent(240, 180, 120, 128, 1, 10)};
}

// A still of side x side pixels of one colour, encoded by giflib.
inline Bytes SolidStill(int side) {
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteMemory, &error);
    if (gif == nullptr) return {};
    ColorMapObject* map = GifMakeMapObject(2, nullptr);
    map->Colors[0] = {30, 144, 255};
    map->Colors[1] = {0, 0, 0};
    bool ok = EGifPutScreenDesc(gif, side, side, 1, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, side, side, false, nullptr) == GIF_OK;
    std::vector<GifPixelType> line(std::size_t(side), 0);
    for (int y = 0; ok && y < side; ++y) ok = EGifPutLine(gif, line.data(), side) == GIF_OK;
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    if (!ok) return {};
    return out;
}

inline std::vector<Bytes> SmallFramesOwnTables() { return {SmallFrames(true)}; }

// 200 small animations made at random as everyday encoders write them (giflib): 1 to 90 by 1 to 70 pixels, 1 to 4
// frames at scattered places, colour tables of 2 to 256 entries, global or each frame's own, some frames interlaced,
// some transparent, every disposal. Fixed seed.
inline std::vector<Bytes> RandomAnimations() {
    std::vector<Bytes> files;
    std::uint32_t seed = 20261214;
    auto pick = [&seed](int lo, int hi) {
        seed = seed * 1103515245u + 12345u;
        return lo + int((seed >> 8) % std::uint32_t(hi - lo + 1));
    };
    for (int n = 0; n < 200; ++n) {
        Bytes out;
        int error = 0;
        GifFileType* gif = EGifOpen(&out, WriteMemory, &error);
        if (gif == nullptr) return {};
        const int globalBits = pick(0, 8);
        ColorMapObject* global = globalBits ? GifMakeMapObject(1 << globalBits, nullptr) : nullptr;
        for (int i = 0; global && i < global->ColorCount; ++i)
            global->Colors[i] = {GifByteType(pick(0, 255)), GifByteType(pick(0, 255)), GifByteType(pick(0, 255))};
        const int frames = pick(1, 4);
        const int width = pick(1, 90);
        const int height = pick(1, 70);
        bool ok = EGifPutScreenDesc(gif, width + 40, height + 40, 8, 0, global) == GIF_OK;
        std::vector<GifPixelType> line(std::size_t(width) + 40);
        for (int k = 0; ok && k < frames; ++k) {
            const int localBits = (globalBits == 0 || pick(0, 2) == 0) ? pick(1, 8) : 0;
            const int bits = localBits ? localBits : globalBits;
            ColorMapObject* local = localBits ? GifMakeMapObject(1 << localBits, nullptr) : nullptr;
            for (int i = 0; local && i < local->ColorCount; ++i)
                local->Colors[i] = {GifByteType(pick(0, 255)), GifByteType(pick(0, 255)), GifByteType(pick(0, 255))};
            const int w = k == 0 ? width : pick(1, width);
            const int h = k == 0 ? height : pick(1, height);
            const int left = k == 0 ? 0 : pick(0, 40);
            const int top = k == 0 ? 0 : pick(0, 40);
            GraphicsControlBlock gcb{pick(0, 3), false, pick(0, 50),
                                     pick(0, 1) ? pick(0, (1 << bits) - 1) : NO_TRANSPARENT_COLOR};
            GifByteType extension[4];
            EGifGCBToExtension(&gcb, extension);
            ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK &&
                 EGifPutImageDesc(gif, left, top, w, h, pick(0, 2) == 0, local) == GIF_OK;
            // Runs of one index and noise, as a drawing reduced to a palette has both.
            const int run = pick(1, 12);
            for (int y = 0; ok && y < h; ++y) {
                for (int x = 0; x < w; ++x)
                    line[std::size_t(x)] =
                        GifPixelType(((x / run + y * 3) ^ (pick(0, 7) == 0 ? pick(0, 255) : 0)) & ((1 << bits) - 1));
                ok = EGifPutLine(gif, line.data(), w) == GIF_OK;
            }
            if (local != nullptr) GifFreeMapObject(local);
        }
        EGifCloseFile(gif, &error);
        if (global != nullptr) GifFreeMapObject(global);
        if (ok) files.push_back(std::move(out));
    }
    return files;
}

}  // namespace gif_corpus
