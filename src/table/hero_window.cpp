#include "table/hero_window.h"

#include "desktop/window_effects.h"
#include "table/window_chrome.h"
#include "table/window_style.h"

#include <QMouseEvent>
#include <QScrollBar>

namespace qintar {

namespace {
constexpr std::array<int, 5> kGradeLeft = {1800, 3570, 5400, 7200, 9015};
constexpr std::array<int, 5> kGradeWidth = {1695, 1725, 1725, 1770, 1665};
constexpr std::array<int, 5> kIdLeft = {2520, 4320, 6120, 7920, 9720};
constexpr std::array<int, 5> kTouLeft = {1800, 3600, 5400, 7200, 9000};
constexpr std::array<int, 5> kTotalLeft = {1920, 3600, 5400, 7200, 9000};
constexpr std::array<int, 5> kTotalWidth = {1455, 1695, 1695, 1695, 1695};
}  // namespace

HeroWindow::HeroWindow(QWidget* table) : QWidget(table, SideWindowFlags()), table_(table) {
    setObjectName(QStringLiteral("Hero"));
    setWindowTitle(QStringLiteral("英雄榜"));
    setFixedSize(Twips(10740), Twips(6795));
    SetWindowAlpha(this, kWindowOpacity);

    const QColor back = Bgr(0x0080C0FF);
    const QFont listFont = WindowFont("宋体", 10.5, true);
    const QFont headFont = WindowFont("宋体", 10.5, true);
    const QFont totalFont = WindowFont("宋体", 12, true);
    Num = MakeWindowList(this, TwipsRect(120, 1080, 1620, 4650), back, listFont);
    Num->setObjectName(QStringLiteral("Num"));
    connect(Num, &QListWidget::itemClicked, this, [this] { NumClicked(); });
    for (int k = 0; k < 5; ++k) {
        Grade[k] = MakeWindowList(this, TwipsRect(kGradeLeft[k], 1080, kGradeWidth[k], 4650), back, listFont);
        Grade[k]->setObjectName(QStringLiteral("Grade_%1").arg(k));
        Grade[k]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        connect(Grade[k], &QListWidget::itemClicked, this, [this, k] { GradeClicked(k); });
    }
    // A double click anywhere on a list, on a line or below the last (an
    // empty list included), opens the sheet of the selected line.
    for (QListWidget* list : {Num, Grade[0], Grade[1], Grade[2], Grade[3], Grade[4]})
        list->viewport()->installEventFilter(this);
    // Scrolling any list scrolls the others with it.
    for (QListWidget* list : {Num, Grade[0], Grade[1], Grade[2], Grade[3], Grade[4]}) {
        connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
            for (QListWidget* other : {Num, Grade[0], Grade[1], Grade[2], Grade[3], Grade[4]})
                other->verticalScrollBar()->setValue(value);
        });
    }
    const QColor headColour = Bgr(0x0080FFFF);
    Label1 = MakeWindowLabel(this, TwipsRect(480, 480, 0, 0).topLeft(), headFont, headColour, QStringLiteral("局 数"));
    for (int v = 0; v < 5; ++v) {
        ID[v] = MakeWindowLabel(this, TwipsRect(kIdLeft[v], 480, 0, 0).topLeft(), headFont, headColour,
                                QStringLiteral("玩家%1").arg(v));
        ID[v]->setObjectName(QStringLiteral("HeroID_%1").arg(v));
        Tou[v] = new ImageControl(this);
        Tou[v]->SetStretch(true);
        Tou[v]->setGeometry(TwipsRect(kTouLeft[v], 360, 615, 615));
        sunScore[v] = new QLabel(this);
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
    Image1 = MakeClosePictures(this, 10200);
    CentreOnTable();
}

void HeroWindow::SetName(int view, const QString& name) {
    if (view < 0 || view >= 5) return;
    FitLabelTo(ID[view], name, Grade[view]->geometry().right() + 1);
}

void HeroWindow::Clear() {
    Num->clear();
    for (int v = 0; v < 5; ++v) {
        Grade[v]->clear();
        ID[v]->clear();
        sunScore[v]->clear();
        Tou[v]->ClearPicture();
    }
}

void HeroWindow::CentreOnTable() { CentreOver(this, table_); }

void HeroWindow::Follow(QListWidget* to, const QListWidget* from) {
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
    if (following_ || k < 0 || k >= 5) return;
    following_ = true;
    Follow(Num, Grade[k]);
    for (int i = 0; i < 5; ++i)
        if (i != k) Follow(Grade[i], Grade[k]);
    following_ = false;
}

void HeroWindow::OpenSelected(const QListWidget* list) {
    const int row = list->selectedItems().isEmpty() ? -1 : list->currentRow();
    if (openGame_) openGame_(row + 1);
}

void HeroWindow::NumDoubleClicked() { OpenSelected(Num); }

void HeroWindow::GradeDoubleClicked(int k) {
    if (k >= 0 && k < 5) OpenSelected(Grade[k]);
}

bool HeroWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The press that began the double click has selected its line already.
        if (watched == Num->viewport()) NumDoubleClicked();
        for (int k = 0; k < 5; ++k)
            if (watched == Grade[k]->viewport()) GradeDoubleClicked(k);
    }
    return QWidget::eventFilter(watched, event);
}

void HeroWindow::paintEvent(QPaintEvent*) { PaintDesignBackground(this, QStringLiteral("hero_bg")); }

}  // namespace qintar
