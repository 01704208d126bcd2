// The table window after start-up's two layout passes (its controls on the window, its buttons apart and with the
// pictures of the screen's size), the status lines and the new-hand reset on a table in the middle of a hand.
#include "table/main_form.h"
#include "services/picture_resources.h"
#include "support/started_table.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QLayout>
#include <QPixmap>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace qintar {
namespace {

QRect Rounded(const QRectF& r) {
    const int left = qRound(r.left()), top = qRound(r.top());
    return QRect(left, top, qRound(r.left() + r.width()) - left, qRound(r.top() + r.height()) - top);
}

QPixmap Picture(int w = 10, int h = 10) {
    QPixmap pm(w, h);
    pm.fill(Qt::red);
    return pm;
}

// ---------------------------------------------------------------------------------------------------------------
// The picture control

TEST(ImageControlTest, WithoutStretchingTheControlTakesThePicturesSize) {
    ImageControl image;
    image.resize(60, 40);
    image.SetStretch(false);
    EXPECT_EQ(image.size(), QSize(60, 40));  // no picture yet
    image.SetPicture(Picture(64, 48));
    EXPECT_EQ(image.size(), QSize(64, 48));
    image.SetStretch(true);
    image.resize(30, 20);
    image.SetPicture(Picture(64, 48));
    EXPECT_EQ(image.size(), QSize(30, 20));
    image.resize(10, 10);
    image.SetStretch(false);  // switching stretching off takes the picture's size again
    EXPECT_EQ(image.size(), QSize(64, 48));
    EXPECT_FALSE(image.SetPicture(QPixmap()));  // nothing to show: the control keeps its picture
    EXPECT_TRUE(image.HasPicture());
}

TEST(ImageControlTest, ADisabledPictureKeepsItsLooks) {
    ImageControl image;
    image.SetStretch(true);
    image.resize(20, 20);
    image.SetPicture(Picture(4, 4));
    image.setEnabled(false);
    const QImage shot = image.grab().toImage();
    EXPECT_EQ(shot.pixelColor(10, 10), QColor(Qt::red));
}

INSTANTIATE_TEST_SUITE_P(BothScales, StartedTable, BothScreens(), ScreenName);

std::string Where(const QWidget* w);

// The window lays its controls out as the player reads them, at either size: each seat's name, coins and level one
// under the other in one column beside its portrait, the side seats' portraits in their frames and their names over
// them, the bar's buttons in two rows of four after the send button, the two status lines one under the other above
// the chat box, and the location strip's words on the strip.
TEST_P(StartedTable, ControlsStandWhereThePlayerLooksForThem) {
    auto g = [](const QWidget* w) { return w->geometry(); };
    for (int v : {0, 2, 3}) {
        SCOPED_TRACE(v);
        const QRect nid = g(form->Nid[v]), cash = g(form->Cash[v]), level = g(form->Level[v]), tou = g(form->Tou[v]);
        for (const QRect& r : {nid, cash, level}) EXPECT_FALSE(r.isEmpty());
        EXPECT_EQ(cash.left(), nid.left());
        EXPECT_EQ(level.left(), nid.left());
        EXPECT_LT(nid.top(), cash.top());
        EXPECT_LT(cash.top(), level.top());
        EXPECT_GE(nid.top(), tou.top());
        EXPECT_LT(level.top(), tou.bottom());
        // Beside the portrait: right of it, or on the right-hand top seat left of it.
        if (v == 3) {
            EXPECT_LE(nid.right(), tou.left());
        } else {
            EXPECT_GE(nid.left(), tou.right());
        }
    }
    EXPECT_TRUE(g(form->ImageML).contains(g(form->Tou[1])));
    EXPECT_TRUE(g(form->ImageMR).contains(g(form->Tou[4])));
    EXPECT_LE(g(form->name1).bottom(), g(form->ImageML).top());
    EXPECT_LE(g(form->name2).bottom(), g(form->ImageMR).top());
    EXPECT_LE(g(form->name1).left(), 2);
    EXPECT_GE(g(form->name2).right(), form->pic1->width() - 6);
    EXPECT_LT(g(form->name2).right(), form->pic1->width());

    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        const QRect top = g(form->AnNiu[i]), bottom = g(form->AnNiu[i + 4]);
        EXPECT_EQ(top.top(), g(form->AnNiu[1]).top());
        EXPECT_EQ(bottom.top(), g(form->AnNiu[5]).top());
        EXPECT_EQ(bottom.left(), top.left());
        EXPECT_GT(bottom.top(), top.bottom());
        if (i > 1) {
            EXPECT_GT(top.left(), g(form->AnNiu[i - 1]).right());
        }
    }
    EXPECT_LT(g(form->AnNiu[0]).right(), g(form->AnNiu[1]).left());
    EXPECT_GT(g(form->AnNiu[0]).bottom(), g(form->AnNiu[1]).bottom());

    const QRect line0 = g(form->Sysmsg[0]), line1 = g(form->Sysmsg[1]);
    EXPECT_EQ(line1.left(), line0.left());
    EXPECT_EQ(line1.width(), line0.width());
    EXPECT_EQ(line1.top(), line0.bottom() + 1);
    EXPECT_EQ(g(form->Chat).left(), line0.left());
    EXPECT_GT(g(form->Chat).top(), line1.bottom());
    EXPECT_GT(g(form->Lbchat).left(), line0.right());

    for (const QWidget* word : {form->imgword1, form->imgword2})
        EXPECT_TRUE(g(form->imgLocation).contains(g(word))) << Where(word);
    EXPECT_TRUE(g(form->imgLocation).contains(g(form->Location).topLeft()));

    // The play buttons 出牌, 提示 and 过 in a row from the right, the three small ones in a column over the location
    // strip at the table's right edge; the clock's number on the clock.
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(g(form->Operation[i]).top(), g(form->Operation[0]).top());
        EXPECT_LT(g(form->Operation[i]).right(), g(form->Operation[i - 1]).left());
    }
    for (int i = 3; i <= 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g(form->Operation[i]).left(), g(form->Operation[3]).left());
        EXPECT_LE(g(form->Operation[i]).bottom(), g(form->imgLocation).top());
        EXPECT_LT(g(form->Operation[i]).right(), form->pic1->width());
        EXPECT_GE(g(form->Operation[i]).right(), form->pic1->width() - 12);
        if (i > 3) {
            EXPECT_EQ(g(form->Operation[i]).bottom() + 1, g(form->Operation[i - 1]).top());
        }
    }
    EXPECT_TRUE(g(form->Time_Img).contains(g(form->Number)));

    // The video frames: the top ones on the table's top edge, the right ones against the right-hand strip and seat
    // frame, each pane inside its frame and each button bar under it.
    EXPECT_EQ(g(form->ImgKuang[3]).right(), g(form->img_RDinglan).right());
    EXPECT_EQ(g(form->ImgKuang[4]).right(), g(form->ImageMR).right());
    EXPECT_EQ(g(form->ImgKuang[1]).topLeft(), g(form->ImageML).topLeft());
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        const QRect frame = g(form->ImgKuang[k]);
        EXPECT_TRUE(frame.adjusted(3, 3, -3, -3).contains(g(form->vshow1[k])));
        EXPECT_GT(form->vshow1[k]->width(), frame.width() * 4 / 5);
        if (k == 1 || k == 4) {
            EXPECT_LE(std::abs(g(form->PicLocal[k]).top() - (frame.bottom() + 1)), 1);
        }
    }
    EXPECT_EQ(g(form->PicLocal[2]).left(), g(form->ImgKuang[2]).right() + 1);
    EXPECT_EQ(g(form->PicLocal[3]).right() + 1, g(form->ImgKuang[3]).left());

    // A key the window does not hold says so.
    EXPECT_THROW(form->DesignRect({FormControl::tishi, 0}), std::out_of_range);
    EXPECT_THROW(form->DesignRect({FormControl::Tou, 5}), std::out_of_range);
    // On the small screen seat 3's pane frame ends on the table's right edge.
    if (Small()) {
        EXPECT_EQ(form->ImgKuang[3]->geometry().right() + 1, 800);
    }
}

std::string Where(const QWidget* w) {
    const QRect g = w->geometry();
    return w->objectName().toStdString() + " at " + std::to_string(g.x()) + "," + std::to_string(g.y()) + " " +
           std::to_string(g.width()) + "x" + std::to_string(g.height());
}

// Each control shown lies on the table window: none is cut off by the window's edge at either size. (A control still
// hidden is placed when it shows: the turn clock beside the seat whose turn it is.) The location strip and its text
// reach past the right edge by their empty end, a few pixels on the large screen and more on the small: only their
// start must be on the window.
TEST_P(StartedTable, EveryShownControlLiesOnTheWindow) {
    const QRect window = form->rect();
    EXPECT_EQ(window.size(), GetParam());
    int controls = 0;
    for (const QWidget* control : form->findChildren<QWidget*>()) {
        if (control->isWindow() || !control->isVisibleTo(form.get())) continue;
        if (control->parentWidget()->inherits("QAbstractScrollArea")) continue;  // a list's own parts
        ++controls;
        QRect onWindow(control->mapTo(form.get(), QPoint(0, 0)), control->size());
        if (control == form->imgLocation || control == form->Location) onWindow.setWidth(1);
        EXPECT_TRUE(window.contains(onWindow)) << Where(control) << " in " << Where(control->parentWidget());
    }
    EXPECT_GT(controls, 20);
}

// What the player presses or reads must not lie under something else: the buttons of the bar and of the play, the
// chat box and the status lines, the portraits, the own seat's name, coins and level (a long name ran under the
// status lines).
TEST_P(StartedTable, ButtonsChatAndPortraitsDoNotOverlap) {
    std::vector<const QWidget*> apart;
    for (const QWidget* w : form->AnNiu) apart.push_back(w);
    for (const QWidget* w : form->Operation) apart.push_back(w);
    for (const QWidget* w : form->Tou) apart.push_back(w);
    for (const QWidget* w : form->Sysmsg) apart.push_back(w);
    apart.push_back(form->Chat);
    for (std::size_t i = 0; i < apart.size(); ++i)
        for (std::size_t k = i + 1; k < apart.size(); ++k)
            EXPECT_FALSE(apart[i]->geometry().intersects(apart[k]->geometry()))
                << Where(apart[i]) << " and " << Where(apart[k]);
    // The own seat's three lines lie under each other's edges, but not under anything above; each has room for its
    // text (an empty rectangle overlaps nothing).
    for (const QWidget* own : {form->Nid[0], form->Cash[0], form->Level[0]}) {
        EXPECT_GT(own->width(), form->Tou[0]->width()) << Where(own);
        for (const QWidget* w : apart)
            EXPECT_FALSE(own->geometry().intersects(w->geometry())) << Where(own) << " and " << Where(w);
    }
}

// The buttons' pictures are those of the screen's size: the bar's own small set on the small screen, each within a
// pixel of its control there and exactly its size on the large one; a picture drawn larger than its control keeps
// its shape.
TEST_P(StartedTable, ButtonPicturesAreMadeForTheScreen) {
    auto expectFits = [&](const ImageControl* button, bool own) {
        const QSize picture = button->pixmap().size();
        const QSize control = button->size();
        ASSERT_FALSE(picture.isEmpty()) << Where(button);
        if (own) {
            EXPECT_LE(std::abs(picture.width() - control.width()), Small() ? 1 : 0) << Where(button);
            EXPECT_LE(std::abs(picture.height() - control.height()), Small() ? 1 : 0) << Where(button);
        }
        const double shape = double(picture.width()) / picture.height();
        EXPECT_NEAR(double(control.width()) / control.height(), shape, 0.05 * shape) << Where(button);
    };
    // On the small screen the bar has a picture set of its own, but 发送 (button 0) and the play buttons are the large
    // pictures drawn smaller.
    for (int i = 0; i < 9; ++i) expectFits(form->AnNiu[i], !Small() || i > 0);
    for (const ImageControl* button : form->Operation) expectFits(button, !Small());
}

TEST_P(StartedTable, ShowsWhatIsSeenFromTheStartAndHidesTheRest) {
    for (int v = 0; v < 5; ++v) EXPECT_FALSE(form->Tou[v]->isHidden()) << v;
    for (int i = 0; i < 9; ++i) EXPECT_FALSE(form->AnNiu[i]->isHidden()) << i;
    for (int v : {0, 2, 3}) EXPECT_FALSE(form->Nid[v]->isHidden()) << v;
    for (int v : {1, 4}) {
        EXPECT_TRUE(form->Nid[v]->isHidden());
        EXPECT_TRUE(form->Cash[v]->isHidden());
        EXPECT_TRUE(form->Level[v]->isHidden());
    }
    for (int i = 1; i <= 8; ++i) EXPECT_TRUE(form->sign[i]->isHidden()) << i;
    for (int v = 0; v < 5; ++v) EXPECT_TRUE(form->OK[v]->isHidden()) << v;
    for (int v = 1; v <= 4; ++v) {
        EXPECT_TRUE(form->tishi[v]->isHidden()) << v;
        EXPECT_TRUE(form->ImgKuang[v]->isHidden()) << v;
        EXPECT_TRUE(form->vshow1[v]->isHidden()) << v;
        EXPECT_TRUE(form->ImgShow[v]->isHidden()) << v;
    }
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(form->img_oper1[i]->isHidden()) << i;
        EXPECT_FALSE(form->img_oper1[i]->isEnabled()) << i;
        if (i > 0) {
            EXPECT_FALSE(form->img_oper1[i]->Stretch()) << i;  // the copies do not stretch
        }
    }
    EXPECT_TRUE(form->img_oper1[0]->Stretch());
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(form->Operation[i]->isHidden()) << i;
        EXPECT_FALSE(form->Operation[i]->isEnabled()) << i;
    }
    for (int v = 0; v < 5; ++v)
        for (ImageControl* card : form->CardImages(v)) EXPECT_TRUE(card->isHidden());
    for (ImageControl* speech : form->Speak) EXPECT_TRUE(speech->isHidden());
    EXPECT_TRUE(form->Time_Img->isHidden());
    EXPECT_TRUE(form->Number->isHidden());
    EXPECT_TRUE(form->img_Beishu->isHidden());
    EXPECT_FALSE(form->Sysmsg[0]->isHidden());
    EXPECT_FALSE(form->Sysmsg[1]->isHidden());
    EXPECT_FALSE(form->Chat->isHidden());
    EXPECT_FALSE(form->Bird->isHidden());
    EXPECT_EQ(form->Chat->maxLength(), 100);
}

// From start-up, before any page, the advertisement's place stands blank over the bird, 2 pixels in from the
// bird's corner and as large as the bird.
TEST_P(StartedTable, TheAdvertisementPlaceStandsBlankOverTheBirdFromStartUp) {
    form->show();
    QWidget* place = form->WebBrowser1;
    const QRect bird = form->Bird->geometry();
    EXPECT_TRUE(place->isVisible());
    EXPECT_EQ(place->geometry(), QRect(bird.topLeft() + QPoint(2, 2), bird.size()));
    const QImage shown = form->grab(QRect(place->mapTo(form.get(), QPoint(0, 0)), place->size())).toImage();
    int blank = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) blank += shown.pixelColor(x, y) == QColor(Qt::white) ? 1 : 0;
    EXPECT_EQ(blank, shown.width() * shown.height());
}

TEST_P(StartedTable, FontsOfTheSmallScreenAndCopiedLabels) {
    const double seatPt = Small() ? 8 : 10.5;
    for (int v = 1; v <= 4; ++v) {
        EXPECT_EQ(form->Cash[v]->font().pointSizeF(), seatPt) << v;
        EXPECT_EQ(form->Level[v]->font().pointSizeF(), seatPt) << v;
        EXPECT_EQ(form->Nid[v]->font().pointSizeF(), 10.5) << v;
    }
    EXPECT_EQ(form->Level[0]->font().pointSizeF(), seatPt);
    EXPECT_EQ(form->Cash[0]->font().pointSizeF(), 10.5);
    EXPECT_EQ(form->Number->font().pointSizeF(), Small() ? 12 : 18);

    // The loaded remaining-count labels carry the caption, font and colour of the first.
    for (int v = 2; v <= 4; ++v) {
        EXPECT_EQ(form->tishi[v]->text(), QStringLiteral("剩余张数"));
        EXPECT_EQ(form->tishi[v]->font(), form->tishi[1]->font());
        EXPECT_EQ(form->tishi[v]->palette().color(QPalette::WindowText), QColor(255, 192, 128));
    }
    EXPECT_EQ(form->tishi[1]->font().family(), QStringLiteral("隶书"));
    EXPECT_TRUE(form->tishi[1]->font().bold());
}

TEST_P(StartedTable, TextsFromTheServerShowAsPlainText) {
    for (int v = 0; v < 5; ++v) {
        EXPECT_EQ(form->Nid[v]->textFormat(), Qt::PlainText);
        EXPECT_EQ(form->Cash[v]->textFormat(), Qt::PlainText);
        EXPECT_EQ(form->Level[v]->textFormat(), Qt::PlainText);
    }
    for (QLabel* label : {form->name1, form->name2, form->Location, form->tishi[1], form->Number})
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

TEST_P(StartedTable, AControlPutIntoAPlaceFillsIt) {
    for (QWidget* place : {form->WebBrowser1}) {
        auto* control = new QWidget;
        place->layout()->addWidget(control);
        place->show();
        place->layout()->activate();
        EXPECT_EQ(control->geometry(), QRect(QPoint(0, 0), place->size()));
    }
}

TEST_P(StartedTable, AMissingPictureLeavesTheControlAsItWas) {
    for (ImageControl* button : form->AnNiu) EXPECT_TRUE(button->HasPicture());
    const QImage before = form->AnNiu[0]->grab().toImage();
    EXPECT_FALSE(form->AnNiu[0]->LoadPicture(219));  // an id with no picture
    EXPECT_TRUE(form->AnNiu[0]->HasPicture());
    EXPECT_EQ(form->AnNiu[0]->grab().toImage(), before);
}

// ---------------------------------------------------------------------------------------------------------------
// Status lines

TEST_P(StartedTable, StatusTextsFillTwoLinesThenScroll) {
    form->Sysmsg[0]->clear();
    auto lines = [&] {
        std::vector<QString> out;
        for (QListWidget* list : form->Sysmsg) out.push_back(list->count() ? list->item(0)->text() : QString("-"));
        for (QListWidget* list : form->Sysmsg) EXPECT_LE(list->count(), 1);
        return out;
    };
    form->AddStatusText("a");
    EXPECT_EQ(lines(), (std::vector<QString>{"a", "-"}));
    form->AddStatusText("b");
    EXPECT_EQ(lines(), (std::vector<QString>{"a", "b"}));
    form->AddStatusText("c");
    EXPECT_EQ(lines(), (std::vector<QString>{"b", "c"}));
    form->AddStatusText("d");
    EXPECT_EQ(lines(), (std::vector<QString>{"c", "d"}));
}

// ---------------------------------------------------------------------------------------------------------------
// New-hand reset on a table in the middle of a hand

class MidHand : public StartedTable {
protected:
    void SetUp() override {
        StartedTable::SetUp();
        form->NewGameReset();
        talk = std::make_unique<QWidget>();
        form->SetTalkWindow(talk.get());
        talk->show();

        // Pictures on the table.
        for (int v = 0; v < 5; ++v) {
            for (int k = 0; k < 20; ++k) {
                ImageControl* card = form->CardImages(v)[k];
                card->SetPicture(Picture());
                card->setGeometry(100 + k, 200, 33, 44);
                card->show();
            }
        }
        form->cardImage0[3]->setEnabled(false);
        for (int v = 0; v < 5; ++v) form->Speak[v]->show();
        for (int v = 1; v <= 4; ++v) form->tishi[v]->show();
        for (int i : {0, 1, 5}) form->sign[i]->show();
        for (ImageControl* op : form->Operation) {
            op->show();
            op->setEnabled(true);
        }
        for (int i : {0, 1, 2, 3}) {
            form->img_oper1[i]->show();
            form->img_oper1[i]->setEnabled(true);
        }
        form->img_oper1[0]->setGeometry(10, 10, 99, 99);
        form->img_oper1[7]->setEnabled(true);  // hidden but enabled
        form->Time_Img->show();
        form->Number->show();
        for (ImageControl* badge : form->img_MingChi) {
            badge->SetPicture(Picture());
            badge->show();
        }
        form->GIFplayer->setGeometry(1, 2, 3, 4);
        form->GIFplayer->show();
        form->img_DDsm->show();
        form->img_DDsm->SetStretch(false);
        form->img_Beishu->show();
        form->OK[2]->show();
        form->Nid[0]->setText("someone");
        form->TimerJiePai->start(200);
    }

    void ExpectClearTable() {
        EXPECT_TRUE(talk->isHidden());
        EXPECT_FALSE(form->Speak[0]->isHidden());  // the own speech picture keeps its state
        for (int v = 1; v <= 4; ++v) EXPECT_TRUE(form->Speak[v]->isHidden()) << v;
        for (int v = 1; v <= 4; ++v) EXPECT_TRUE(form->tishi[v]->isHidden()) << v;
        const QSize ownCard = Rounded(QRectF(0, 0, 90 * Scale(), 120 * Scale())).size();
        for (int k = 0; k < kCardImages; ++k) {
            EXPECT_TRUE(form->cardImage0[k]->isHidden()) << k;
            EXPECT_TRUE(form->cardImage0[k]->isEnabled()) << k;
            EXPECT_EQ(form->cardImage0[k]->size(), ownCard) << k;
            for (int v = 1; v <= 4; ++v) EXPECT_TRUE(form->CardImages(v)[k]->isHidden());
        }
        for (ImageControl* emblem : form->sign) EXPECT_TRUE(emblem->isHidden());
        for (ImageControl* op : form->Operation) EXPECT_TRUE(op->isHidden());
        for (int i = 0; i < 10; ++i) EXPECT_TRUE(form->img_oper1[i]->isHidden()) << i;
        for (int i : {0, 1, 2, 3}) EXPECT_FALSE(form->img_oper1[i]->isEnabled()) << i;
        EXPECT_TRUE(form->img_oper1[7]->isEnabled());  // was hidden: keeps its enabled state
        EXPECT_TRUE(form->Time_Img->isHidden());
        EXPECT_TRUE(form->Number->isHidden());
        for (ImageControl* badge : form->img_MingChi) {
            EXPECT_TRUE(badge->isHidden());
            EXPECT_FALSE(badge->HasPicture());
        }
        EXPECT_TRUE(form->GIFplayer->isHidden());
        EXPECT_EQ(form->GIFplayer->geometry(),
                  Rounded(QRectF(370 * Scale(), 270 * Scale(), 300 * Scale(), 144 * Scale())));
        EXPECT_TRUE(form->img_DDsm->isHidden());
        EXPECT_TRUE(form->img_DDsm->Stretch());
        EXPECT_EQ(form->img_DDsm->geometry(),
                  Rounded(QRectF(370 * Scale(), 280 * Scale(), 250 * Scale(), 120 * Scale())));
        // The first decision button is home, not stretching: it takes the size of its picture (526).
        EXPECT_FALSE(form->img_oper1[0]->Stretch());
        EXPECT_EQ(form->img_oper1[0]->geometry(),
                  QRect(Rounded(QRectF(415 * Scale(), 470 * Scale(), 60 * Scale(), 40 * Scale())).topLeft(),
                        ResourceImage(526).size()));
        EXPECT_TRUE(form->img_Beishu->isHidden());
        EXPECT_FALSE(form->TimerJiePai->isActive());

        // Left as they were: ready marks, names, the button bar.
        EXPECT_FALSE(form->OK[2]->isHidden());
        EXPECT_EQ(form->Nid[0]->text(), QStringLiteral("someone"));
        EXPECT_FALSE(form->AnNiu[2]->isHidden());
    }

    std::unique_ptr<QWidget> talk;
};

INSTANTIATE_TEST_SUITE_P(BothScales, MidHand, testing::Values(QSize(1024, 768), QSize(800, 600)),
                         [](const auto& info) { return std::to_string(info.param.width()); });

TEST_P(MidHand, ResetClearsTheTableForTheNextDeal) {
    // Only pictures: the state of the hand is the session's to reset.
    state.Hand.Multiplier = 8;
    state.Table.CardBaseTop = 500;
    state.Seats[2].CardCount = 17;
    form->NewGameReset();
    ExpectClearTable();
    EXPECT_EQ(state.Hand.Multiplier, 8);
    EXPECT_EQ(state.Table.CardBaseTop, 500);
    EXPECT_EQ(state.Seats[2].CardCount, 17);
}

TEST_P(MidHand, TwoResetsLeaveWhatOneLeaves) {
    form->NewGameReset();
    form->NewGameReset();
    ExpectClearTable();
}

TEST_P(MidHand, ResetWithoutAChatHistoryWindow) {
    form->SetTalkWindow(nullptr);
    form->NewGameReset();
    EXPECT_FALSE(talk->isHidden());
}

TEST_P(MidHand, TheFirstDecisionButtonTakesItsPicturesSize) {
    // With stretching off a picture sets the control's size; the reset's place stays.
    form->NewGameReset();
    form->img_oper1[0]->SetPicture(Picture(64, 48));
    const QRect home = Rounded(QRectF(415 * Scale(), 470 * Scale(), 60 * Scale(), 40 * Scale()));
    EXPECT_EQ(form->img_oper1[0]->geometry(), QRect(home.topLeft(), QSize(64, 48)));
}

}  // namespace
}  // namespace qintar
