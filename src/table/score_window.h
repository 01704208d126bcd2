// `Score` (战绩板): the sheet of one hand, one column per view seat with its
// portrait and name above and its final-score line below. Borderless, drawn
// on its background picture, dragged by its surface with the left button.
#pragma once

#include "desktop/window_drag.h"
#include "session/result_lists.h"
#include "table/seat_result_window.h"

#include <QListWidget>
#include <QWidget>

#include <array>
#include <string>
#include <vector>

namespace qintar {

inline const QColor kNameYellow(255, 255, 0);  // &HFFFF
inline const QColor kNameRed(255, 0, 0);       // &HFF
inline const QColor kNameGreen(0, 255, 0);     // &HFF00

class ScoreWindow : public SeatResultWindow {
    Q_OBJECT
public:
    // table: the table window, which the sheet stays in front of. The sheet
    // has its own size on either screen size.
    explicit ScoreWindow(QWidget* table);

    // The ten lists replaced by these lines.
    void SetLists(const SheetLists& lists);
    // Lists 0 to lists.size() - 1 made to hold exactly their lines; the others stay.
    void RestoreLists(const std::vector<std::vector<std::string>>& lists);
    void SetNameColour(int view, const QColor& colour);
    // The seat's name over its column, cut at the column's right edge.
    void SetName(int view, const QString& name);
    // Every list emptied, the names blanked and yellow, the portraits cleared.
    void Clear();

    std::array<QListWidget*, kSheetLists> State{};

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    WindowDrag drag_{*this};  // by the window's own surface
};

}  // namespace qintar
