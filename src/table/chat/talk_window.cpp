#include "table/chat/talk_window.h"

#include "desktop/window_effects.h"
#include "session/chat_text.h"
#include "table/column_rows.h"
#include "table/design_picture.h"
#include "table/image_control.h"
#include "table/line_rows.h"

#include <QCursor>
#include <QEvent>
#include <QFont>
#include <QFontInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace qintar {

namespace {
// The smallest face the list is drawn with.
constexpr int kLeastRowPixels = 9;
// The narrowest a row is drawn, in hundredths of its faces' width: a row the
// column wrap leaves wider than the list is drawn narrower down to this, and
// wrapped at the list's width beyond it.
constexpr int kLeastStretch = 90;
// The history's look: dark blue lines (the window's text colour) on a pale page.
const QColor kRowColour(0, 0, 192);
const QColor kChosenRowColour(0, 0, 128);
constexpr const char* kListStyle =
    "QListWidget { background: rgba(250, 244, 226, 235); color: rgb(0, 0, 192); border: 1px solid rgb(150, 110, 60); }"
    "QListWidget::item { padding: 1px 0 0 2px; margin: 0; border: 0; }"
    "QListWidget::item:selected { background: rgb(214, 190, 140); color: rgb(0, 0, 128); }"
    "QScrollBar:vertical { background: rgb(236, 224, 196); width: 11px; margin: 0; }"
    "QScrollBar::handle:vertical { background: rgb(150, 100, 50); min-height: 18px; border-radius: 4px; margin: 1px; }"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }";

}  // namespace

Talk::Talk(AltThenC& hotKeys, QWidget* table) : QWidget(table, SideWindowFlags()), hotKeys_(hotKeys) {
    setWindowTitle(QStringLiteral("聊天"));
    KeepOutOfTaskBar(this);
    background_ = DesignPixmap(QStringLiteral("talk_bg"));
    setFixedSize(318, 180);
    Text1 = new QListWidget(this);
    Text1->setGeometry(8, 16, 305, 158);
    Text1->setStyleSheet(QString::fromLatin1(kListStyle));
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setWordWrap(false);
    // Every line is one row of the same height: adding one never lays out the others again.
    Text1->setUniformItemSizes(true);
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(10);
    Text1->setFont(font);
    rows_ = new ColumnRows(Text1, FitWholeRows(Text1, 4));  // a chat line with air above and below
    rows_->SetColours(kRowColour, kChosenRowColour);
    Text1->setItemDelegate(rows_);
    FitRowFont(font);
    Text1->installEventFilter(this);
    Label1 = new QLabel(this);
    Label1->setGeometry(8, 0, 305, 17);
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    Label1->setCursor(DesignHandCursor());
    ActOnClick(Label1, [this] { hide(); });
    // The layered window's alpha.
    SetWindowAlpha(this, 200 / 255.0);
}

int Talk::RowTextWidth() const {
    // A row's text sits inside the row's padding and the style's text
    // margins; the scroll bar is counted as shown, which it is once the
    // history outgrows the list. A text longer than any row gives the whole
    // room a row has.
    Text1->ensurePolished();
    Text1->verticalScrollBar()->ensurePolished();
    const int inside = Text1->width() - 2 * Text1->frameWidth() - Text1->verticalScrollBar()->sizeHint().width();
    QStyleOptionViewItem option;
    option.initFrom(Text1);
    option.rect = QRect(0, 0, inside, QFontInfo(Text1->font()).pixelSize() + 4);
    option.features = QStyleOptionViewItem::HasDisplay;
    option.text = QString(inside, QLatin1Char('W'));
    const QRect text = Text1->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, Text1);
    const int margin = Text1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Text1) + 1;
    return text.width() - 2 * margin;
}

// The list's face: the largest up to `font` that draws a row of full-width
// characters (the widest row of Chinese the column wrap gives) whole. The
// letters of one column are drawn beside it in a face half as wide.
void Talk::FitRowFont(QFont font) {
    rowTextWidth_ = RowTextWidth();
    const QString fullRow(kHistoryColumns / 2, QChar(0x6C49));
    int px = QFontInfo(font).pixelSize();
    rows_->SetFaces(font, font);
    while (px > kLeastRowPixels && RowWidth(fullRow) > rowTextWidth_) {
        font.setPixelSize(--px);
        rows_->SetFaces(font, font);
    }
    Text1->setFont(font);
    rows_->SetFaces(font, HalfWidthFace(font));
}

int Talk::RowWidth(const QString& row, int stretch) const { return rows_->Width(row, stretch); }

// 100 for a row that fits the list; for one wider, the widest narrower drawing
// it fits at, down to kLeastStretch; 0 when it does not fit even then.
int Talk::FittingStretch(const QString& row) const {
    for (int stretch = 100; stretch >= kLeastStretch; --stretch)
        if (RowWidth(row, stretch) <= rowTextWidth_) return stretch;
    return 0;
}

// A row as the column wrap gives it, drawn narrower where it is a little wider
// than the list; a row wider still (no half-width face to be had) is wrapped
// at the list's width between whole characters, its rest going on after a
// space as the column wrap's rows do.
void Talk::AddRow(const QString& row) {
    QString rest = row;
    while (!rest.isEmpty()) {
        if (const int stretch = FittingStretch(rest); stretch > 0) {
            AddItem(rest, stretch);
            return;
        }
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, rest);
        qsizetype fits = characters.toNextBoundary();  // at least one character
        for (qsizetype end = characters.toNextBoundary(); end > 0; end = characters.toNextBoundary()) {
            if (RowWidth(rest.left(end)) > rowTextWidth_) break;
            fits = end;
        }
        AddItem(rest.left(fits), 100);
        const QString after = rest.mid(fits);
        rest = after.isEmpty() ? QString() : QStringLiteral(" ") + after;
    }
}

void Talk::AddItem(const QString& row, int stretch) {
    auto* item = new QListWidgetItem(row);
    if (stretch != 100) item->setData(kRowStretchRole, stretch);
    Text1->addItem(item);
}

void Talk::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xE0, 0xE0, 0xE0));
    p.drawPixmap(0, 0, background_);
}

bool Talk::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Text1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (hotKeys_.Press(key == Qt::Key_Alt ? AltThenC::Key::Alt
                           : key == Qt::Key_C ? AltThenC::Key::C
                                              : AltThenC::Key::Other)) {
            hide();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Talk::AddLine(const std::string& utf8) {
    for (const std::string& line : WrapChatLine(utf8, kHistoryColumns)) AddRow(QString::fromStdString(line));
    DropOldest();
    ScrollToEnd();
}

void Talk::AddDisplayLine(const QString& line) {
    AddRow(line);
    DropOldest();
    ScrollToEnd();
}

void Talk::DropOldest() {
    const int extra = Text1->count() - kHistoryKeptLines;
    if (extra > 0) Text1->model()->removeRows(0, extra);
}

void Talk::ScrollToEnd() { Text1->scrollToBottom(); }

void Talk::ShowAt(QPoint place) {
    move(place);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    show();
    RaiseWindow(this);
}

}  // namespace qintar
