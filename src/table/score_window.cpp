/*
 * Builds and fills the result sheet: ten lists, where index v is view seat v's column and v +
 * kViewSeats is that seat's summary box below it, plus the portraits and names from
 * SeatResultWindow. SetLists replaces every list, RestoreLists reshapes only the lists it is
 * given, and Clear empties lists, names and portraits together. The window is moved by pressing
 * and dragging on its own surface through drag_.
 */
#include "table/score_window.h"

#include "table/window_style.h"

#include <QMouseEvent>

namespace qintar {

namespace {
// Column lists start 1245 twips down and are 4890 high, so they end at 6135, above the summary
// boxes at 6360.
constexpr std::array<int, 5> kColumnLeft = {105, 2115, 4140, 6120, 8160};
constexpr std::array<int, 5> kColumnWidth = {1920, 1920, 1920, 1950, 1905};
constexpr std::array<int, 5> kSummaryLeft = {120, 2115, 4200, 6120, 8190};
constexpr std::array<int, 5> kSummaryWidth = {1920, 1920, 1875, 1950, 1905};

constexpr ResultWindowDesign kScoreDesign = {
    .Name = "Score",
    .Title = "战绩板",
    .Width = 10185,
    .Height = 7185,
    .Background = "score_bg",
    .TouLeft = {120, 2160, 4200, 6240, 8280},
    .TouTop = 480,
    .TouWidth = 675,
    .IdLeft = {960, 3000, 5040, 7200, 9120},
    .IdTop = 600,
    .IdName = "ID",
    .CloseLeft = 9600,
};
}  // namespace

// The lists are made before FinishSetUp so that the close pictures it adds lie in front of them.
ScoreWindow::ScoreWindow(QWidget* table) : SeatResultWindow(table, kScoreDesign) {
    const QColor back = Bgr(0x0080C0FF);
    const QFont listFont = WindowFont("宋体", 9, true);
    for (int v = 0; v < kViewSeats; ++v) {
        State[v] = MakeWindowList(this, TwipsRect(kColumnLeft[v], 1245, kColumnWidth[v], 4890), back, listFont);
        State[v + kViewSeats] =
            MakeWindowList(this, TwipsRect(kSummaryLeft[v], 6360, kSummaryWidth[v], 750), back, listFont);
        State[v]->setObjectName(QStringLiteral("State_%1").arg(v));
        State[v + kViewSeats]->setObjectName(QStringLiteral("State_%1").arg(v + kViewSeats));
        // A summary box is 750 twips high and shows its lines without a scroll bar.
        State[v + kViewSeats]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    FinishSetUp();
}

void ScoreWindow::SetLists(const SheetLists& lists) {
    for (int i = 0; i < kSheetLists; ++i) {
        State[i]->clear();
        for (const std::string& line : lists[i]) State[i]->addItem(QString::fromStdString(line));
    }
}

void ScoreWindow::RestoreLists(const std::vector<std::vector<std::string>>& lists) {
    // Lists past State's size are ignored. For example, a list holding 3 items given 5 lines gets
    // 2 placeholder items and then all 5 texts; given 1 line, it loses its last 2 items.
    for (std::size_t i = 0; i < lists.size() && i < State.size(); ++i) {
        QListWidget* list = State[i];
        const int count = static_cast<int>(lists[i].size());
        while (list->count() < count) list->addItem(QStringLiteral(" "));
        while (list->count() > count) delete list->takeItem(list->count() - 1);
        for (int j = 0; j < count; ++j) list->item(j)->setText(QString::fromStdString(lists[i][j]));
    }
}

void ScoreWindow::SetName(int view, const QString& name) {
    // Views outside 0 to 4 are ignored; the list's right() + 1 is the first pixel past the column,
    // where the name is cut.
    if (view < 0 || view >= 5) return;
    FitLabelTo(ID[view], name, State[view]->geometry().right() + 1);
}

void ScoreWindow::SetNameColour(int view, const QColor& colour) {
    if (view < 0 || view >= 5) return;
    SetForeground(ID[view], colour);
}

void ScoreWindow::Clear() {
    for (QListWidget* list : State) list->clear();
    ClearSeats();
    // Each name goes back to yellow, the colour a winner's red or green replaces.
    for (QLabel* name : ID) SetForeground(name, kNameYellow);
}

void ScoreWindow::mousePressEvent(QMouseEvent* event) { drag_.Press(*event); }

void ScoreWindow::mouseMoveEvent(QMouseEvent* event) { drag_.Move(*event); }

void ScoreWindow::mouseReleaseEvent(QMouseEvent*) { drag_.Release(); }

}  // namespace qintar
