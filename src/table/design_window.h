// A borderless secondary window drawn from its design picture: sized to the
// picture, 200/255 opaque, dragged by any spot that is not a control. Given
// the table window as parent it is a side window of the table, which a window
// manager keeps in front of the table after every click on the table.
#pragma once

#include "desktop/window_drag.h"

#include <QPixmap>
#include <QWidget>

namespace qintar {

inline constexpr double kSideWindowOpacity = 200.0 / 255.0;

class DesignWindow : public QWidget {
public:
    DesignWindow(const QString& designName, const QString& caption, QWidget* parent = nullptr);

    // Centres the window over another one (its normal geometry while it is minimised).
    void CentreOver(const QWidget* other);
    // Topmost or not, without moving or sizing.
    void SetTopMost(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap background_;
    WindowDrag drag_{*this};
};

}  // namespace qintar
