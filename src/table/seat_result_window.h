// What the result windows `Score` (战绩板) and `Hero` (英雄榜) set up alike:
// a borderless, translucent window of the table drawn on its design picture,
// one portrait `Tou` and one name label `ID` (玩家v at first) per view seat,
// the close pictures in the top right corner, and its place centred over the
// table. Each window places them by its own design.
#pragma once

#include "core/cards.h"
#include "table/image_control.h"

#include <QLabel>
#include <QString>
#include <QWidget>

#include <array>

namespace qintar {

// A window's design, in twips. The windows keep this size on either screen size.
struct ResultWindowDesign {
    const char* Name;  // the object name; the labels are named IdName_v
    const char* Title;
    int Width, Height;
    const char* Background;  // the design picture
    std::array<int, 5> TouLeft;
    int TouTop, TouWidth;  // the portraits are 615 twips high
    std::array<int, 5> IdLeft;
    int IdTop;
    const char* IdName;
    int CloseLeft;  // the first close picture's left
};

class SeatResultWindow : public QWidget {
public:
    // Centred over the table window.
    void CentreOnTable();

    std::array<ImageControl*, kViewSeats> Tou{};
    std::array<QLabel*, kViewSeats> ID{};
    std::array<ImageControl*, 2> Image1{};

protected:
    // table: the table window, which the window stays in front of.
    SeatResultWindow(QWidget* table, const ResultWindowDesign& design);

    // The portraits and labels, then the close pictures in front of the
    // window's own controls, and the window centred: the last step of a window's set-up.
    void FinishSetUp();
    // The labels blanked and the portraits cleared.
    void ClearSeats();

    void paintEvent(QPaintEvent* event) override;

    QWidget* table_;

private:
    ResultWindowDesign design_;
};

}  // namespace qintar
