// The table window after start-up's two layout passes (its controls on the window, its buttons apart and with the
// pictures of the screen's size), the status lines and the new-hand reset on a table in the middle of a hand.
#include "table/main_form.h"
#include "services/picture_resources.h"
#include "support/started_table.h"

#include <gtest/gtest.h>

#include <QFont>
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

// The form's member of the key's name: the layout must place the control the name says.
QWidget* Member(const MainForm& form, const ControlKey& key) {
    const auto i = std::size_t(key.Index);
    switch (key.Control) {
    case FormControl::imgDilan: return form.imgDilan;
    case FormControl::img_LDinglan: return form.img_LDinglan;
    case FormControl::img_MDinglan: return form.img_MDinglan;
    case FormControl::img_RDinglan: return form.img_RDinglan;
    case FormControl::ImageML: return form.ImageML;
    case FormControl::ImageMR: return form.ImageMR;
    case FormControl::name1: return form.name1;
    case FormControl::name2: return form.name2;
    case FormControl::Location: return form.Location;
    case FormControl::imgword1: return form.imgword1;
    case FormControl::imgword2: return form.imgword2;
    case FormControl::imgLocation: return form.imgLocation;
    case FormControl::vcap1: return form.vcap1;
    case FormControl::Time_Img: return form.Time_Img;
    case FormControl::Number: return form.Number;
    case FormControl::Lbchat: return form.Lbchat;
    case FormControl::Chat: return form.Chat;
    case FormControl::Bird: return form.Bird;
    case FormControl::WebBrowser1: return form.WebBrowser1;
    case FormControl::imgAd2: return form.imgAd2;
    case FormControl::img_Beishu: return form.img_Beishu;
    case FormControl::GIFplayer: return form.GIFplayer;
    case FormControl::img_DDsm: return form.img_DDsm;
    case FormControl::Tou: return form.Tou.at(i);
    case FormControl::sign: return form.sign.at(i);
    case FormControl::AnNiu: return form.AnNiu.at(i);
    case FormControl::Nid: return form.Nid.at(i);
    case FormControl::Cash: return form.Cash.at(i);
    case FormControl::Level: return form.Level.at(i);
    case FormControl::OK: return form.OK.at(i);
    case FormControl::tishi: return form.tishi.at(i);
    case FormControl::img_oper1: return form.img_oper1.at(i);
    case FormControl::ImgKuang: return form.ImgKuang.at(i);
    case FormControl::PicLocal: return form.PicLocal.at(i);
    case FormControl::ImgShow: return form.ImgShow.at(i);
    case FormControl::vshow1: return form.vshow1.at(i);
    case FormControl::ImCmd: return form.ImCmd.at(i);
    case FormControl::Operation: return form.Operation.at(i);
    case FormControl::cardImage0: return form.cardImage0.at(i);
    case FormControl::cardImage1: return form.cardImage1.at(i);
    case FormControl::cardImage2: return form.cardImage2.at(i);
    case FormControl::cardImage3: return form.cardImage3.at(i);
    case FormControl::cardImage4: return form.cardImage4.at(i);
    case FormControl::Speak: return form.Speak.at(i);
    case FormControl::img_MingChi: return form.img_MingChi.at(i);
    case FormControl::Sysmsg: return form.Sysmsg.at(i);
    }
    return nullptr;
}

TEST_P(StartedTable, EveryPlannedControlExistsAndSitsWhereTheModelSays) {
    const WindowGeometry g = form->Geometry();
    const LayoutPlan frames = FormFramePlan(g);
    TableLayoutInputs tableIn = TableInputsFrom(g, frames);
    const LayoutPlan table = TableLayoutPlan(tableIn);
    const LayoutPlan play = PlayLayoutPlan(PlayInputsFrom(g, frames, table));
    const LayoutPlan reset = NewGameResetLayout(Scale(), Scale()).Plan;
    for (const LayoutPlan* plan : {&frames, &table, &play, &reset})
        for (const auto& [key, p] : plan->Entries()) {
            EXPECT_NO_THROW(form->DesignRect(key)) << ControlKeyText(key);
            QWidget* member = Member(*form, key);
            ASSERT_NE(member, nullptr) << ControlKeyText(key);
            // The window names its controls as the layout does: "Tou_3", "imgDilan".
            EXPECT_TRUE(member->objectName() == QLatin1String(ControlName(key.Control)) ||
                        member->objectName() ==
                            QStringLiteral("%1_%2").arg(QLatin1String(ControlName(key.Control))).arg(key.Index))
                << ControlKeyText(key) << " is " << member->objectName().toStdString();
        }
    // A key the window does not hold says so.
    EXPECT_THROW(form->DesignRect({FormControl::tishi, 0}), std::out_of_range);
    EXPECT_THROW(form->DesignRect({FormControl::Tou, 5}), std::out_of_range);

    // The model's values, rounded when applied; the fractions stay with the window.
    for (const LayoutPlan* plan : {&table, &play}) {
        for (const auto& [key, p] : plan->Entries()) {
            SCOPED_TRACE(ControlKeyText(key));
            const QRectF stored = form->DesignRect(key);
            if (p.Left) {
                EXPECT_DOUBLE_EQ(stored.left(), *p.Left);
            }
            if (p.Top) {
                EXPECT_DOUBLE_EQ(stored.top(), *p.Top);
            }
            if (p.Width) {
                EXPECT_DOUBLE_EQ(stored.width(), *p.Width);
            }
            if (p.Height) {
                EXPECT_DOUBLE_EQ(stored.height(), *p.Height);
            }
            EXPECT_EQ(Member(*form, key)->geometry(), Rounded(stored));
        }
    }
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
    // The own seat's three lines lie under each other's edges, but not under anything above.
    for (const QWidget* own : {form->Nid[0], form->Cash[0], form->Level[0]})
        for (const QWidget* w : apart)
            EXPECT_FALSE(own->geometry().intersects(w->geometry())) << Where(own) << " and " << Where(w);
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
        EXPECT_TRUE(form->vshow1[v]->ShowFlagB) << v;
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
    state.View.CardBaseTop = 500;
    state.Seats[2].CardCount = 17;
    form->NewGameReset();
    ExpectClearTable();
    EXPECT_EQ(state.Hand.Multiplier, 8);
    EXPECT_EQ(state.View.CardBaseTop, 500);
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
