#include "table/score_window.h"

#include "desktop/window_effects.h"
#include "table/window_chrome.h"
#include "table/window_style.h"

#include <QMouseEvent>
#include <QWindow>

namespace qintar {

namespace {
constexpr std::array<int, 5> kColumnLeft = {105, 2115, 4140, 6120, 8160};
constexpr std::array<int, 5> kColumnWidth = {1920, 1920, 1920, 1950, 1905};
constexpr std::array<int, 5> kSummaryLeft = {120, 2115, 4200, 6120, 8190};
constexpr std::array<int, 5> kSummaryWidth = {1920, 1920, 1875, 1950, 1905};
constexpr std::array<int, 5> kTouLeft = {120, 2160, 4200, 6240, 8280};
constexpr std::array<int, 5> kIdLeft = {960, 3000, 5040, 7200, 9120};
}  // namespace

ScoreWindow::ScoreWindow(QWidget* table) : QWidget(table, SideWindowFlags()), table_(table) {
    setObjectName(QStringLiteral("Score"));
    setWindowTitle(QStringLiteral("战绩板"));
    setFixedSize(Twips(10185), Twips(7185));
    SetWindowAlpha(this, kWindowOpacity);

    const QColor back = Bgr(0x0080C0FF);
    const QFont listFont = WindowFont("宋体", 9, true);
    for (int v = 0; v < 5; ++v) {
        State[v] = MakeWindowList(this, TwipsRect(kColumnLeft[v], 1245, kColumnWidth[v], 4890), back, listFont);
        State[v + 5] = MakeWindowList(this, TwipsRect(kSummaryLeft[v], 6360, kSummaryWidth[v], 750), back, listFont);
        State[v]->setObjectName(QStringLiteral("State_%1").arg(v));
        State[v + 5]->setObjectName(QStringLiteral("State_%1").arg(v + 5));
        State[v + 5]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    for (int v = 0; v < 5; ++v) {
        Tou[v] = new ImageControl(this);
        Tou[v]->SetStretch(true);
        Tou[v]->setGeometry(TwipsRect(kTouLeft[v], 480, 675, 615));
        ID[v] = MakeWindowLabel(this, TwipsRect(kIdLeft[v], 600, 0, 0).topLeft(), WindowFont("宋体", 10.5, true),
                                Bgr(0x0080FFFF), QStringLiteral("玩家%1").arg(v));
        ID[v]->setObjectName(QStringLiteral("ID_%1").arg(v));
    }
    Image1 = MakeClosePictures(this, 9600);
    CentreOnTable();
}

void ScoreWindow::SetLists(const std::array<std::vector<std::string>, 10>& lists) {
    for (int i = 0; i < 10; ++i) {
        State[i]->clear();
        for (const std::string& line : lists[i]) State[i]->addItem(QString::fromStdString(line));
    }
}

void ScoreWindow::RestoreLists(const std::vector<std::vector<std::string>>& lists) {
    for (std::size_t i = 0; i < lists.size() && i < State.size(); ++i) {
        QListWidget* list = State[i];
        const int count = static_cast<int>(lists[i].size());
        while (list->count() < count) list->addItem(QStringLiteral(" "));
        while (list->count() > count) delete list->takeItem(list->count() - 1);
        for (int j = 0; j < count; ++j) list->item(j)->setText(QString::fromStdString(lists[i][j]));
    }
}

void ScoreWindow::SetName(int view, const QString& name) {
    if (view < 0 || view >= 5) return;
    FitLabelTo(ID[view], name, State[view]->geometry().right() + 1);
}

void ScoreWindow::SetNameColour(int view, const QColor& colour) {
    if (view < 0 || view >= 5) return;
    SetForeground(ID[view], colour);
}

void ScoreWindow::Clear() {
    for (QListWidget* list : State) list->clear();
    for (int v = 0; v < 5; ++v) {
        ID[v]->clear();
        SetForeground(ID[v], kNameYellow);
        Tou[v]->ClearPicture();
    }
}

void ScoreWindow::CentreOnTable() { CentreOver(this, table_); }

void ScoreWindow::paintEvent(QPaintEvent*) { PaintDesignBackground(this, QStringLiteral("score_bg")); }

void ScoreWindow::mousePressEvent(QMouseEvent* event) {
    // Only the left button on the window's own surface drags it.
    if (event->button() != Qt::LeftButton) return;
    if (QWindow* window = windowHandle()) window->startSystemMove();
}

}  // namespace qintar
