// `Hero` (英雄榜): every hand played at the table, one line per game with each
// seat's score, and each seat's running total. Its rows stay aligned whichever
// list is clicked; a double click opens that game's sheet in `Score`.
#pragma once

#include "table/seat_result_window.h"

#include <QListWidget>
#include <QWidget>

#include <array>
#include <functional>

namespace qintar {

class HeroWindow : public SeatResultWindow {
    Q_OBJECT
public:
    // table: the table window, which the table of hands stays in front of.
    // The window has its own size on either screen size.
    explicit HeroWindow(QWidget* table);

    // Called with the game number (the line's index + 1; 0 with no line selected).
    void OnOpenGame(std::function<void(int)> open) { openGame_ = std::move(open); }

    // The seat's name over its column, cut at the column's right edge.
    void SetName(int view, const QString& name);
    // Lists, names, portraits and totals emptied.
    void Clear();

    // The list clicks, as the toolkit raises them.
    void NumClicked();
    void GradeClicked(int k);
    void NumDoubleClicked();
    void GradeDoubleClicked(int k);

    QListWidget* Num = nullptr;
    std::array<QListWidget*, kViewSeats> Grade{};
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    std::array<QLabel*, kViewSeats> sunScore{};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // `to` takes the selected line and the top line of `from`.
    static void Follow(QListWidget* to, const QListWidget* from);
    void OpenSelected(const QListWidget* list);

    std::function<void(int)> openGame_;
    bool following_ = false;
};

}  // namespace qintar
