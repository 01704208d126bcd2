// The gifdump tool: its exact lines for a small animation, and the error line.
#include "gif_builder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/wait.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace qintar {
namespace {

using testing::GifBuilder;
using testing::ImageSpec;
using testing::SimpleImage;

struct DumpRun {
    std::string out;
    int status;
};

// Writes the bytes to a temporary file and runs the tool on it through popen, with the path in
// single quotes. It gathers everything the tool prints and takes the status from pclose, or -1 if
// the tool could not be started. The file is removed afterwards.
DumpRun Dump(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    const auto path = std::filesystem::temp_directory_path() / ("gifdump_test_" + name + ".gif");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    const std::string cmd = std::string(QINTAR_GIFDUMP) + " '" + path.string() + "'";
    FILE* p = popen(cmd.c_str(), "r");
    DumpRun run;
    char buf[256];
    while (p && fgets(buf, sizeof buf, p)) run.out += buf;
    run.status = p ? pclose(p) : -1;
    std::filesystem::remove(path);
    return run;
}

// Builds the zlib CRC-32 of the palette indexes as eight lowercase hex digits, the form the tool's
// lines end with.
std::string Crc(const std::vector<std::uint8_t>& px) {
    char text[16];
    std::snprintf(text, sizeof text, "%08lx", crc32(crc32(0L, Z_NULL, 0), px.data(), uInt(px.size())));
    return text;
}

TEST(Gifdump, PrintsFramesAsStored) {
    ImageSpec a = SimpleImage(6, 5, 4, 1);
    ImageSpec b = SimpleImage(3, 9, 4, 2);
    b.left = 2;
    b.top = 1;
    b.interlaced = true;
    ImageSpec c = SimpleImage(4, 4, 4, 3);
    GifBuilder g;
    g.Header(4).Loop(7).Gce(3, 12, 9).Image(a).Gce(7, 0).Image(b).Image(c).Trailer();
    const DumpRun run = Dump(g.bytes, "ok");
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
    // Each line reads frame number, left, top, width, height, delay in centiseconds, the disposal
    // field as stored (7 stays 7), the transparent index or -1, and the CRC. Frame 2 is interlaced
    // but is checked against its pixels in row order.
    EXPECT_EQ(run.out,
              "frames 3\nloops 7\n"
              "frame 1 0 0 6 5 12 3 9 " +
                  Crc(a.pixels) +
                  "\n"
                  "frame 2 2 1 3 9 0 7 -1 " +
                  Crc(b.pixels) +
                  "\n"
                  "frame 3 0 0 4 4 0 0 -1 " +
                  Crc(c.pixels) + "\n");
}

TEST(Gifdump, ErrorLine) {
    // A bad version and an empty file must both give exit status 1 and output starting with
    // "error". The bad version must also give exactly one line.
    const DumpRun notGif = Dump(std::vector<std::uint8_t>{'G', 'I', 'F', '8', '8', 'a', 0, 0, 0, 0, 0, 0, 0}, "bad");
    EXPECT_EQ(WEXITSTATUS(notGif.status), 1);
    EXPECT_EQ(notGif.out.rfind("error", 0), 0u) << notGif.out;
    EXPECT_EQ(std::count(notGif.out.begin(), notGif.out.end(), '\n'), 1);
    const DumpRun missing = Dump(std::vector<std::uint8_t>{}, "empty");
    EXPECT_EQ(WEXITSTATUS(missing.status), 1);
    EXPECT_EQ(missing.out.rfind("error", 0), 0u);
}

}  // namespace
}  // namespace qintar
