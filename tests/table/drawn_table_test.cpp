// The seated table as a player sees it, on each screen: every seat's
// portrait, name, coins and level shown with a size and, where there is text,
// text in the window's pixels; names too long for their places, on the table,
// the player card and the result windows, ending at a whole character before
// whatever is drawn over them; every other text drawn whole.
#include "session/result_sheet.h"
#include "support/server_command.h"
#include "support/wired_table.h"
#include "table/hero_window.h"
#include "table/information_window.h"
#include "table/score_window.h"
#include "table/whole_char_label.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QTextItem>

#include <algorithm>
#include <climits>
#include <cstdint>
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
// last columns and rows (from the control's top left) that hold one.
struct Drawn {
    int Pixels = 0, FirstColumn = -1, LastColumn = -1, FirstRow = -1, LastRow = -1;
    // The drawn pixels' bounds in the window's pixels.
    QRect On(const QWidget* control, const QWidget* window) const {
        const QPoint at = control->mapTo(window, QPoint(0, 0));
        return Pixels == 0 ? QRect() : QRect(at + QPoint(FirstColumn, FirstRow), at + QPoint(LastColumn, LastRow));
    }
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
            if (d.FirstRow < 0) d.FirstRow = y;
            d.LastRow = y;
        }
    return d;
}

// What a transparent label draws by itself, with everything around it left as it is: its own pixels' bounds in the
// window's pixels.
QRect InkOf(QWidget* window, QLabel* label) {
    const QImage own = label->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QRect ink;
    for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x)
            if (qAlpha(own.pixel(x, y)) > 0) ink |= QRect(x, y, 1, 1);
    return ink.isEmpty() ? QRect() : ink.translated(label->mapTo(window, QPoint(0, 0))) & OnWindow(label, window);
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

// The text a widget hands to its painter: each run with its font and where it starts, in the widget's pixels.
class TextRecorder final : public QPaintDevice {
public:
    struct Run {
        QString Text;
        QFont Font;
        QPointF At;
    };
    explicit TextRecorder(const QWidget* like) : like_(like) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    std::vector<Run> Runs;

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth: return like_->width();
        case PdmHeight: return like_->height();
        case PdmWidthMM: return like_->widthMM();
        case PdmHeightMM: return like_->heightMM();
        case PdmNumColors: return like_->colorCount();
        case PdmDepth: return like_->depth();
        case PdmDpiX: return like_->logicalDpiX();
        case PdmDpiY: return like_->logicalDpiY();
        case PdmPhysicalDpiX: return like_->physicalDpiX();
        case PdmPhysicalDpiY: return like_->physicalDpiY();
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        default: return QPaintDevice::metric(m);
        }
    }

private:
    class Engine final : public QPaintEngine {
    public:
        explicit Engine(TextRecorder& recorder) : QPaintEngine(QPaintEngine::AllFeatures), recorder_(recorder) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& state) override {
            if (state.state() & QPaintEngine::DirtyTransform) transform_ = state.transform();
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override {
            recorder_.Runs.push_back({item.text(), item.font(), transform_.map(p)});
        }
        Type type() const override { return QPaintEngine::User; }

    private:
        TextRecorder& recorder_;
        QTransform transform_;
    };

    const QWidget* like_;
    mutable Engine engine_{*this};
};

// A label that holds no name draws `value` whole: every character of it, all within the part of the label that lies
// on its window and left of `end` (in the window's pixels) (a text wider than that may be drawn in a narrower face,
// never cut).
void ExpectDrawnWhole(QWidget* window, QLabel* label, const QString& value, int end = INT_MAX) {
    SCOPED_TRACE(Where(label) + " \"" + value.toStdString() + "\"");
    label->setText(value);
    TextRecorder drawn(label);
    label->render(&drawn);
    QString text;
    for (const TextRecorder::Run& run : drawn.Runs) text += run.Text;
    EXPECT_EQ(text.toStdString(), value.toStdString());
    const QPoint at = label->mapTo(window, QPoint(0, 0));
    const QRect on = OnWindow(label, window).translated(-at);
    for (const TextRecorder::Run& run : drawn.Runs) {
        const double right = run.At.x() + QFontMetricsF(run.Font, label).horizontalAdvance(run.Text);
        EXPECT_GE(run.At.x(), on.left() - 0.5) << run.Text.toStdString();
        EXPECT_LE(right, on.right() + 1.5) << run.Text.toStdString();
        EXPECT_LE(right, end - at.x() + 0.5) << run.Text.toStdString();
    }
}

// Every row of the list is drawn whole inside the list: its text as it stands, never cut nor ended in "…", within
// the list's page.
void ExpectRowsDrawnWhole(QListWidget* list) {
    SCOPED_TRACE(Where(list));
    QApplication::processEvents();  // the rows laid out
    QWidget* page = list->viewport();
    TextRecorder drawn(page);
    page->render(&drawn);
    QString rows, text;  // the characters drawn, spaces aside
    for (int i = 0; i < list->count(); ++i) rows += list->item(i)->text().remove(QLatin1Char(' '));
    for (const TextRecorder::Run& run : drawn.Runs) {
        text += QString(run.Text).remove(QLatin1Char(' '));
        const double right = run.At.x() + QFontMetricsF(run.Font, page).horizontalAdvance(run.Text);
        EXPECT_LE(right, page->width() + 0.5) << run.Text.toStdString();
    }
    EXPECT_EQ(text.toStdString(), rows.toStdString());
}

// The widest values each label that holds no name can receive.
QStringList Counted(const QString& form, int from, int to) {
    QStringList out;
    for (int n = from; n <= to; ++n) out << form.arg(n);
    return out;
}
QStringList LevelTitles() {
    QStringList out;
    for (const std::string& title : LevelNames()) out << QString::fromStdString(title);
    return out;
}
const QStringList kWidestCoins = {QStringLiteral("88888888金币"), QStringLiteral("88888888金条")};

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

INSTANTIATE_TEST_SUITE_P(EveryScreen, DrawnTable,
                         ::testing::Values(QSize(1024, 768), QSize(800, 600), QSize(1280, 1024)),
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
    for (QLabel* name : std::initializer_list<QLabel*>{form.Nid[0], form.Nid[2], form.Nid[3], form.name1, form.name2})
        ExpectEndsAtWholeCharacter(&form, name);
    // The left-hand top seat's name ends before the banner.
    EXPECT_LT(form.Nid[2]->x() + DrawnBy(&form, form.Nid[2]).LastColumn, form.imgAd2->x());

    Send(Join(16, "p4", "小易", 10000, "第四级", false));
    const Drawn shortName = DrawnBy(&form, form.name2);
    EXPECT_GT(shortName.FirstColumn, form.name2->width() / 2);
    EXPECT_GE(shortName.LastColumn, form.name2->width() - 4);
}

// The frames, panes, bars, portraits and banners that may stand in the place of a seat's texts.
std::vector<QWidget*> Covers(const MainForm& form) {
    std::vector<QWidget*> covers = {form.vcap1, form.imgAd2, form.img_Beishu, form.ImageML, form.ImageMR};
    for (int k = 1; k <= 4; ++k) covers.insert(covers.end(), {form.ImgKuang[k], form.vshow1[k]});
    for (int v = 0; v < 5; ++v) covers.insert(covers.end(), {form.PicLocal[v], form.Tou[v]});
    return covers;
}

// Names of sixteen characters at every seat, with every video frame, pane and bar shown, the own camera on and the
// stake banner up: each name ends at a whole character, and what it draws stays clear of every frame, pane, bar,
// portrait and banner that stands in its place, as do the top seats' widest coins and titles.
TEST_P(DrawnTable, LongNamesEndBeforeTheFramesPortraitsAndBannerOverThem) {
    Seat({"一二三四五六七八九十甲乙丙丁戊己", "子丑寅卯辰巳午未申酉戌亥天地玄黄", "WWWWWWWWWWWWWWWW",
          "Qintar玩家的名字长长长长长长", "赵钱孙李周吴郑王冯陈褚卫蒋沈韩杨"});
    MainForm& form = t->form;
    for (int k = 1; k <= 4; ++k) t->panes.OpenPane(k);
    t->panes.ShowOwnCamera(true);
    t->hand.ShowMultiplierBanner(2);
    const std::vector<QWidget*> covers = Covers(form);

    std::vector<QLabel*> checked = {form.Nid[0], form.Nid[2], form.Nid[3], form.name1, form.name2};
    for (QLabel* name : checked) ExpectEndsAtWholeCharacter(&form, name);
    for (int v : {2, 3}) {
        form.Cash[v]->setText(kWidestCoins[0]);
        form.Level[v]->setText(QStringLiteral("第三十八级"));
        checked.insert(checked.end(), {form.Cash[v], form.Level[v]});
    }
    for (QLabel* label : checked) {
        SCOPED_TRACE(Where(label));
        std::vector<QWidget*> over;
        for (QWidget* cover : covers)
            if (cover->isVisible() && cover->geometry().intersects(label->geometry())) over.push_back(cover);
        const QRect ink = InkOf(&form, label);
        ASSERT_FALSE(ink.isEmpty());
        for (QWidget* cover : over)
            EXPECT_FALSE(ink.intersects(QRect(cover->mapTo(&form, QPoint(0, 0)), cover->size())))
                << "\"" << label->text().toStdString() << "\" drawn at " << ink.left() << ".." << ink.right()
                << " runs under " << Where(cover);
    }
}

// How many characters of its text a name label draws by itself (its whole text when nothing is cut).
qsizetype DrawnChars(QLabel* label) {
    const QString text = label->text();
    const QImage shown = label->grab().toImage();
    qsizetype drawn = -1;
    // The shortest start that draws the same: a longer one may be cut back to it.
    for (qsizetype k = 1; k <= text.size() && drawn < 0; ++k) {
        if (text.at(k - 1).isHighSurrogate()) continue;
        label->setText(text.left(k));
        if (label->grab().toImage() == shown) drawn = k;
    }
    label->setText(text);
    return drawn;
}

// The room a label's text has now: up to the first of them shown on its rows right of its start.
int RoomNow(const MainForm& form, QLabel* label) {
    int end = label->geometry().right() + 1;
    const QRect at = label->geometry();
    for (QWidget* w : Covers(form)) {
        if (!w->isVisibleTo(form.pic1)) continue;
        const QRect c = w->geometry();
        if (c.left() > at.left() && c.top() <= at.bottom() && c.bottom() >= at.top()) end = std::min(end, c.left());
    }
    return end - at.left();
}

// A top seat's name ends at its last whole character before what is drawn over it now: a video frame, pane or bar
// that is hidden takes no room, and the name is drawn anew as the video turns on and off.
TEST_P(DrawnTable, TopSeatsNamesEndBeforeWhatIsShownOverThemNow) {
    Seat({"阿丽", "老包", "WWWWWWWWWWWWWWWWWWWW", "Qintar玩家的名字长长长长长长长长", "小易"});
    MainForm& form = t->form;
    auto check = [&](const char* when) {
        for (int v : {2, 3}) {
            QLabel* name = form.Nid[v];
            SCOPED_TRACE(std::string(when) + ": " + Where(name));
            const QString text = name->text();
            const int room = RoomNow(form, name);
            const qsizetype drawn = DrawnChars(name);
            ASSERT_GT(drawn, 0);
            const QFontMetrics metrics = name->fontMetrics();
            EXPECT_LE(metrics.horizontalAdvance(text.left(drawn)), room) << "drawn under what stands beside it";
            if (drawn < text.size()) {  // the next character would not fit, with a few pixels' clearance
                EXPECT_GT(metrics.horizontalAdvance(text.left(drawn + 1)), room - 3) << "ended early";
            }
        }
    };
    check("video off");
    for (int k : {2, 3}) t->panes.OpenPane(k);
    check("video on");
    t->panes.ClosePane(3);
    check("seat 3's video off again");
    t->hand.ShowMultiplierBanner(2);
    check("the stake banner up");
}

// The turn clock at every seat, the coins, the level titles, the remaining-card counts, each with every value it can
// show at its widest, are drawn whole; so is the stake banner, nothing drawn over it.
TEST_P(DrawnTable, NumbersCountsAndTitlesAreDrawnWhole) {
    Seat({"阿丽", "老包", "Carol", "大卫", "小易"});
    MainForm& form = t->form;
    for (int v = 0; v < 5; ++v) {
        t->hand.ShowTurnClock(v, 88);
        for (const QString& seconds : Counted(QStringLiteral("%1"), 0, 99))
            ExpectDrawnWhole(&form, form.Number, seconds);
    }
    for (int v : {0, 2, 3}) {
        for (const QString& coins : kWidestCoins) ExpectDrawnWhole(&form, form.Cash[v], coins);
        for (const QString& title : LevelTitles()) ExpectDrawnWhole(&form, form.Level[v], title);
    }
    QStringList counts = Counted(QStringLiteral("还剩%1张"), 0, 38);
    counts << QStringLiteral("剩余张数");
    for (int v = 1; v <= 4; ++v) {
        form.tishi[v]->show();
        for (const QString& count : counts) ExpectDrawnWhole(&form, form.tishi[v], count);
    }

    for (int multiplier : {1, 2, 4}) {
        t->hand.ShowMultiplierBanner(multiplier);
        ImageControl* banner = form.img_Beishu;
        EXPECT_EQ(OnWindow(banner, &form).size(), banner->size());
        for (int v : {2, 3})
            for (QLabel* label : {form.Nid[v], form.Cash[v], form.Level[v]})
                EXPECT_FALSE(DrawnBy(&form, label).On(label, &form).intersects(OnWindow(banner, &form)))
                    << Where(label) << " over the banner";
    }
}

// A status line longer than its box, as a chat line's first 45 characters are, is drawn as it stands and clipped
// by the box: never ended in "…".
TEST_P(DrawnTable, TheStatusLinesClipALongLineWithoutEndingIt) {
    MainForm& form = t->form;
    const QString line = QStringLiteral("系统消息：") + QString(40, QLatin1Char('W'));
    form.AddStatusText(line);
    form.AddStatusText(line);
    QApplication::processEvents();  // the lists lay their rows out
    for (QListWidget* status : form.Sysmsg) {
        SCOPED_TRACE(Where(status));
        ASSERT_GT(status->fontMetrics().horizontalAdvance(line), status->width());
        TextRecorder drawn(status->viewport());
        status->viewport()->render(&drawn);
        QString text;
        for (const TextRecorder::Run& run : drawn.Runs) text += run.Text;
        EXPECT_EQ(text.toStdString(), line.toStdString());
    }
}

// A hand's result with the widest amounts: a stake of the lowest 32-bit value, eight-digit scores and final amounts,
// won by some seats and lost by the others.
ResultSheet WidestSheet(GameState& state) {
    std::array<SeatResult, kHandRecords> records{};
    for (int seat = 0; seat < kHandRecords; ++seat) {
        SeatResult& r = records[seat];
        r.SeatMask = static_cast<std::uint8_t>(1u << seat);
        r.Stake = INT32_MIN;
        r.CoinUnit = 1;
        r.ScoreAmount = 88888888;
        r.FinalAmount = 88888888;
        r.WinLoss = seat % 2 == 0 ? 2 : 1;
        r.Place = static_cast<std::uint8_t>(seat % 4 + 1);
        r.Outcome = r.WinLoss;
        r.GuardKind = 2;
        r.EmperorMask = 2;
        r.GuardMask = 4;
    }
    state.Seats[0].SeatMask = 1;
    return CloseHand(state, records);
}

// The player card's captions and numbers, with the widest numbers a player record holds (eight-digit coins, negative
// points and credit), inside the card's frame; the result sheet's amounts and the hero board's headings, scores and
// running totals at their widest, all drawn whole inside their windows.
TEST(TextsInWindows, NumbersAndCaptionsAreDrawnWhole) {
    QWidget table;
    table.resize(1024, 768);
    InformationWindow card(&table);
    PlayerInfo player;
    player.Nickname = "阿丽";
    player.Coins = 88888888;
    player.Points = player.Credit = -88888888;
    player.Logins = player.Drops = player.Wins = player.Losses = 88888888;
    const int insideFrame = card.width() - 7;  // the frame's two gold lines take the card's outer 7 pixels
    for (int view : {1, 2}) {                  // coins on a side seat's card, credit on a top seat's
        card.Fill(player, view);
        card.show();
        for (int row = 0; row < 9; ++row) {
            ExpectDrawnWhole(&card, card.Captions[row], card.Captions[row]->text());
            if (row != 0 && row != 2) ExpectDrawnWhole(&card, card.Inf[row], card.Inf[row]->text(), insideFrame);
        }
    }

    GameState state;
    const ResultSheet sheet = WidestSheet(state);
    ScoreWindow score(&table);
    score.SetLists(sheet.Lists);
    score.show();
    for (QListWidget* list : score.State) ExpectRowsDrawnWhole(list);

    HeroWindow hero(&table);
    hero.show();
    ExpectDrawnWhole(&hero, hero.Label1, hero.Label1->text());
    ExpectDrawnWhole(&hero, hero.Label2, hero.Label2->text());
    for (QLabel* total : hero.sunScore)
        for (const QString& value : {QStringLiteral("-88888888"), QStringLiteral("88888888")})
            ExpectDrawnWhole(&hero, total, value);
    for (int v = 0; v < kViewSeats; ++v) {
        hero.Grade[v]->addItem(QString::fromStdString(sheet.Grades[v]));
        hero.Grade[v]->addItem(QStringLiteral("-88888888"));
        ExpectRowsDrawnWhole(hero.Grade[v]);
    }
}

// A label made without a kind holds no name: a number wider than its room is drawn whole.
TEST(TextsInWindows, ALabelDrawsItsTextWholeUnlessMadeForAName) {
    QWidget window;
    window.resize(200, 40);
    WholeCharLabel label(&window);
    label.setGeometry(10, 10, 40, 20);
    window.show();
    ExpectDrawnWhole(&window, &label, QStringLiteral("-88888888"));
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
