// The picture-id tables at both screen sizes.
#include "services/image_res_ids.h"

#include <gtest/gtest.h>

namespace qintar {
namespace {

constexpr double kSmall = 0.78125;

TEST(ImageResIdsTest, CardFacesLargeSetUseTheKey) {
    const ImageResIdTables t = InitImageResIds(1.0);
    for (int s = 0; s < 4; ++s) {
        for (int r = 3; r <= 15; ++r) EXPECT_EQ(t.CardFaceResIds[16 * s + r], 16 * s + r);
    }
    EXPECT_EQ(t.CardFaceResIds[6], 6);
    EXPECT_EQ(t.CardFaceResIds[63], 63);
    EXPECT_EQ(t.CardFaceResIds[16], 16);
    EXPECT_EQ(t.CardFaceResIds[17], 17);
    EXPECT_EQ(t.CardFaceResIds[18], 18);
}

TEST(ImageResIdsTest, CardFacesSmallSetEdgeValues) {
    const ImageResIdTables t = InitImageResIds(kSmall);
    const std::pair<int, int> cases[] = {{6, 306},  {14, 301}, {15, 302}, {22, 319}, {61, 352},
                                         {63, 341}, {16, 353}, {17, 354}, {18, 18},  {3, 303},
                                         {13, 313}, {19, 316}, {30, 314}, {47, 328}, {51, 342}};
    for (auto [key, id] : cases) EXPECT_EQ(t.CardFaceResIds[key], id) << "key " << key;
}

TEST(ImageResIdsTest, EmptyCardKeysStayEmptyOnBothSets) {
    for (double scale : {1.0, kSmall}) {
        const ImageResIdTables t = InitImageResIds(scale);
        for (int key : {0, 1, 2, 32, 33, 34, 48, 49, 50}) EXPECT_EQ(t.CardFaceResIds[key], 0) << key;
    }
}

TEST(ImageResIdsTest, SmallSetIsEverySuitAceToKing) {
    // Each suit takes 13 consecutive ids from 301; together with the jokers
    // the filled small-set ids are exactly 301..354 once each.
    const ImageResIdTables t = InitImageResIds(kSmall);
    std::array<int, 64> seen{};
    for (int key = 3; key < 64; ++key) {
        const int id = t.CardFaceResIds[key];
        if (id == 0 || key == 18) continue;
        ASSERT_GE(id, 301);
        ASSERT_LE(id, 354);
        ++seen[id - 300];
    }
    for (int i = 1; i <= 54; ++i) EXPECT_EQ(seen[i], 1) << 300 + i;
}

TEST(ImageResIdsTest, ButtonBar) {
    const ImageResIdTables large = InitImageResIds(1.0);
    const ImageResIdTables small = InitImageResIds(kSmall);
    EXPECT_EQ(large.AnNiuResIds[0], 150);
    EXPECT_EQ(small.AnNiuResIds[0], 150);
    EXPECT_EQ(large.AnNiuResIds[1], 151);
    EXPECT_EQ(small.AnNiuResIds[1], 151);
    EXPECT_EQ(large.AnNiuResIds[2], 152);
    EXPECT_EQ(small.AnNiuResIds[2], 283);
    EXPECT_EQ(large.AnNiuResIds[19], 169);
    EXPECT_EQ(small.AnNiuResIds[19], 300);
}

TEST(ImageResIdsTest, ScaleOtherThanOneTakesTheSmallSet) {
    for (double scale : {0.5, 0.999, 1.25}) EXPECT_EQ(InitImageResIds(scale).CardFaceResIds[6], 306) << scale;
}

TEST(ImageResIdsTest, TablesTheSameOnBothSets) {
    for (double scale : {1.0, kSmall}) {
        const ImageResIdTables t = InitImageResIds(scale);
        EXPECT_EQ(t.PortraitResIds, (std::array<int, 2>{18, 19}));
        EXPECT_EQ(t.DialogButtonResIds, (std::array<int, 8>{170, 171, 172, 173, 174, 175, 176, 177}));
        EXPECT_EQ(t.OperationResIds[0], 178);
        EXPECT_EQ(t.OperationResIds[14], 192);
        EXPECT_EQ(t.AvatarResIds[0], 240);
        EXPECT_EQ(t.AvatarResIds[19], 259);
        EXPECT_EQ(t.ReadyMarkResIds, (std::array<int, 4>{280, 281, 282, 283}));
        EXPECT_EQ(t.DecisionResIds, (std::array<int, 7>{526, 527, 528, 529, 532, 530, 531}));
        EXPECT_EQ(t.ImCmdResIds[0], 850);
        EXPECT_EQ(t.ImCmdResIds[12], 862);
        EXPECT_EQ(t.VideoFormResIds, (std::array<int, 6>{870, 871, 872, 873, 874, 875}));
        const std::array<int, 9> speak{0, 232, 239, 238, 238, 219, 223, 227, 227};
        for (int i = 0; i < 39; ++i) EXPECT_EQ(t.SpeakResIds[i], i < 9 ? speak[i] : 0) << i;
    }
}

}  // namespace
}  // namespace qintar
