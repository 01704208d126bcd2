// Chat rows counted in columns, as the chat history's rows and the status
// lines are: a character of one column (a single byte of the system code page)
// takes half the width of a Chinese character, which takes two. The rows draw
// their runs of one-column characters in a Song face half as wide as a Chinese
// character (where one can be had) and everything else in the list's face, so
// a row of as many columns as the design's face fits the same width.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStyledItemDelegate>
#include <QTextLayout>

namespace qintar {

// A character of one column in the column count (a single byte of the system code page).
bool OneColumn(QChar c);

// The face for the characters of one column beside `full`: one that draws them
// at half the width of a Chinese character at the same size, or `full` itself
// when no such face can be had.
QFont HalfWidthFace(const QFont& full);

// `font` at `stretch` hundredths of its width.
QFont Stretched(QFont font, int stretch);

// Lays a row out on one line: its runs of one-column characters in `half`,
// everything else in `full`, both at `stretch`.
void LayOutColumnRow(QTextLayout& layout, const QString& row, const QFont& full, const QFont& half, int stretch);

// The item data holding a row's stretch, in hundredths of its faces' width.
inline constexpr int kRowStretchRole = Qt::UserRole + 1;

// Draws a list's rows counted in columns, one text line high, each over the
// list's own background and selection. A row drawn narrower carries its
// stretch (kRowStretchRole); the others are drawn at their faces' width or,
// when the list fits its rows' letters (FitLettersDownTo), with the letters of
// a row wider than its room narrowed as far as that makes it fit.
class ColumnRows final : public QStyledItemDelegate {
public:
    ColumnRows(QObject* parent, int rowHeight) : QStyledItemDelegate(parent), rowHeight_(rowHeight) {}

    void SetRowHeight(int rowHeight) { rowHeight_ = rowHeight; }
    int RowHeight() const { return rowHeight_; }
    // The faces the rows are drawn in. Until they are set, the rows take the
    // list's font and the half-width face beside it, followed as the list's
    // font changes (the face is first opened when a row is drawn).
    void SetFaces(const QFont& full, const QFont& half);
    // The rows' text colours, plain and selected; the palette's text colour until set.
    void SetColours(const QColor& plain, const QColor& chosen);
    // A row without a stretch of its own that is wider than its room draws its
    // one-column characters narrower, down to `least` hundredths of their face,
    // as far as it then fits; one wider even then keeps the face's width and
    // ends at the room's edge. Every other character keeps its face and width.
    void FitLettersDownTo(int least) { leastLetterStretch_ = least; }

    // The width `row` takes at `stretch`, fractions rounded up.
    int Width(const QString& row, int stretch = 100) const;
    // The stretch of the one-column characters at which `row` fits `room` (FitLettersDownTo), else 100.
    int LetterStretch(const QString& row, int room) const;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int WidthIn(const QString& row, const QFont& half, int stretch) const;
    void FollowFont(const QFont& font) const;

    int rowHeight_;
    bool facesSet_ = false;
    mutable QFont full_, half_;
    mutable bool facesKnown_ = false;
    QColor plain_, chosen_;
    int leastLetterStretch_ = 100;
};

}  // namespace qintar
