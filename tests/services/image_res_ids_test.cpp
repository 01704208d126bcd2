// The picture tables at both screen sizes, by what they show: every card its own face at its set's size, the small set
// showing the same cards as the large, the buttons' pictures of one size with their hover pictures, and the other
// roles' pictures alike on both screens.
#include "services/image_res_ids.h"
#include "core/cards.h"
#include "services/picture_resources.h"
#include "table/table_layout.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qintar {
namespace {

constexpr double kSmall = 0.78125;  // 800 x 600

// Every card of the game: four suits of 6 to the two, and the two jokers.
std::vector<CardCode> EveryCard() {
    std::vector<CardCode> cards;
    for (int suit = 0; suit < 4; ++suit)
        for (int rank = kLowestRank; rank <= kTopPlainRank; ++rank) cards.push_back(CardCode::Make(rank, 1 << suit, 0));
    cards.push_back(CardCode::Make(kSmallJoker, 0, 0));
    cards.push_back(CardCode::Make(kBigJoker, 0, 0));
    return cards;
}

std::string Name(CardCode c) {
    return "rank " + std::to_string(c.CardRank()) + " suit " + std::to_string(c.SuitMask());
}

class CardSet : public ::testing::TestWithParam<double> {
protected:
    QSize CardSize() const { return GetParam() == 1.0 ? QSize(90, 120) : QSize(70, 94); }
};

INSTANTIATE_TEST_SUITE_P(Scales, CardSet, ::testing::Values(1.0, kSmall, 0.5, 0.999, 1.25),
                         [](const auto& info) { return "x" + std::to_string(int(info.param * 1000)); });

// Each of the 42 cards shows a face of its own, at the size of the set for the screen: the large set at exactly the
// design's scale, the small set at any other.
TEST_P(CardSet, EveryCardHasAFaceOfItsOwnAtTheSetsSize) {
    const ImageResIdTables t = InitImageResIds(GetParam());
    std::set<int> ids;
    std::vector<QImage> faces;
    for (CardCode card : EveryCard()) {
        const int id = t.CardFaceResIds[card.PictureKey()];
        const QImage face = ResourceImage(id);
        ASSERT_FALSE(face.isNull()) << Name(card) << " id " << id;
        EXPECT_EQ(face.size(), CardSize()) << Name(card) << " id " << id;
        EXPECT_TRUE(ids.insert(id).second) << Name(card) << " shares id " << id;
        for (const QImage& other : faces) EXPECT_NE(face, other) << Name(card) << " looks like another card";
        faces.push_back(face);
    }
}

// Distance of two pictures of one size: the mean of their colour channels' differences.
double Distance(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * x.width() * x.height());
}

// What tells a card from the others at any size: its corner index (the rank above the suit) and the middle of the
// face (the suit drawn large, or the court panel), each at a common size.
std::pair<QImage, QImage> Marks(const QImage& face) {
    const bool large = face.width() == 90;
    const QRect corner = large ? QRect(2, 2, 17, 21) : QRect(1, 2, 11, 15);
    const QPointF middle(face.width() * 0.53, face.height() * 0.52);
    const double half = face.height() * 0.1;
    const QRect centre = QRectF(middle.x() - half, middle.y() - half, 2 * half, 2 * half).toRect();
    auto common = [&](const QRect& r, QSize size) {
        return face.copy(r).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    return {common(corner, QSize(22, 26)), common(centre, QSize(24, 24))};
}

// The small screen shows each card as the large one does: of the small faces of the same suit, the one of the same rank
// has the nearest corner index (the rank); of the small faces of the same rank, the one of the same suit has the
// nearest middle (the suit drawn large, or the court panel); of the two jokers, the same one has the nearest middle.
TEST(ImageResIds, TheSmallSetShowsTheSameCards) {
    const ImageResIdTables large = InitImageResIds(1.0);
    const ImageResIdTables small = InitImageResIds(kSmall);
    const std::vector<CardCode> cards = EveryCard();
    std::vector<std::pair<QImage, QImage>> smallMarks;
    for (CardCode card : cards) smallMarks.push_back(Marks(ResourceImage(small.CardFaceResIds[card.PictureKey()])));
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const auto [corner, centre] = Marks(ResourceImage(large.CardFaceResIds[cards[i].PictureKey()]));
        std::size_t byRank = i, bySuit = i;
        for (std::size_t k = 0; k < cards.size(); ++k) {
            if (!cards[i].IsJoker() && cards[k].SuitMask() == cards[i].SuitMask() &&
                Distance(corner, smallMarks[k].first) < Distance(corner, smallMarks[byRank].first))
                byRank = k;
            if ((cards[k].CardRank() == cards[i].CardRank() || (cards[k].IsJoker() && cards[i].IsJoker())) &&
                Distance(centre, smallMarks[k].second) < Distance(centre, smallMarks[bySuit].second))
                bySuit = k;
        }
        EXPECT_EQ(byRank, i) << Name(cards[i]) << ": its index looks most like " << Name(cards[byRank]);
        EXPECT_EQ(bySuit, i) << Name(cards[i]) << ": its middle looks most like " << Name(cards[bySuit]);
    }
}

// The tables hold faces from rank 3 on; a key below them shows nothing. (Key 18, which a suit's rank 2 would have,
// keeps the first portrait's picture on both screens; no card that passes the wire's checks reaches it.)
TEST_P(CardSet, KeysBelowTheFacesShowNothing) {
    const ImageResIdTables t = InitImageResIds(GetParam());
    std::set<int> cardKeys{kSmallJoker, kBigJoker};
    for (int suit = 0; suit < 4; ++suit)
        for (int rank = 3; rank <= kTopPlainRank; ++rank) cardKeys.insert(16 * suit + rank);
    for (int key = 0; key < int(t.CardFaceResIds.size()); ++key) {
        if (cardKeys.count(key) != 0) continue;
        EXPECT_EQ(t.CardFaceResIds[key], key == 18 ? t.PortraitResIds[0] : 0) << key;
    }
}

// A button's hover picture has its normal picture's size, so the button does not change size under the pointer; the
// bar's pictures of the small set are smaller than those of the large set but for 发送 (button 0).
TEST(ImageResIds, ButtonsAndTheirHoverPicturesShareASize) {
    auto size = [](int id) { return ResourceImage(id).size(); };
    for (double scale : {1.0, kSmall}) {
        SCOPED_TRACE(scale);
        const ImageResIdTables t = InitImageResIds(scale);
        for (int i = 0; i < 9; ++i) {
            const int normal = t.AnNiuResIds[AnNiuPictureIndex(i)];
            ASSERT_FALSE(size(normal).isEmpty()) << "bar " << i;
            EXPECT_EQ(size(t.AnNiuResIds[AnNiuPictureIndex(i) + 1]), size(normal)) << "bar " << i;
        }
        for (int i = 0; i < 6; ++i) {
            const int normal = t.OperationResIds[OperationPictureIndex(i)];
            ASSERT_FALSE(size(normal).isEmpty()) << "play " << i;
            EXPECT_EQ(size(t.OperationResIds[OperationPictureIndex(i) + 1]), size(normal)) << "play " << i;
        }
    }
    const ImageResIdTables large = InitImageResIds(1.0);
    const ImageResIdTables small = InitImageResIds(kSmall);
    EXPECT_EQ(small.AnNiuResIds[0], large.AnNiuResIds[0]);
    for (int i = 1; i < 9; ++i) {
        const QSize l = size(large.AnNiuResIds[AnNiuPictureIndex(i)]);
        const QSize s = size(small.AnNiuResIds[AnNiuPictureIndex(i)]);
        EXPECT_LT(s.width(), l.width()) << "bar " << i;
        EXPECT_LT(s.height(), l.height()) << "bar " << i;
    }
}

// Portraits, dialog and play buttons, avatars, ready marks, decision buttons, speech pictures, pane buttons and the
// zoom windows' backgrounds are the same pictures on both screens, and each one the tables name exists, but for the
// speech kinds 5 to 8, which have no picture.
TEST(ImageResIds, TheOtherRolesAreAlikeOnBothScreens) {
    const ImageResIdTables large = InitImageResIds(1.0);
    const ImageResIdTables small = InitImageResIds(kSmall);
    EXPECT_EQ(small.PortraitResIds, large.PortraitResIds);
    EXPECT_EQ(small.DialogButtonResIds, large.DialogButtonResIds);
    EXPECT_EQ(small.OperationResIds, large.OperationResIds);
    EXPECT_EQ(small.SpeakResIds, large.SpeakResIds);
    EXPECT_EQ(small.AvatarResIds, large.AvatarResIds);
    EXPECT_EQ(small.ReadyMarkResIds, large.ReadyMarkResIds);
    EXPECT_EQ(small.DecisionResIds, large.DecisionResIds);
    EXPECT_EQ(small.ImCmdResIds, large.ImCmdResIds);
    EXPECT_EQ(small.VideoFormResIds, large.VideoFormResIds);

    auto exist = [](const auto& table, const char* role) {
        for (int id : table) EXPECT_FALSE(ResourceImage(id).isNull()) << role << " " << id;
    };
    exist(large.PortraitResIds, "portrait");
    exist(large.DialogButtonResIds, "dialog button");
    exist(large.OperationResIds, "play button");
    exist(large.AvatarResIds, "avatar");
    exist(large.ReadyMarkResIds, "ready mark");
    exist(large.DecisionResIds, "decision button");
    exist(large.ImCmdResIds, "pane button");
    exist(large.VideoFormResIds, "zoom window");
    // Speech pictures: none for kind 0 (nothing said), one for each of kinds 1 to 4, none for the rest.
    EXPECT_EQ(large.SpeakResIds[0], 0);
    for (int kind = 1; kind < int(large.SpeakResIds.size()); ++kind) {
        const bool shown = !ResourceImage(large.SpeakResIds[kind]).isNull();
        EXPECT_EQ(shown, kind <= 4) << "speech kind " << kind;
    }
}

}  // namespace
}  // namespace qintar
