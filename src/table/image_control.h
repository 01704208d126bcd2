// The small controls the table window is built from: a picture control that
// stretches its picture or takes the picture's size, and the table surface
// that paints the table's background.
#pragma once

#include "desktop/click_gate.h"

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QMouseEvent;

namespace qintar {

// A picture control. With stretching on, the picture fills the control; with
// it off, the control takes the size of each picture it is given. Clicks,
// presses and mouse moves are reported for the handlers of the other parts of
// the table: a button acts on the click, a card is raised on the press.
class ImageControl : public QLabel {
    Q_OBJECT
public:
    explicit ImageControl(QWidget* parent = nullptr);

    void SetStretch(bool on);
    bool Stretch() const { return hasScaledContents(); }

    // Shows resource picture `resId`; a missing picture leaves the control as it was.
    bool LoadPicture(int resId);
    // Shows a picture held in memory; a null picture leaves the control as it was.
    bool SetPicture(const QPixmap& picture);
    void ClearPicture();
    bool HasPicture() const;

    // Painted while the control holds no picture (frame pieces of the window);
    // invalid (the default) paints nothing.
    void SetFallbackColour(const QColor& colour) { fallback_ = colour; }

signals:
    // The left button pressed on the control and let go over it.
    void Clicked();
    // The left button pressed on the control, at the press.
    void LeftPressed();
    // The right button pressed on the control, at the press.
    void RightPressed();
    void MouseMoved();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ReportPress(const QMouseEvent& event);

    QColor fallback_;
    ClickGate click_;
};

// The table surface `pic1`: every control of the table lies in it.
class TableSurface : public QWidget {
    Q_OBJECT
public:
    explicit TableSurface(QWidget* parent = nullptr);
    // The table picture, a design picture by name. It is read when the table is first painted: a window that
    // starts minimised has no use for it before then.
    void SetBackground(const QString& designName);

signals:
    void MouseMoved();
    // A press on the table itself, outside its controls: 1 the left button, 2 the right one, 0 another.
    void Pressed(int button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString backgroundName_;
    QPixmap background_;
    bool backgroundRead_ = false;
};

}  // namespace qintar
