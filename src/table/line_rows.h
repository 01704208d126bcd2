// List rows one text line high, whatever face draws them.
#pragma once

#include <QFontInfo>
#include <QPainter>
#include <QStyledItemDelegate>

namespace qintar {

// The rows of a list one text line high whatever face draws them: the font's
// pixel size and two more, or a height of their own (a status line's). A row
// draws only inside itself, so a tall glyph never reaches the next line.
class LineRows final : public QStyledItemDelegate {
public:
    explicit LineRows(QObject* parent, int rowHeight = 0) : QStyledItemDelegate(parent), rowHeight_(rowHeight) {}
    void SetRowHeight(int rowHeight) { rowHeight_ = rowHeight; }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(rowHeight_ > 0 ? rowHeight_ : QFontInfo(option.font).pixelSize() + 2);
        return size;
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        painter->save();
        painter->setClipRect(option.rect);
        QStyledItemDelegate::paint(painter, option, index);
        painter->restore();
    }

private:
    int rowHeight_;
};

}  // namespace qintar
