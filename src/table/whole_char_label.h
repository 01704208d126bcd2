// Labels that never show part of a character. A name too long for its label
// shows the whole characters of its start that fit; a number, a count or a
// title is always drawn whole, in a narrower face where it is wider than its
// label.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QString>

#include <vector>

namespace qintar {

// The longest start of `text` that ends at a whole character (a letter with its
// marks, both halves of a pair) and is at most `width` pixels wide.
QString WholeCharsWithin(const QString& text, const QFontMetrics& metrics, int width);

// `font`, or the same face made narrower (at the same height), so that `text` is at most `width` pixels wide.
QFont FontFitting(const QFont& font, const QString& text, int width);

// What a label does with a text wider than its room.
enum class LabelText {
    Name,   // ends at its last whole character that fits, showing its start
    Whole,  // a number, a count or a title: drawn whole in a narrower face
};

// A plain-text label on one line. Its room is the part of the label that lies
// on its parent and before whatever is drawn over it (`EndBefore`); a text
// wider than that is drawn as its kind says, whatever the label's alignment.
// A label draws its text whole unless it is made for a name.
class WholeCharLabel final : public QLabel {
public:
    explicit WholeCharLabel(QWidget* parent, LabelText kind = LabelText::Whole) : QLabel(parent), kind_(kind) {}

    LabelText Kind() const { return kind_; }
    // The width the text may take now: the label's, or less where its parent
    // ends or where one of its covers stands.
    int TextWidth() const;
    // Controls of the same parent that may be drawn over the label: while one
    // is shown on the label's rows, right of its start, the text ends a little
    // before it, the label keeping its place and size. The text is drawn anew
    // whenever one of them shows, hides, moves or changes its size.
    void EndBefore(const std::vector<QWidget*>& covers);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LabelText kind_;
    std::vector<QPointer<QWidget>> covers_;
};

}  // namespace qintar
