// The table window's own frame: where its pieces and controls go for a given
// window size, that it appears only on screens larger than the design grid,
// and the window buttons' three pictures, their clicks and the drag strip.
#include "support/mouse.h"
#include "table/main_form.h"
#include "table/skin_frame_layout.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace qintar {
namespace {

TEST(SkinFrameLayout, PiecesAndControlsOfTheFullWindow) {
    const SkinFrameLayout f = SkinFrameLayoutFor(15600, 11940, 15600);
    EXPECT_EQ(f.ImgClose, (TwipRect{15290, 25, 240, 240}));
    EXPECT_EQ(f.ImgMin, (TwipRect{15020, 25, 240, 240}));
    EXPECT_EQ(f.LbMove, (TwipRect{290, 0, 14730, 290}));
    EXPECT_EQ(f.ImgIcon, (TwipRect{50, 50, 240, 240}));
    EXPECT_EQ(f.CaptionLeft, 300);
    EXPECT_EQ(f.CaptionTop, 25);
    struct Row {
        TwipRect destination, source;
    };
    const Row rows[8] = {
        {{0, 0, 120, 300}, {0, 0, 120, 300}},
        {{120, 0, 15360, 300}, {120, 0, 120, 300}},
        {{15480, 0, 120, 300}, {570, 0, 120, 300}},
        {{0, 300, 120, 11520}, {0, 300, 120, 2880}},
        {{15480, 300, 120, 11520}, {570, 300, 120, 2880}},
        {{0, 11820, 120, 120}, {0, 3180, 120, 120}},
        {{120, 11820, 15360, 120}, {120, 3180, 120, 120}},
        {{15480, 11820, 120, 120}, {570, 3180, 120, 120}},
    };
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(f.Pieces[i].Destination, rows[i].destination) << i;
        EXPECT_EQ(f.Pieces[i].Source, rows[i].source) << i;
    }
}

class FramedWindow : public ::testing::Test {
protected:
    void Size(QSize screen) { StartTableWindow(form, state.View, screen); }
    static void Move(QWidget* w, QPoint at = {4, 4}, Qt::MouseButtons held = Qt::NoButton) {
        testing::MoveOver(w, at, held);
    }
    static void Press(QWidget* w, Qt::MouseButton b = Qt::LeftButton, QPoint at = {4, 4}) { testing::Press(w, at, b); }
    static void Release(QWidget* w, QPoint at = {4, 4}) { testing::Release(w, at); }
    // Which of its three pictures a button shows: 1 normal, 2 hover, 3 pressed.
    static int Look(const std::array<ImageControl*, 4>& button) {
        const QImage shown = button[0]->pixmap().toImage();
        for (int i = 1; i <= 3; ++i)
            if (shown == button[i]->pixmap().toImage()) return i;
        return 0;
    }

    GameState state;
    MainForm form{state.View};
    SkinFrame& frame = *form.Frame;
};

TEST_F(FramedWindow, OnALargeScreenTheFrameSurroundsTheTable) {
    Size(QSize(1280, 1024));
    ASSERT_TRUE(frame.Painted());
    EXPECT_EQ(form.size(), QSize(1040, 796));
    EXPECT_EQ(form.pic1->geometry(), QRect(8, 20, 1024, 768));
    EXPECT_EQ(frame.ImgClose[0]->geometry(), QRect(1019, 2, 16, 16));
    EXPECT_EQ(frame.ImgMin[0]->geometry(), QRect(1001, 2, 16, 16));
    EXPECT_EQ(frame.LbMove->geometry(), QRect(19, 0, 982, 19));
    EXPECT_EQ(frame.ImgIcon->geometry(), QRect(3, 3, 16, 16));
    EXPECT_EQ(frame.lcaption->pos(), QPoint(20, 2));
    EXPECT_EQ(frame.lcaption->text(), QStringLiteral("擎穹"));
    EXPECT_EQ(frame.lcaption->palette().color(QPalette::WindowText), QColor(255, 255, 255));
    for (QWidget* w : {(QWidget*)frame.ImgClose[0], (QWidget*)frame.ImgMin[0], (QWidget*)frame.LbMove,
                       (QWidget*)frame.lcaption, (QWidget*)frame.ImgIcon})
        EXPECT_TRUE(w->isVisibleTo(&form)) << w->objectName().toStdString();
    for (int i = 1; i <= 3; ++i) EXPECT_FALSE(frame.ImgClose[i]->isVisibleTo(&form));
    EXPECT_EQ(Look(frame.ImgClose), kButtonNormal);
    EXPECT_EQ(Look(frame.ImgMin), kButtonNormal);

    // The pieces painted around the table: corners as they are, edges stretched.
    const QImage shot = form.grab().toImage();
    const QImage skin = frame.Skin.toImage();
    EXPECT_EQ(shot.pixelColor(1, 10), skin.pixelColor(1, 10));        // top-left corner
    EXPECT_EQ(shot.pixelColor(500, 10), skin.pixelColor(12, 10));     // title strip
    EXPECT_EQ(shot.pixelColor(1036, 400), skin.pixelColor(42, 100));  // right edge
    EXPECT_EQ(shot.pixelColor(2, 400), skin.pixelColor(2, 100));      // left edge
    EXPECT_EQ(shot.pixelColor(500, 792), skin.pixelColor(20, 216));   // bottom edge
    EXPECT_EQ(shot.pixelColor(1038, 794), skin.pixelColor(44, 218));  // bottom-right corner
}

TEST_F(FramedWindow, NoFrameOnTheDesignScreenOrSmaller) {
    for (const QSize screen : {QSize(1024, 768), QSize(800, 600)}) {
        GameState s;
        MainForm small(s.View);
        StartTableWindow(small, s.View, screen);
        EXPECT_FALSE(small.Frame->Painted()) << screen.width();
        EXPECT_EQ(small.pic1->geometry(), QRect(QPoint(0, 0), screen));
        EXPECT_FALSE(small.Frame->ImgClose[0]->isVisibleTo(&small));
        EXPECT_FALSE(small.Frame->ImgMin[0]->isVisibleTo(&small));
        EXPECT_FALSE(small.Frame->LbMove->isVisibleTo(&small));
    }
}

TEST_F(FramedWindow, ATallButNarrowScreenGetsTheFrameForTheDesignWidth) {
    Size(QSize(1024, 1000));
    ASSERT_TRUE(frame.Painted());
    EXPECT_EQ(form.pic1->geometry(), QRect(0, 20, 1024, 768));
    EXPECT_EQ(frame.ImgClose[0]->geometry(), QRect(1003, 2, 16, 16));  // 15360 - 240 - 70 twips
}

TEST_F(FramedWindow, ButtonsGoNormalHoverPressedHoverAndBackOverTheStripOrTheSurface) {
    Size(QSize(1280, 1024));
    form.show();
    int closes = 0;
    frame.OnClose = [&] { ++closes; };
    ImageControl* close = frame.ImgClose[0];
    ImageControl* min = frame.ImgMin[0];

    Move(close);
    EXPECT_EQ(Look(frame.ImgClose), kButtonHover);
    EXPECT_FALSE(frame.FrameButtonsNormal);
    Press(close);
    EXPECT_EQ(Look(frame.ImgClose), kButtonPressed);
    Release(close);
    EXPECT_EQ(Look(frame.ImgClose), kButtonHover);
    EXPECT_EQ(closes, 1);

    // Straight on to the other button: it waits for the strip or the surface.
    Move(min);
    EXPECT_EQ(Look(frame.ImgMin), kButtonNormal);
    Move(frame.LbMove);
    EXPECT_EQ(Look(frame.ImgClose), kButtonNormal);
    EXPECT_TRUE(frame.FrameButtonsNormal);
    Move(min);
    EXPECT_EQ(Look(frame.ImgMin), kButtonHover);
    Move(&form, {500, 790});  // the bare window surface
    EXPECT_EQ(Look(frame.ImgMin), kButtonNormal);

    // Pressed, then released outside: no click, the hover picture stays.
    Move(close);
    Press(close);
    Release(close, {-40, 30});
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(Look(frame.ImgClose), kButtonHover);
}

TEST_F(FramedWindow, MinimiseButtonMinimisesTheWindow) {
    Size(QSize(1280, 1024));
    form.show();
    Press(frame.ImgMin[0]);
    Release(frame.ImgMin[0]);
    EXPECT_TRUE(form.isMinimized());
}

TEST_F(FramedWindow, TheDragStripMovesTheWindowWithTheLeftButtonOnly) {
    Size(QSize(1280, 1024));
    form.move(100, 100);
    form.show();
    int drags = 0;
    frame.OnDragStart = [&] { ++drags; };

    Press(frame.LbMove, Qt::RightButton);
    EXPECT_EQ(drags, 0);

    // A click, the pointer trembling within the drag distance, leaves the
    // window where it was, also when the pointer moves on afterwards.
    const QPoint start = form.pos();
    Press(frame.LbMove, Qt::LeftButton, {50, 5});
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(frame.LbMove->cursor().shape(), Qt::SizeAllCursor);
    Move(frame.LbMove, {52, 6}, Qt::LeftButton);
    Release(frame.LbMove, {52, 6});
    Move(frame.LbMove, {90, 60});
    EXPECT_EQ(form.pos(), start);

    // Past the drag distance, without a window manager, the window follows the pointer itself.
    Press(frame.LbMove, Qt::LeftButton, {50, 5});
    Move(frame.LbMove, {80, 45}, Qt::LeftButton);
    Release(frame.LbMove, {80, 45});
    EXPECT_EQ(form.pos(), start + QPoint(30, 40));
    Move(frame.LbMove);
    EXPECT_EQ(frame.LbMove->cursor().shape(), Qt::ArrowCursor);
}

}  // namespace
}  // namespace qintar
