/*
 * Builds the `Hero` window: a list of game numbers (`Num`), one `Grade` list per seat column, a
 * caption, per-seat running totals and the total's caption, all placed in twips on the design
 * handed to `SeatResultWindow`. A click on any list makes every other list take its selected line
 * and scroll position through `Follow`, and `following_` stops a click that arrives during that
 * alignment from starting another. Left double clicks are caught by this window's event filter on
 * each list's viewport and become a call to `openGame_` with the selected game's number.
 */
#include "table/hero_window.h"

#include "table/window_style.h"

#include <QMouseEvent>
#include <QScrollBar>

namespace qintar {

namespace {
// Per-column geometry in twips, indexed by seat view 0 to 4: the `Grade` lists use the first two
// arrays, the `sunScore` totals the last two.
constexpr std::array<int, 5> kGradeLeft = {1800, 3570, 5400, 7200, 9015};
constexpr std::array<int, 5> kGradeWidth = {1695, 1725, 1725, 1770, 1665};
constexpr std::array<int, 5> kTotalLeft = {1920, 3600, 5400, 7200, 9000};
constexpr std::array<int, 5> kTotalWidth = {1455, 1695, 1695, 1695, 1695};

// The five-entry `TouLeft` and `IdLeft` arrays put each seat's controls over the matching `Grade`
// column.
constexpr ResultWindowDesign kHeroDesign = {
    .Name = "Hero",
    .Title = "英雄榜",
    .Width = 10740,
    .Height = 6795,
    .Background = "hero_bg",
    .TouLeft = {1800, 3600, 5400, 7200, 9000},
    .TouTop = 360,
    .TouWidth = 615,
    .IdLeft = {2520, 4320, 6120, 7920, 9720},
    .IdTop = 480,
    .IdName = "HeroID",
    .CloseLeft = 10200,
};
}  // namespace

HeroWindow::HeroWindow(QWidget* table) : SeatResultWindow(table, kHeroDesign) {
    const QColor back = Bgr(0x0080C0FF);
    const QFont listFont = WindowFont("宋体", 10.5, true);
    const QFont headFont = WindowFont("宋体", 10.5, true);
    const QFont totalFont = WindowFont("宋体", 12, true);
    Num = MakeWindowList(this, TwipsRect(120, 1080, 1620, 4650), back, listFont);
    Num->setObjectName(QStringLiteral("Num"));
    connect(Num, &QListWidget::itemClicked, this, [this] { NumClicked(); });
    for (int k = 0; k < int(Grade.size()); ++k) {
        Grade[k] = MakeWindowList(this, TwipsRect(kGradeLeft[k], 1080, kGradeWidth[k], 4650), back, listFont);
        Grade[k]->setObjectName(QStringLiteral("Grade_%1").arg(k));
        // Only `Num` keeps a scroll bar; the `Grade` lists move through the shared scroll value
        // set below.
        Grade[k]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        connect(Grade[k], &QListWidget::itemClicked, this, [this, k] { GradeClicked(k); });
    }
    // A double click anywhere on a list, on a line or below the last (an
    // empty list included), opens the sheet of the selected line.
    for (QListWidget* list : {Num, Grade[0], Grade[1], Grade[2], Grade[3], Grade[4]})
        list->viewport()->installEventFilter(this);
    // Scrolling any list scrolls the others with it.
    for (QListWidget* list : {Num, Grade[0], Grade[1], Grade[2], Grade[3], Grade[4]}) {
        // Setting another list's value re-emits `valueChanged` there, but `QScrollBar` emits only
        // when the value actually changes, so this round of calls ends once every list holds the
        // same value.
        connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
            for (QListWidget* other : {Num, Grade[0], Grade[1], Grade[2], Grade[3], Grade[4]})
                other->verticalScrollBar()->setValue(value);
        });
    }
    const QColor headColour = Bgr(0x0080FFFF);
    Label1 = MakeWindowLabel(this, TwipsRect(480, 480, 0, 0).topLeft(), headFont, headColour, QStringLiteral("局 数"));
    for (int v = 0; v < int(sunScore.size()); ++v) {
        sunScore[v] = new WholeCharLabel(this);  // a running total, always whole
        sunScore[v]->setTextFormat(Qt::PlainText);
        sunScore[v]->setAttribute(Qt::WA_TranslucentBackground);
        sunScore[v]->setFont(totalFont);
        sunScore[v]->setAlignment(Qt::AlignCenter);
        SetForeground(sunScore[v], Bgr(0x000000FF));
        sunScore[v]->setGeometry(TwipsRect(kTotalLeft[v], 6120, kTotalWidth[v], 375));
        sunScore[v]->setObjectName(QStringLiteral("sunScore_%1").arg(v));
    }
    Label2 = new QLabel(this);
    Label2->setAttribute(Qt::WA_TranslucentBackground);
    Label2->setFont(totalFont);
    SetForeground(Label2, Bgr(0x000000FF));
    Label2->setText(QStringLiteral("输赢总分："));
    Label2->setGeometry(TwipsRect(240, 6120, 1455, 375));
    FinishSetUp();
}

void HeroWindow::SetName(int view, const QString& name) {
    // `right() + 1` is the first pixel past the column, so a long name stops exactly at its
    // `Grade` column's edge.
    if (view < 0 || view >= 5) return;
    FitLabelTo(ID[view], name, Grade[view]->geometry().right() + 1);
}

void HeroWindow::Clear() {
    Num->clear();
    for (int v = 0; v < int(Grade.size()); ++v) {
        Grade[v]->clear();
        sunScore[v]->clear();
    }
    ClearSeats();
}

void HeroWindow::Follow(QListWidget* to, const QListWidget* from) {
    // A row is copied only if `to` has that many lines: with row 7 selected in `from` and 5 lines
    // in `to`, `to` ends with no current row and no selection. The scroll value is copied either
    // way.
    const int row = from->currentRow();
    if (row >= 0 && row < to->count()) {
        to->setCurrentRow(row);
    } else {
        to->setCurrentRow(-1);
        to->clearSelection();
    }
    to->verticalScrollBar()->setValue(from->verticalScrollBar()->value());
}

void HeroWindow::NumClicked() {
    if (following_) return;
    following_ = true;
    for (QListWidget* grade : Grade) Follow(grade, Num);
    following_ = false;
}

void HeroWindow::GradeClicked(int k) {
    // Views outside 0..4 are ignored, and `Num` plus the other four `Grade` lists take the clicked
    // list's line.
    if (following_ || k < 0 || k >= 5) return;
    following_ = true;
    Follow(Num, Grade[k]);
    for (int i = 0; i < int(Grade.size()); ++i)
        if (i != k) Follow(Grade[i], Grade[k]);
    following_ = false;
}

void HeroWindow::OpenSelected(const QListWidget* list) {
    // `Follow` can leave a list with no selection, so the selection is checked rather than
    // `currentRow` alone. With the third line selected the callback gets 3, with nothing selected
    // it gets 0, and with no callback set nothing happens.
    const int row = list->selectedItems().isEmpty() ? -1 : list->currentRow();
    if (openGame_) openGame_(row + 1);
}

void HeroWindow::NumDoubleClicked() { OpenSelected(Num); }

void HeroWindow::GradeDoubleClicked(int k) {
    if (k >= 0 && k < 5) OpenSelected(Grade[k]);
}

bool HeroWindow::eventFilter(QObject* watched, QEvent* event) {
    // The event is passed on to `QWidget::eventFilter`, which does not consume it, so the list
    // still handles the double click itself.
    if (event->type() == QEvent::MouseButtonDblClick && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The press that began the double click has selected its line already.
        if (watched == Num->viewport()) NumDoubleClicked();
        // Each viewport belongs to one list, so at most one of these calls runs.
        for (int k = 0; k < int(Grade.size()); ++k)
            if (watched == Grade[k]->viewport()) GradeDoubleClicked(k);
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace qintar
