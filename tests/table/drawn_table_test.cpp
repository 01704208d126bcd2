// The seated table as a player sees it, at both screen sizes: every seat's
// portrait, name, coins and level shown with a size and, where there is text,
// text in the window's pixels; and names too long for their places, on the
// table, the player card and the result windows, ending at a whole character.
#include "support/server_command.h"
#include "support/wired_table.h"
#include "table/hero_window.h"
#include "table/information_window.h"
#include "table/score_window.h"
#include "table/whole_char_label.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QLabel>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace qintar {
namespace {

using testing::Wire;

Command Join(std::uint8_t seatMask, const std::string& account, const std::string& nick, std::uint32_t coins,
             const std::string& level, bool ready) {
    return Wire(CmdPlayerJoined)
        .At(kSeatMaskOffset, seatMask)
        .At(226, seatMask)
        .Text(16, nick)
        .Raw(48, "m2")
        .U32(96, coins)
        .Text(112, level)
        .Raw(168, account)
        .Text(184, "擎天")
        .At(208, ready ? 1 : 0);
}

std::string Where(const QWidget* w) {
    const QRect g = w->geometry();
    return w->objectName().toStdString() + " at " + std::to_string(g.x()) + "," + std::to_string(g.y()) + " " +
           std::to_string(g.width()) + "x" + std::to_string(g.height());
}

// The part of the window a control covers.
QRect OnWindow(const QWidget* control, const QWidget* window) {
    return QRect(control->mapTo(window, QPoint(0, 0)), control->size()) & window->rect();
}

// What the control draws on the window: the pixels in its place that change when it is hidden, and the first and
// last columns (from the control's left) that hold one.
struct Drawn {
    int Pixels = 0, FirstColumn = -1, LastColumn = -1;
};
Drawn DrawnBy(QWidget* window, QWidget* control) {
    const QRect area = OnWindow(control, window);
    const QImage with = window->grab(area).toImage();
    control->hide();
    const QImage without = window->grab(area).toImage();
    control->show();
    Drawn d;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x) {
            if (with.pixel(x, y) == without.pixel(x, y)) continue;
            ++d.Pixels;
            d.FirstColumn = d.FirstColumn < 0 ? x : std::min(d.FirstColumn, x);
            d.LastColumn = std::max(d.LastColumn, x);
        }
    return d;
}

// A label whose text is too long for the part of it on its window draws exactly a start of the text that fits there
// whole, drawn from the left as a plain label draws it: no character cut through.
void ExpectEndsAtWholeCharacter(QWidget* window, QLabel* label) {
    SCOPED_TRACE(Where(label));
    const QString text = label->text();
    const QRect area = OnWindow(label, window);
    const int room = area.width();
    ASSERT_GT(label->fontMetrics().horizontalAdvance(text), room) << "the text fits: nothing to cut";
    const QImage shown = window->grab(area).toImage();
    const Qt::Alignment alignment = label->alignment();
    label->setAlignment(Qt::AlignLeft | (alignment & Qt::AlignVertical_Mask));
    int drawn = -1;
    for (qsizetype k = text.size() - 1; k > 0 && drawn < 0; --k) {
        const QString start = text.left(k);
        if (start.back().isHighSurrogate() || label->fontMetrics().horizontalAdvance(start) > room) continue;
        label->setText(start);
        if (window->grab(area).toImage() == shown) drawn = int(k);
    }
    label->setAlignment(alignment);
    label->setText(text);
    EXPECT_GT(drawn, 0) << "what is drawn is no whole start of \"" << text.toStdString() << "\"";
}

class DrawnTable : public ::testing::TestWithParam<QSize> {
protected:
    void SetUp() override {
        t = std::make_unique<testing::WiredTable>(testing::WiredSwaps{.Screen = GetParam()});
        t->form.show();
    }
    void Seat(const std::array<std::string, 5>& nicks) {
        // By seat mask; the own seat is mask 1, view seats follow the masks round the table.
        const std::array<std::uint8_t, 5> masks = {1, 2, 4, 8, 16};
        const char* levels[5] = {"第三级", "第一级", "第五级", "第二级", "第四级"};
        for (int i = 0; i < 5; ++i)
            Send(Join(masks[i], "p" + std::to_string(i), nicks[i], 10000u * (i + 1), levels[i], i % 2 == 0));
    }
    void Send(Command c) { t->session.ProcessCommand(c); }

    std::unique_ptr<testing::WiredTable> t;
};

INSTANTIATE_TEST_SUITE_P(BothScreens, DrawnTable, ::testing::Values(QSize(1024, 768), QSize(800, 600)),
                         [](const auto& info) { return std::to_string(info.param.width()); });

// Every seat shows its portrait and its name; the own seat and the top seats their coins and level too, the side
// seats their name beside the table. Each of them, and every other control shown on the table, has a size; each
// label with text draws it into the window's picture.
TEST_P(DrawnTable, EverySeatAndControlShownIsDrawn) {
    Seat({"阿丽", "老包", "Carol", "大卫", "小易"});
    MainForm& form = t->form;
    ASSERT_TRUE(form.isVisible());

    std::vector<QWidget*> seen;
    for (ImageControl* portrait : form.Tou) seen.push_back(portrait);
    for (int v : {0, 2, 3})
        for (QLabel* label : {form.Nid[v], form.Cash[v], form.Level[v]}) seen.push_back(label);
    seen.push_back(form.name1);
    seen.push_back(form.name2);
    for (ImageControl* button : form.AnNiu) seen.push_back(button);
    for (QWidget* w :
         std::initializer_list<QWidget*>{form.imgDilan, form.img_LDinglan, form.img_MDinglan, form.img_RDinglan,
                                         form.ImageML, form.ImageMR, form.imgLocation, form.imgword1, form.imgword2,
                                         form.Sysmsg[0], form.Sysmsg[1], form.Chat, form.Bird, form.imgAd2})
        seen.push_back(w);
    for (QWidget* w : seen) {
        EXPECT_TRUE(w->isVisible()) << Where(w);
        auto* label = qobject_cast<QLabel*>(w);
        if (label != nullptr && dynamic_cast<ImageControl*>(w) == nullptr) {
            EXPECT_FALSE(label->text().isEmpty()) << Where(w);
        }
    }

    int readyMarks = 0;
    for (ImageControl* mark : form.OK) readyMarks += mark->isVisible() ? 1 : 0;
    EXPECT_EQ(readyMarks, 3);

    int labels = 0;
    for (QWidget* w : form.pic1->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->parentWidget()->inherits("QAbstractScrollArea")) continue;
        EXPECT_FALSE(OnWindow(w, &form).isEmpty()) << Where(w);
        auto* label = qobject_cast<QLabel*>(w);
        if (label == nullptr || label->text().trimmed().isEmpty()) continue;
        ++labels;
        EXPECT_GE(DrawnBy(&form, label).Pixels, 10) << Where(w) << " \"" << label->text().toStdString() << "\"";
    }
    EXPECT_GE(labels, 11);  // three labels of each of three seats and the two side names
}

// Names longer than their places on the table end at a whole character: the own seat's where the status lines
// begin, the top seats' at their labels' ends or the banner, the side seats' at theirs. A short name on the right
// stands against the table's edge.
TEST_P(DrawnTable, LongNamesEndAtAWholeCharacter) {
    Seat({"一二三四五六七八九十甲乙丙丁戊己", "子丑寅卯辰巳午未申酉戌亥天地玄黄", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
          "Qintar玩家的名字长长长长长长长长", "赵钱孙李周吴郑王冯陈褚卫蒋沈韩杨"});
    MainForm& form = t->form;
    EXPECT_LT(form.Nid[0]->geometry().right(), form.Sysmsg[0]->geometry().left());
    for (QLabel* name : {form.Nid[0], form.Nid[2], form.Nid[3], form.name1, form.name2})
        ExpectEndsAtWholeCharacter(&form, name);
    // The left-hand top seat's name ends before the banner.
    EXPECT_LT(form.Nid[2]->x() + DrawnBy(&form, form.Nid[2]).LastColumn, form.imgAd2->x());

    Send(Join(16, "p4", "小易", 10000, "第四级", false));
    const Drawn shortName = DrawnBy(&form, form.name2);
    EXPECT_GT(shortName.FirstColumn, form.name2->width() / 2);
    EXPECT_GE(shortName.LastColumn, form.name2->width() - 4);
}

// The player card's name and the headings of the score and hero boards end at a whole character inside their
// windows.
TEST(LongNamesInWindows, EndAtAWholeCharacter) {
    QWidget table;
    table.resize(1024, 768);
    const QString longName = QStringLiteral("一二三四五六七八九十甲乙丙丁戊己庚辛壬癸子丑寅卯");

    InformationWindow card(&table);
    PlayerInfo player;
    player.Nickname = longName.toStdString();
    card.Fill(player, 2);
    card.show();
    ExpectEndsAtWholeCharacter(&card, card.Inf[0]);

    ScoreWindow score(&table);
    score.SetName(0, longName);
    score.show();
    ExpectEndsAtWholeCharacter(&score, score.ID[0]);

    HeroWindow hero(&table);
    hero.SetName(0, longName);
    hero.show();
    ExpectEndsAtWholeCharacter(&hero, hero.ID[0]);
}

// The cut itself: whole letters with their marks and both halves of a pair, never more than the width.
TEST(WholeCharsWithin, CutsOnlyBetweenWholeCharacters) {
    const QFontMetrics metrics(QFont(QStringLiteral("宋体"), 12));
    const QString text =
        QStringLiteral("e\u0301e\u0301e\u0301") + QString::fromUcs4(U"\U0001F600\U0001F600") + QStringLiteral("字字");
    EXPECT_EQ(WholeCharsWithin(text, metrics, 10000), text);
    EXPECT_TRUE(WholeCharsWithin(text, metrics, 0).isEmpty());
    for (int width = 0; width <= metrics.horizontalAdvance(text); ++width) {
        const QString cut = WholeCharsWithin(text, metrics, width);
        SCOPED_TRACE(width);
        EXPECT_TRUE(text.startsWith(cut));
        EXPECT_LE(metrics.horizontalAdvance(cut), width);
        // It never ends inside a pair or before a mark.
        if (!cut.isEmpty() && cut.size() < text.size()) {
            EXPECT_FALSE(cut.back().isHighSurrogate());
            EXPECT_NE(text.at(cut.size()), QChar(0x0301));
        }
    }
}

}  // namespace
}  // namespace qintar
