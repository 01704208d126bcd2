// The table window's own frame on screens larger than the design grid: the
// title strip, side and bottom borders painted from the pieces of the frame
// picture, the icon, the caption, the drag strip that moves the window and the
// minimise and close buttons with their normal, hover and pressed pictures.
#pragma once

#include "desktop/window_drag.h"
#include "table/image_control.h"
#include "table/skin_frame_layout.h"

#include <QLabel>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QSize>

#include <array>
#include <functional>
#include <vector>

class QPainter;

namespace qintar {

// The pictures of a window button: 1 normal, 2 hover, 3 pressed (0 is the button itself).
inline constexpr int kButtonNormal = 1, kButtonHover = 2, kButtonPressed = 3;

class SkinFrame final : public QObject {
public:
    // Builds the frame's controls on the window, hidden until the frame is painted. The window owns the frame.
    explicit SkinFrame(QWidget& window);

    // The frame picture and the buttons' looks, once, before the frame is first painted; and their names.
    void ShowPictures();
    static std::vector<QString> PictureNames();

    // `PaintSkinFrame`: the frame for the window at that size in pixels, and its
    // controls placed and shown. The window paints the pieces with `PaintPieces`.
    void PaintSkinFrame(QSize windowSize);
    bool Painted() const { return painted_; }
    const SkinFrameLayout& Layout() const { return layout_; }
    // The eight pieces, as last painted; nothing before the first painting.
    void PaintPieces(QPainter& painter) const;

    // The pointer over the bare window surface: both buttons normal again.
    void WindowSurfaceMoved();

    // What the buttons and the drag strip do; the window wires them.
    std::function<void()> OnClose;      // the exit button of the button bar
    std::function<void()> OnMinimise;   // the window minimised
    std::function<void()> OnDragStart;  // the chat history and the phrase window hidden

    bool FrameButtonsNormal = true;

    // The controls. The hidden pictures 1 to 3 of each button hold its three looks.
    QLabel* ImgIcon = nullptr;
    std::array<ImageControl*, 4> ImgClose{};
    std::array<ImageControl*, 4> ImgMin{};
    QLabel* LbMove = nullptr;
    QLabel* lcaption = nullptr;
    QPixmap Skin;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowPicture(std::array<ImageControl*, 4>& button, int picture);
    void BothNormal();
    bool ButtonEvent(std::array<ImageControl*, 4>& button, QEvent* event);
    bool StripEvent(QEvent* event);

    QWidget& window_;
    SkinFrameLayout layout_;
    bool painted_ = false;
    // Dragging by hand where the system cannot move the window.
    WindowDrag drag_{window_};
};

}  // namespace qintar
