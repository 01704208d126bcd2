/*
 * Sets up what Score and Hero share. The constructor fixes the window's size in pixels from the
 * design's twips and makes it translucent and absent from the task bar. A subclass builds its own
 * controls and then calls FinishSetUp. paintEvent draws the design picture behind everything.
 */
#include "table/seat_result_window.h"

#include "desktop/window_effects.h"
#include "table/window_chrome.h"
#include "table/window_style.h"

namespace qintar {

SeatResultWindow::SeatResultWindow(QWidget* table, const ResultWindowDesign& design)
    : QWidget(table, SideWindowFlags()), table_(table), design_(design) {
    setObjectName(QString::fromLatin1(design_.Name));
    setWindowTitle(QString::fromUtf8(design_.Title));
    KeepOutOfTaskBar(this);
    setFixedSize(PixelsFromTwips(design_.Width), PixelsFromTwips(design_.Height));
    SetWindowAlpha(this, kWindowOpacity);
}

void SeatResultWindow::FinishSetUp() {
    const QFont font = WindowFont("宋体", 10.5, true);
    // Each portrait is 615 twips high; each label starts at its design point and reads 玩家v until a
    // name is set.
    for (int v = 0; v < int(Tou.size()); ++v) {
        Tou[v] = new ImageControl(this);
        Tou[v]->SetStretch(true);
        Tou[v]->setGeometry(TwipsRect(design_.TouLeft[v], design_.TouTop, design_.TouWidth, 615));
        ID[v] = MakeWindowLabel(this, TwipsRect(design_.IdLeft[v], design_.IdTop, 0, 0).topLeft(), font,
                                Bgr(0x0080FFFF), QStringLiteral("玩家%1").arg(v), LabelText::Name);
        // Named IdName_v, for example "ID_0" for Score's first seat.
        ID[v]->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(design_.IdName)).arg(v));
    }
    // Added after the seat controls, so the close pictures lie in front of them, then the window
    // is centred once its size is fixed.
    Image1 = MakeClosePictures(this, design_.CloseLeft);
    CentreOnTable();
}

void SeatResultWindow::ClearSeats() {
    for (int v = 0; v < int(ID.size()); ++v) {
        ID[v]->clear();
        Tou[v]->ClearPicture();
    }
}

void SeatResultWindow::CentreOnTable() { CentreOver(this, table_); }

void SeatResultWindow::paintEvent(QPaintEvent*) {
    PaintDesignBackground(this, QString::fromLatin1(design_.Background));
}

}  // namespace qintar
