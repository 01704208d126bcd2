// The embedded pictures: every id a window asks for exists at the size its
// control is laid out for, and the picture calls fail without side effects.
#include "services/picture_resources.h"
#include "services/image_res_ids.h"
#include "table/picture_control.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <set>

namespace qintar {
namespace {

struct Bound {
    int first;
    int last;
    int width;
    int height;
};

// Every fixed id the windows name, with the picture size they lay it out at.
const Bound kBound[] = {
    {16, 19, 90, 120},                                               // jokers and the two portraits
    {150, 151, 50, 30},                                              // 发送
    {152, 169, 60, 30},                                              // button bar
    {283, 300, 47, 23},                                              // button bar, small set
    {170, 177, 65, 30},                                              // dialog buttons
    {178, 186, 60, 40},                                              // 出牌 提示 过
    {187, 192, 62, 25},                                              // 排序 上一轮 恢复
    {232, 232, 131, 102},                                            // pass bubbles
    {239, 239, 131, 102}, {238, 238, 129, 100}, {240, 259, 85, 90},  // avatars
    {280, 282, 44, 32},                                              // ready marks
    {400, 404, 40, 40},                                              // emblems
    {410, 412, 250, 120},                                            // waiting banners
    {420, 426, 375, 180},                                            // animations
    {431, 432, 300, 75},                                             // stake banners
    {434, 434, 300, 75},  {516, 519, 57, 13},                        // phrase buttons
    {522, 525, 70, 30},                                              // finish badges
    {526, 539, 60, 40},                                              // decision buttons and their highlights
    {850, 864, 16, 14},                                              // pane buttons and the album
    {870, 870, 175, 138},                                            // zoom window backgrounds
    {871, 871, 276, 215}, {872, 872, 434, 341}, {873, 873, 137, 108}, {874, 874, 216, 168}, {875, 875, 339, 266},
};

QSize BoundSize(int id) {
    for (const Bound& b : kBound) {
        if (id >= b.first && id <= b.last) return {b.width, b.height};
    }
    if (id < 64) return {90, 120};
    if (id >= 301 && id <= 354) return {70, 94};
    return {};
}

QByteArray Format(int id) {
    QByteArray bytes = ResourceBytes(id);
    QBuffer buffer(&bytes);
    return QImageReader(&buffer).format();
}

TEST(PictureResourcesTest, EveryTableIdResolvesAtItsSize) {
    std::set<int> ids;
    for (double scale : {1.0, 0.78125}) {
        const ImageResIdTables t = InitImageResIds(scale);
        const auto add = [&](const auto& table) {
            for (int id : table) {
                if (id != 0) ids.insert(id);
            }
        };
        add(t.CardFaceResIds);
        add(t.PortraitResIds);
        add(t.AnNiuResIds);
        add(t.DialogButtonResIds);
        add(t.OperationResIds);
        add(t.SpeakResIds);
        add(t.AvatarResIds);
        add(t.ReadyMarkResIds);
        add(t.ImCmdResIds);
        add(t.VideoFormResIds);
        for (int id : t.DecisionResIds) ids.insert({id, id + 7});
    }
    for (const Bound& b : kBound) {
        for (int id = b.first; id <= b.last; ++id) ids.insert(id);
    }
    // The speech pictures of kinds above 8 have no picture.
    const std::set<int> absent{219, 223, 227};
    for (int id : ids) {
        const QImage image = ResourceImage(id);
        if (absent.count(id) != 0) {
            EXPECT_TRUE(image.isNull()) << id;
            continue;
        }
        ASSERT_FALSE(image.isNull()) << id;
        EXPECT_EQ(image.size(), BoundSize(id)) << id;
    }
}

TEST(PictureResourcesTest, FormatsByContent) {
    for (int id = 870; id <= 875; ++id) EXPECT_EQ(Format(id), "jpeg") << id;
    for (int id : {6, 150, 240, 420}) EXPECT_EQ(Format(id), "gif") << id;
}

TEST(PictureResourcesTest, AnimationsHaveSeveralFrames) {
    for (int id = 420; id <= 426; ++id) {
        QByteArray bytes = ResourceBytes(id);
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        EXPECT_GT(reader.imageCount(), 1) << id;
        EXPECT_TRUE(reader.supportsAnimation()) << id;
    }
}

TEST(PictureResourcesTest, MissingIdsGiveNothing) {
    for (int id : {0, -1, 219, 223, 227, 438, 521, 9999}) {
        EXPECT_TRUE(ResourceBytes(id).isEmpty()) << id;
        EXPECT_TRUE(ResourceImage(id).isNull()) << id;
    }
}

// Each picture is read by its own format's reader: no other image plug-in is loaded to be asked about it (the icon
// plug-in reads none of the three formats used), and a resource drawn again is not decoded again. The plug-ins are
// looked at in a fresh copy of this program, where no other test has loaded one before.
TEST(PictureResourcesTest, ReadByTheirOwnFormatOnceEach) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool read = !ResourceImage(150).isNull()     // GIF
                              && !ResourceImage(870).isNull()  // JPEG
                              && !DesignPicture(QStringLiteral("bird")).isNull();
            QFile maps(QStringLiteral("/proc/self/maps"));
            const bool otherPlugin = !maps.open(QIODevice::ReadOnly) || maps.readAll().contains("libqico");
            if (!read) std::fputs("a picture was not read\n", stderr);
            if (otherPlugin) std::fputs("a plug-in of a format not in use was loaded\n", stderr);
            std::exit(read && !otherPlugin ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ResourceImage(150).cacheKey(), ResourceImage(150).cacheKey());
}

TEST(PictureResourcesTest, DesignPicturesLoad) {
    const std::pair<const char*, QSize> cases[] = {
        {"table_bg", {1024, 768}},
        {"table_bg_small", {800, 600}},
        {"bottom_bar", {1024, 117}},
        {"top_left", {342, 96}},
        {"top_middle", {342, 92}},
        {"top_right", {340, 96}},
        {"top_right_video", {340, 96}},
        {"top_right_video_small", {266, 75}},
        {"seat_frame_left", {85, 86}},
        {"skin", {46, 220}},
        {"frame_close_normal", {16, 16}},
        {"chupai_bg", {178, 63}},
        {"score_bg", {679, 479}},
        {"hero_bg", {716, 453}},
        {"information_bg", {220, 331}},
        {"speak_box_0", {174, 92}},
        {"speak_box_1", {198, 92}},
        {"speak_box_2", {208, 104}},
        {"speak_box_3", {208, 104}},
        {"bird", {82, 80}},
        {"clock", {81, 38}},
        {"video_frame", {126, 105}},
        {"zoom_close", {17, 16}},
        {"vosset_bg", {212, 310}},
    };
    for (const auto& [name, size] : cases) {
        const QImage image = DesignPicture(QLatin1String(name));
        EXPECT_EQ(image.size(), size) << name;
    }
    EXPECT_TRUE(DesignPicture("no_such_picture").isNull());
    // The bubble windows take their shape from the opaque pixels: the corner is transparent.
    for (int i = 0; i < 4; ++i) {
        const QImage bubble = DesignPicture(QStringLiteral("speak_box_%1").arg(i));
        EXPECT_EQ(qAlpha(bubble.pixel(0, 0)), 0) << i;
    }
}

class SaveResToFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath("tmp.GIF");
};

TEST_F(SaveResToFileTest, WritesTheBytesAsTheyAre) {
    ASSERT_TRUE(SaveResToFile(150, "GIF", path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), ResourceBytes(150));
}

TEST_F(SaveResToFileTest, OverwritesFromTheFirstByteWithoutShortening) {
    const QByteArray bytes = ResourceBytes(16);
    const QByteArray old(bytes.size() + 10, 'x');
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    ASSERT_TRUE(SaveResToFile(16, "GIF", path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes + QByteArray(10, 'x'));
}

TEST_F(SaveResToFileTest, FailsWithoutTouchingAFile) {
    EXPECT_FALSE(SaveResToFile(219, "GIF", path));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(SaveResToFile(150, "JPG", path));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(SaveResToFile(150, "GIF", dir.filePath("no/such/folder/tmp.GIF")));
}

TEST(ShowResPictureTest, ShowsAPictureOrLeavesTheControlAsItWas) {
    QLabel label;
    EXPECT_TRUE(ShowResPicture(&label, 526));
    EXPECT_EQ(label.pixmap().size(), QSize(60, 40));
    const qint64 key = label.pixmap().cacheKey();
    EXPECT_FALSE(ShowResPicture(&label, 219));
    EXPECT_EQ(label.pixmap().cacheKey(), key);
    EXPECT_FALSE(ShowResPicture(nullptr, 526));
    EXPECT_TRUE(ShowResPicture(&label, 870));  // JPEG data under the same type
    EXPECT_EQ(label.pixmap().size(), QSize(175, 138));
}

}  // namespace
}  // namespace qintar
