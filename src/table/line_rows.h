// List rows one text line high, whatever face draws them.
#pragma once

#include "table/whole_char_label.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QListWidget>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>

namespace qintar {

// The rows of a list one text line high whatever face draws them: the font's
// pixel size and two more, or a height of their own (a status line's). A row
// draws only inside itself, so a tall glyph never reaches the next line. Rows
// made whole are never cut nor ended in "…": a row wider than its room is
// drawn in a narrower face.
class LineRows final : public QStyledItemDelegate {
public:
    explicit LineRows(QObject* parent, int rowHeight = 0) : QStyledItemDelegate(parent), rowHeight_(rowHeight) {}
    void SetRowHeight(int rowHeight) { rowHeight_ = rowHeight; }
    int RowHeight() const { return rowHeight_; }
    void DrawRowsWhole(bool on) { whole_ = on; }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(rowHeight_ > 0 ? rowHeight_ : QFontInfo(option.font).pixelSize() + 2);
        return size;
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        painter->save();
        painter->setClipRect(option.rect);
        if (whole_) {
            QStyleOptionViewItem row(option);
            initStyleOption(&row, index);
            row.textElideMode = Qt::ElideNone;
            const QWidget* view = row.widget;
            const QStyle* style = view != nullptr ? view->style() : QApplication::style();
            // The room the style gives a row's text, inside its text margins.
            const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
            const int room = style->subElementRect(QStyle::SE_ItemViewItemText, &row, view).width() - 2 * margin;
            row.font = FontFitting(row.font, row.text, room);
            row.fontMetrics = QFontMetrics(row.font);
            style->drawControl(QStyle::CE_ItemViewItem, &row, painter, view);
        } else {
            QStyledItemDelegate::paint(painter, option, index);
        }
        painter->restore();
    }

private:
    int rowHeight_;
    bool whole_ = false;
};

// Fits a list to fixed size rows that fill it with whole lines: as many rows
// of at least the font's pixel size and `leading` more as its inside holds,
// the rest of the inside below the last row left empty, so the list never
// shows the top of a line cut off at its foot. Returns the rows' height, for
// the painter that draws them.
inline int FitWholeRows(QListWidget* list, int leading = 2) {
    const int inside = list->height() - 2 * list->frameWidth();
    const int least = QFontInfo(list->font()).pixelSize() + leading;
    const int rows = std::max(1, inside / least);
    const int height = std::max(least, inside / rows);
    list->setUniformItemSizes(true);
    const int spare = std::max(0, inside - rows * height);
    list->setStyleSheet(list->styleSheet() + QStringLiteral("QListWidget { padding-bottom: %1px; }").arg(spare));
    return height;
}

// A list fitted to whole rows (FitWholeRows), drawn one text line high by the
// painter returned, which the list owns.
inline LineRows* DrawWholeLines(QListWidget* list, int leading = 2) {
    auto* rows = new LineRows(list, FitWholeRows(list, leading));
    list->setItemDelegate(rows);
    return rows;
}

}  // namespace qintar
