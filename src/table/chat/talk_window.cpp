#include "table/chat/talk_window.h"

#include "desktop/design_fonts.h"
#include "desktop/window_effects.h"
#include "session/chat_text.h"
#include "table/design_picture.h"
#include "table/image_control.h"
#include "table/line_rows.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace qintar {

namespace {
// The smallest face the list is drawn with.
constexpr int kLeastRowPixels = 9;
// The narrowest a row is drawn, in hundredths of its faces' width: a row the
// column wrap leaves wider than the list is drawn narrower down to this, and
// wrapped at the list's width beyond it.
constexpr int kLeastStretch = 90;
// The item data holding a row's stretch.
constexpr int kStretchRole = Qt::UserRole + 1;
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

// A character of one column in the column wrap (a single byte of the system code page).
bool OneColumn(QChar c) { return c.unicode() < 0x80; }

// The face for the letters of one column beside `full`: one that draws them at
// half the width of a Chinese character at the same size, or `full` itself
// when no such face can be had.
QFont HalfWidthFace(const QFont& full) {
    QFont half(QString::fromLatin1(kHalfWidthSongFamily));
    half.setPixelSize(QFontInfo(full).pixelSize());
    const double han = QFontMetricsF(full).horizontalAdvance(QChar(0x6C49));
    const QFontMetricsF letters(half);
    for (QChar c : {QLatin1Char('W'), QLatin1Char('m'), QLatin1Char('i'), QLatin1Char('0'), QLatin1Char(' ')})
        if (std::abs(letters.horizontalAdvance(c) - han / 2) > 0.05 * han) return full;
    return half;
}

QFont Stretched(QFont font, int stretch) {
    if (stretch != 100) font.setStretch(stretch);
    return font;
}

// Lays a row out on one line: its letters of one column in the half-width
// face, everything else in the list's face, both at `stretch`.
void LayOutRow(QTextLayout& layout, const QString& row, const QFont& full, const QFont& half, int stretch) {
    layout.setText(row);
    layout.setFont(Stretched(full, stretch));
    QList<QTextLayout::FormatRange> letters;
    for (qsizetype i = 0; i < row.size();) {
        if (!OneColumn(row.at(i))) {
            ++i;
            continue;
        }
        QTextLayout::FormatRange run;
        run.start = int(i);
        while (i < row.size() && OneColumn(row.at(i))) ++i;
        run.length = int(i) - run.start;
        run.format.setFont(Stretched(half, stretch));
        letters.append(run);
    }
    layout.setFormats(letters);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) line.setNumColumns(int(row.size()));
    layout.endLayout();
}
}  // namespace

// The history's rows, one text line high, each drawn in its faces at its
// stretch over the list's own background and selection.
class HistoryRows final : public QStyledItemDelegate {
public:
    HistoryRows(QObject* parent, int rowHeight) : QStyledItemDelegate(parent), rowHeight_(rowHeight) {}
    void SetFaces(const QFont& full, const QFont& half) {
        full_ = full;
        half_ = half;
    }
    // The width `row` takes at `stretch`, fractions rounded up.
    int Width(const QString& row, int stretch) const {
        QTextLayout layout;
        LayOutRow(layout, row, full_, half_, stretch);
        return layout.lineCount() > 0 ? static_cast<int>(std::ceil(layout.lineAt(0).naturalTextWidth())) : 0;
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(rowHeight_);
        return size;
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem row(option);
        initStyleOption(&row, index);
        const QString text = row.text;
        const QWidget* view = row.widget;
        const QStyle* style = view != nullptr ? view->style() : QApplication::style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        const QRect room =
            style->subElementRect(QStyle::SE_ItemViewItemText, &row, view).adjusted(margin, 0, -margin, 0);
        row.text.clear();
        painter->save();
        painter->setClipRect(option.rect);
        style->drawControl(QStyle::CE_ItemViewItem, &row, painter, view);  // the page and the selection
        QTextLayout layout;
        const QVariant stretch = index.data(kStretchRole);
        LayOutRow(layout, text, full_, half_, stretch.isValid() ? stretch.toInt() : 100);
        if (layout.lineCount() > 0) {
            painter->setPen(option.state & QStyle::State_Selected ? kChosenRowColour : kRowColour);
            const double top = room.top() + (room.height() - layout.lineAt(0).height()) / 2;
            layout.draw(painter, QPointF(room.left(), top));
        }
        painter->restore();
    }

private:
    int rowHeight_;
    QFont full_, half_;
};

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
    FitWholeRows(Text1, 4);  // a chat line with air above and below
    QAbstractItemDelegate* lines = Text1->itemDelegate();
    rows_ = new HistoryRows(Text1, static_cast<LineRows*>(lines)->RowHeight());
    Text1->setItemDelegate(rows_);
    delete lines;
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
    if (stretch != 100) item->setData(kStretchRole, stretch);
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
