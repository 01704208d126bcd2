// Small helpers shared by the secondary windows of the table: places given in
// twips (15 to the pixel), the design's BGR colours, fonts by the design's
// family names, and plain-text labels and list boxes in the design's look.
#pragma once

#include "core/window_geometry.h"
#include "table/line_rows.h"
#include "table/whole_char_label.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QRect>
#include <QWidget>

#include <algorithm>

namespace qintar {

// Secondary windows are drawn 200/255 opaque.
inline constexpr double kWindowOpacity = 200.0 / 255.0;

// A place in twips in pixels, its edges rounded.
inline QRect TwipsRect(int left, int top, int width, int height) {
    const int l = PixelsFromTwips(left), t = PixelsFromTwips(top);
    return QRect(l, t, PixelsFromTwips(left + width) - l, PixelsFromTwips(top + height) - t);
}

// A colour written as the toolkit's &H00BBGGRR value.
inline QColor Bgr(unsigned value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

inline QFont WindowFont(const char* family, double pt, bool bold) {
    QFont f(QString::fromUtf8(family));
    f.setPointSizeF(pt);
    f.setBold(bold);
    return f;
}

inline void SetForeground(QWidget* w, const QColor& colour) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, colour);
    pal.setColor(QPalette::Text, colour);
    w->setPalette(pal);
}

// A transparent label sized to its text (plain text only). Where its window ends
// first, a name ends at a whole character and any other text is drawn whole.
inline QLabel* MakeWindowLabel(QWidget* parent, QPoint at, const QFont& font, const QColor& colour,
                               const QString& text = {}, LabelText kind = LabelText::Whole) {
    auto* label = new WholeCharLabel(parent, kind);
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setFont(font);
    SetForeground(label, colour);
    label->move(at);
    label->setText(text);
    label->adjustSize();
    return label;
}

// A label sized to its text, but ending at `right` at the latest: a longer
// text shows the whole characters of its start that fit.
inline void FitLabelTo(QLabel* label, const QString& text, int right) {
    label->setText(text);
    label->adjustSize();
    if (label->x() + label->width() > right) label->resize(std::max(0, right - label->x()), label->height());
}

// A list box in the design's look: back colour, font, no frame. Its rows (the
// amounts of a result sheet, the hands table's numbers) are drawn whole.
inline QListWidget* MakeWindowList(QWidget* parent, const QRect& r, const QColor& back, const QFont& font) {
    auto* list = new QListWidget(parent);
    list->setGeometry(r);
    list->setFont(font);
    list->setFrameShape(QFrame::Box);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setFocusPolicy(Qt::NoFocus);
    // Every line one text line high, whatever font a character of it comes from.
    list->setUniformItemSizes(true);
    list->setStyleSheet(QStringLiteral("QListWidget { background: %1; color: black; border: 1px solid rgb(120, 60, "
                                       "20); }"
                                       "QListWidget::item { padding: 0; margin: 0; }"
                                       "QListWidget::item:selected { background: rgb(0, 0, 128); color: white; }")
                            .arg(back.name()));
    DrawWholeLines(list)->DrawRowsWhole(true);
    return list;
}

// Centres a window over another (the table window).
inline void CentreOver(QWidget* window, const QWidget* over) {
    if (over == nullptr) return;
    const QRect frame = over->frameGeometry();
    window->move(frame.left() + (frame.width() - window->width()) / 2,
                 frame.top() + (frame.height() - window->height()) / 2);
}

}  // namespace qintar
