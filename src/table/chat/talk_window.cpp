#include "table/chat/talk_window.h"

#include "desktop/window_effects.h"
#include "session/chat_text.h"
#include "table/design_picture.h"
#include "table/image_control.h"
#include "table/line_rows.h"

#include <QCursor>
#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace qintar {

namespace {
// The smallest face the list is drawn with, and the narrowest a row is drawn.
constexpr int kLeastRowPixels = 9;
constexpr int kLeastStretch = 40;
// The history's look: dark blue lines (the window's text colour) on a pale page.
constexpr const char* kListStyle =
    "QListWidget { background: rgba(250, 244, 226, 235); color: rgb(0, 0, 192); border: 1px solid rgb(150, 110, 60); }"
    "QListWidget::item { padding: 1px 0 0 2px; margin: 0; border: 0; }"
    "QListWidget::item:selected { background: rgb(214, 190, 140); color: rgb(0, 0, 128); }"
    "QScrollBar:vertical { background: rgb(236, 224, 196); width: 11px; margin: 0; }"
    "QScrollBar::handle:vertical { background: rgb(150, 100, 50); min-height: 18px; border-radius: 4px; margin: 1px; }"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }";

// A row's width as the list lays it out, fractions rounded up: the measure by
// which a row's text is cut short when it passes the row's room.
int LaidOutWidth(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) line.setNumColumns(int(text.size()));
    layout.endLayout();
    return line.isValid() ? static_cast<int>(std::ceil(line.naturalTextWidth())) : 0;
}
}  // namespace

QCursor ChatHandCursor() {
    const QPixmap hand = DesignPixmap(QStringLiteral("cursor_hand"));
    return hand.isNull() ? QCursor(Qt::PointingHandCursor) : QCursor(hand, 10, 2);
}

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
    FitRowFont(font);
    FitWholeRows(Text1, 4);  // a chat line with air above and below
    Text1->installEventFilter(this);
    Label1 = new QLabel(this);
    Label1->setGeometry(8, 0, 305, 17);
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    Label1->setCursor(ChatHandCursor());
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
// characters (the widest row of Chinese the column wrap gives) whole.
void Talk::FitRowFont(QFont font) {
    rowTextWidth_ = RowTextWidth();
    const QString fullRow(kHistoryColumns / 2, QChar(0x6C49));
    int px = QFontInfo(font).pixelSize();
    while (px > kLeastRowPixels && LaidOutWidth(font, fullRow) > rowTextWidth_) font.setPixelSize(--px);
    Text1->setFont(font);
}

// A row still wider than the list (wide Latin letters count one column each)
// is drawn narrower, at the list's height.
void Talk::AddRow(const QString& row) {
    auto* item = new QListWidgetItem(row);
    QFont font = Text1->font();
    const int advance = LaidOutWidth(font, row);
    if (advance > rowTextWidth_) {
        int stretch = std::max(kLeastStretch, 100 * rowTextWidth_ / advance);
        font.setStretch(stretch);
        while (stretch > kLeastStretch && LaidOutWidth(font, row) > rowTextWidth_) font.setStretch(--stretch);
        item->setFont(font);
    }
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
