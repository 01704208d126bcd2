/*
 * Draws list rows in which ASCII characters take half a full-width character's width, by laying
 * each row out as a single QTextLayout line. One-column runs get a half-width face and the rest
 * gets the full face. Width and paint share LayOutColumnRow. A stretch stored under
 * kRowStretchRole narrows both faces; otherwise only the letter runs are squeezed to fit the text
 * room. The faces come from SetFaces, or, until it is called, from the item font.
 */
#include "table/column_rows.h"

#include "desktop/design_fonts.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <cmath>

namespace qintar {

// Only ASCII counts as one column.
bool OneColumn(QChar c) { return c.unicode() < 0x80; }

QFont HalfWidthFace(const QFont& full) {
    QFont half(QString::fromLatin1(kHalfWidthSongFamily));
    half.setPixelSize(QFontInfo(full).pixelSize());
    // The advance of a Han character sets the goal: each sample letter must be within 5% of half
    // of it. With a 16 px advance, each letter must measure between 7.2 and 8.8 px.
    const double han = QFontMetricsF(full).horizontalAdvance(QChar(0x6C49));
    const QFontMetricsF letters(half);
    for (QChar c : {QLatin1Char('W'), QLatin1Char('m'), QLatin1Char('i'), QLatin1Char('0'), QLatin1Char(' ')})
        if (std::abs(letters.horizontalAdvance(c) - han / 2) > 0.05 * han) return full;
    return half;
}

QFont Stretched(QFont font, int stretch) {
    // At 100 the font is left without a stretch.
    if (stretch != 100) font.setStretch(stretch);
    return font;
}

void LayOutColumnRow(QTextLayout& layout, const QString& row, const QFont& full, const QFont& half, int stretch) {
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
    // Asking for as many columns as the row has characters keeps the whole row on one line.
    if (line.isValid()) line.setNumColumns(int(row.size()));
    layout.endLayout();
}

void ColumnRows::SetFaces(const QFont& full, const QFont& half) {
    // Explicit faces are locked: FollowFont never overrides them afterwards.
    facesSet_ = true;
    facesKnown_ = true;
    full_ = full;
    half_ = half;
}

void ColumnRows::SetColours(const QColor& plain, const QColor& chosen) {
    plain_ = plain;
    chosen_ = chosen;
}

void ColumnRows::FollowFont(const QFont& font) const {
    // Before SetFaces, the faces follow the item font, and the half-width face is recomputed only
    // when that font changes.
    if (facesSet_ || (facesKnown_ && font == full_)) return;
    full_ = font;
    half_ = HalfWidthFace(font);
    facesKnown_ = true;
}

int ColumnRows::WidthIn(const QString& row, const QFont& half, int stretch) const {
    QTextLayout layout;
    LayOutColumnRow(layout, row, full_, half, stretch);
    // Rounded up, so a fractional width never counts as fitting a room it overflows.
    return layout.lineCount() > 0 ? static_cast<int>(std::ceil(layout.lineAt(0).naturalTextWidth())) : 0;
}

int ColumnRows::Width(const QString& row, int stretch) const { return WidthIn(row, half_, stretch); }

int ColumnRows::LetterStretch(const QString& row, int room) const {
    // Returns 100 when the row already fits, or when no squeezing is allowed.
    if (leastLetterStretch_ >= 100 || WidthIn(row, half_, 100) <= room) return 100;
    for (int stretch = 99; stretch >= leastLetterStretch_; --stretch)
        if (WidthIn(row, Stretched(half_, stretch), 100) <= room) return stretch;
    // When even the narrowest letters do not fit, the row is drawn unsqueezed and cut off by the
    // clip rectangle.
    return 100;
}

QSize ColumnRows::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Every row has the same height, whatever the style suggests.
    size.setHeight(rowHeight_);
    return size;
}

void ColumnRows::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem row(option);
    initStyleOption(&row, index);
    const QString text = row.text;
    const QWidget* view = row.widget;
    const QStyle* style = view != nullptr ? view->style() : QApplication::style();
    // The room the style gives a row's text, inside its text margins.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &row, view).adjusted(margin, 0, -margin, 0);
    // Clearing the text makes the style draw only the background and the selection; the text is
    // drawn by the layout below.
    row.text.clear();
    painter->save();
    painter->setClipRect(option.rect);
    style->drawControl(QStyle::CE_ItemViewItem, &row, painter, view);  // the background and the selection
    FollowFont(row.font);
    QTextLayout layout;
    if (const QVariant stretch = index.data(kRowStretchRole); stretch.isValid())
        LayOutColumnRow(layout, text, full_, half_, stretch.toInt());
    else
        LayOutColumnRow(layout, text, full_, Stretched(half_, LetterStretch(text, room.width())), 100);
    if (layout.lineCount() > 0) {
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        QColor colour = selected ? chosen_ : plain_;
        // Without colours set, the palette's text or highlighted-text colour is used.
        if (!colour.isValid()) colour = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        painter->setPen(colour);
        // Centres the line vertically: an 18 px room and a 14 px line give a top 2 px down.
        const double top = room.top() + (room.height() - layout.lineAt(0).height()) / 2;
        layout.draw(painter, QPointF(room.left(), top));
    }
    painter->restore();
}

}  // namespace qintar
