// gif_classes OUTDIR: writes the GIF files of the benchmarks' classes that are made rather than found (gif_corpus.h),
// for programs that read files: OUTDIR/generated/NNN.gif (the random small animations), OUTDIR/small_frames.gif
// (small transparent frames, disposals 2 and 3), OUTDIR/small_frames_own_tables.gif (the same, each frame with a
// colour table of its own), OUTDIR/small_transparent/NN.gif (small animations of transparent frames the size of the
// picture), OUTDIR/switching/NN.gif (four of them, from 64 x 64 to 240 x 180 with 120 frames, that a client shows in
// turn), OUTDIR/lzw_shapes/NAME.gif (image data as other encoders shape it: short sub-blocks, deferred and frequent
// clears, small code sizes; lzw_shapes.h), OUTDIR/solid_3000.gif (a 3000 x 3000 still of one colour) and
// OUTDIR/still_2000.gif (a 2000 x 2000 still).
#include "gif_corpus.h"
#include "lzw_shapes.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

bool Write(const std::filesystem::path& path, const gif_corpus::Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return !bytes.empty() && bool(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir / "generated");
    std::filesystem::create_directories(dir / "small_transparent");
    std::filesystem::create_directories(dir / "lzw_shapes");
    std::filesystem::create_directories(dir / "switching");
    bool ok = true;
    int n = 0;
    for (const auto& bytes : gif_corpus::RandomAnimations()) {
        char name[16];
        std::snprintf(name, sizeof name, "%03d.gif", n++);
        ok = Write(dir / "generated" / name, bytes) && ok;
    }
    n = 0;
    for (const auto& bytes : gif_corpus::SmallTransparentAnimations()) {
        char name[16];
        std::snprintf(name, sizeof name, "%02d.gif", n++);
        ok = Write(dir / "small_transparent" / name, bytes) && ok;
    }
    for (const auto& file : lzw_shapes::Files())
        ok = Write(dir / "lzw_shapes" / (file.name + ".gif"), file.bytes) && ok;
    n = 0;
    for (const auto& bytes : gif_corpus::SwitchingAnimations()) {
        char name[16];
        std::snprintf(name, sizeof name, "%02d.gif", n++);
        ok = Write(dir / "switching" / name, bytes) && ok;
    }
    ok = Write(dir / "solid_3000.gif", gif_corpus::SolidStill(3000)) && ok;
    ok = Write(dir / "small_frames.gif", gif_corpus::SmallFrames(false)) && ok;
    ok = Write(dir / "small_frames_own_tables.gif", gif_corpus::SmallFrames(true)) && ok;
    ok = Write(dir / "still_2000.gif", gif_corpus::Still(2000)) && ok;
    ok = Write(dir / "still_128.gif", gif_corpus::Still(128)) && ok;
    ok = Write(dir / "still_65535x2.gif", gif_corpus::Still(65535, 2)) && ok;
    if (!ok) std::fprintf(stderr, "%s: a file could not be made or written\n", argv[0]);
    return ok ? 0 : 1;
}
