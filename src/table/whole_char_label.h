// Text that never ends in part of a character: a label whose text is too long
// for it shows the whole characters of its start that fit.
#pragma once

#include <QFontMetrics>
#include <QLabel>
#include <QString>

namespace qintar {

// The longest start of `text` that ends at a whole character (a letter with its
// marks, both halves of a pair) and is at most `width` pixels wide.
QString WholeCharsWithin(const QString& text, const QFontMetrics& metrics, int width);

// A plain-text label on one line. A text wider than the part of the label that
// lies on its parent shows the whole characters of its start that fit there,
// whatever the label's alignment: a long name still shows where it begins.
class WholeCharLabel final : public QLabel {
public:
    using QLabel::QLabel;

    // The width the text may take: the label's, or less where its parent ends
    // or where `EndTextAt` ends it.
    int TextWidth() const;
    // The text ends at `parentX` (in the parent's pixels) at the latest, the
    // label keeping its place and size.
    void EndTextAt(int parentX);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int textEnd_ = -1;  // none
};

}  // namespace qintar
