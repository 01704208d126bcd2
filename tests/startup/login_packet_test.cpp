#include "link/startup/login_packet.h"
#include "link/startup/table_geometry.h"

#include <gtest/gtest.h>

#include <string>

namespace qintar {
namespace {

TEST(LoginPacket, ExactBytes) {
    const Command p = LoginPacket("bob", "xyz");
    Command expected{};
    expected[3] = 18;
    expected[16] = 'b';
    expected[17] = 'o';
    expected[18] = 'b';
    expected[32] = 'x';
    expected[33] = 'y';
    expected[34] = 'z';
    EXPECT_EQ(p, expected);
}

TEST(LoginPacket, FullAccountAndTicketFillTheirFieldsExactly) {
    const std::string account = "abcdefghijklmnop"; // 16
    std::string ticket;
    for (int i = 0; i < 240; ++i)
        ticket += static_cast<char>('A' + i % 26);
    const Command p = LoginPacket(account, ticket);
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_EQ(p[i], i == 3 ? 18 : 0) << i;
    EXPECT_EQ(std::string(p.begin() + 16, p.begin() + 32), account);
    EXPECT_EQ(std::string(p.begin() + 32, p.end()), ticket);
    EXPECT_EQ(p[271], ticket.back());
}

TEST(LoginPacket, OverlongTextsStayInTheirFields) {
    const Command p = LoginPacket(std::string(20, 'a'), std::string(300, 't'));
    EXPECT_EQ(p[31], 'a');
    EXPECT_EQ(p[32], 't');
    EXPECT_EQ(p[271], 't');
}

struct GeometryCase {
    int screenW, screenH;
    int winW, winH, picLeft, picTop, picW, picH;
    bool frameH, frameW;
    double scale;
};

TEST(TableGeometry, ByScreenSize) {
    const GeometryCase cases[] = {
        {1024, 768, 1024, 768, 0, 0, 1024, 768, false, false, 1.0},
        {800, 600, 800, 600, 0, 0, 800, 600, false, false, 0.78125},
        {1280, 1024, 1040, 796, 8, 20, 1024, 768, true, true, 1.0},
        {1280, 720, 1040, 720, 8, 0, 1024, 720, false, true, 0.78125},
        {1000, 900, 1000, 796, 0, 20, 1000, 768, true, false, 0.78125},
    };
    for (const auto& c : cases) {
        const TableGeometry g = ComputeTableGeometry(c.screenW, c.screenH);
        const std::string at = std::to_string(c.screenW) + "x" + std::to_string(c.screenH);
        EXPECT_EQ(g.WindowLeft, 0) << at;
        EXPECT_EQ(g.WindowTop, 0) << at;
        EXPECT_EQ(g.WindowWidth, c.winW) << at;
        EXPECT_EQ(g.WindowHeight, c.winH) << at;
        EXPECT_EQ(g.PicLeft, c.picLeft) << at;
        EXPECT_EQ(g.PicTop, c.picTop) << at;
        EXPECT_EQ(g.PicWidth, c.picW) << at;
        EXPECT_EQ(g.PicHeight, c.picH) << at;
        EXPECT_EQ(g.FrameForHeight, c.frameH) << at;
        EXPECT_EQ(g.FrameForWidth, c.frameW) << at;
        EXPECT_EQ(g.ScreenScale, c.scale) << at;
    }
}

} // namespace
} // namespace qintar

namespace qintar {
namespace {

TEST(FrameDecorations, DesignScale) {
    const FrameDecorations d = ComputeFrameDecorations(ComputeTableGeometry(1280, 1024), 1024, 117);
    EXPECT_EQ(d.Dilan, (PlaceRect{0, 768 - 117, 1024, 117}));
    EXPECT_FALSE(d.DilanStretched);
    EXPECT_EQ(d.LDinglan, (PlaceRect{0, 0, 342, 96}));
    EXPECT_EQ(d.MDinglan, (PlaceRect{342, 0, 342, 92}));
    EXPECT_EQ(d.RDinglan, (PlaceRect{1024 - 340, 0, 340, 96}));
    EXPECT_EQ(d.ImageML, (PlaceRect{0, 300, 85, 86}));
    EXPECT_EQ(d.ImageMR, (PlaceRect{938, 300, 85, 86}));
    EXPECT_EQ(d.Name1, (PlaceRect{2, 278, 200, 20}));
    EXPECT_EQ(d.Name2, (PlaceRect{819, 278, 200, 20}));
}

TEST(FrameDecorations, SmallScale) {
    const double s = 0.78125;
    const FrameDecorations d = ComputeFrameDecorations(ComputeTableGeometry(800, 600), 1024, 117);
    EXPECT_TRUE(d.DilanStretched);
    EXPECT_EQ(d.Dilan, (PlaceRect{0, 600 - 117 * s, 800, 117 * s}));
    EXPECT_EQ(d.RDinglan, (PlaceRect{800 - 340 * s, 0, 340 * s, 96 * s}));
    EXPECT_EQ(d.MDinglan.Left, 342 * s);
    EXPECT_EQ(d.ImageMR, (PlaceRect{938 * s, 300 * s, 85 * s, 86 * s}));
    EXPECT_EQ(d.Name1, (PlaceRect{2 * s, 300 * s - 22 * s, 200 * s, 20 * s}));
    EXPECT_EQ(d.Name2.Left, 800 - 200 * s - 4 * s);
}

} // namespace
} // namespace qintar
