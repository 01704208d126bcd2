// The table window's size and the layout scale, chosen from the screen size.
#pragma once

namespace qintar {

inline constexpr int kDesignWidth = 1024;
inline constexpr int kDesignHeight = 768;
inline constexpr double kSmallScale = 0.78125;

struct TableGeometry {
    int WindowLeft = 0, WindowTop = 0, WindowWidth = 0, WindowHeight = 0;
    // The table picture `pic1` inside the window.
    int PicLeft = 0, PicTop = 0, PicWidth = 0, PicHeight = 0;
    // The skinned frame is painted after a dimension that exceeds the design size.
    bool FrameForHeight = false;
    bool FrameForWidth = false;
    double ScreenScale = 1.0; // both ScreenScaleX and ScreenScaleY
    bool SmallScale() const { return ScreenScale != 1.0; }
};

TableGeometry ComputeTableGeometry(int screenWidth, int screenHeight);

} // namespace qintar
