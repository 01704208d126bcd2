// The chat history window `Talk`: a small borderless side window over the
// lower part of the table holding the table's chat as display lines. Its
// title strip closes it, and so do the keys Alt and C in its list.
#pragma once

#include "table/hot_keys.h"

#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QWidget>

#include <array>
#include <cstdint>
#include <string>

namespace qintar {

// Width of the history's display lines, in columns.
inline constexpr int kHistoryColumns = 44;
// The history is emptied at the next key press in the chat box once it holds more lines.
inline constexpr int kHistoryMaxLines = 100;
// Most display lines the history keeps: beyond them the oldest go, so a line
// costs the same however long the table has been chatting.
inline constexpr int kHistoryKeptLines = 300;

class ColumnRows;

class Talk final : public QWidget {
    Q_OBJECT
public:
    // hotKeys: the Alt-then-C pair shared with the table's keys; the window
    // stays in front of the table window.
    explicit Talk(AltThenC& hotKeys, QWidget* table = nullptr);

    QListWidget* Text1 = nullptr;
    QLabel* Label1 = nullptr;

    // Adds a line wrapped at 44 columns (plain text) and scrolls to the end;
    // the oldest lines go beyond kHistoryKeptLines.
    void AddLine(const std::string& utf8);
    // Adds one display line as it stands and scrolls to the end.
    void AddDisplayLine(const QString& line);
    void ScrollToEnd();
    // Shows the window topmost at a place in screen pixels.
    void ShowAt(QPoint place);
    // The width a row's text has in the list, in pixels.
    int RowTextWidth() const;
    // The width `row` is drawn at, at `stretch` hundredths of its faces' width.
    int RowWidth(const QString& row, int stretch = 100) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DropOldest();
    void FitRowFont(QFont font);
    int FittingStretch(const QString& row) const;
    void AddRow(const QString& row);
    void AddItem(const QString& row, int stretch);

    AltThenC& hotKeys_;
    QPixmap background_;
    int rowTextWidth_ = 0;
    ColumnRows* rows_ = nullptr;
};

}  // namespace qintar
