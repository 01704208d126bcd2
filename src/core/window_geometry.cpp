/*
 * Sizes the table window for a screen, either fixed with a painted frame around pic1 or filling
 * the screen, and picks the layout scale.
 */
#include "core/window_geometry.h"

namespace qintar {

WindowGeometry WindowGeometryFor(int screenWidth, int screenHeight) {
    WindowGeometry g;
    g.ScreenWidth = screenWidth;
    g.ScreenHeight = screenHeight;
    if (screenHeight > kDesignHeight) {
        g.Height = 796;  // 11940 twips
        g.Pic1Top = 20;  // 300 twips
        // 796 - 28 and 1040 - 16 leave pic1 at the 768 by 1024 design size.
        g.Pic1Height = g.Height - 28;
        g.FramedHeight = true;
    } else {
        g.Height = screenHeight;
        g.Pic1Height = screenHeight;
    }
    if (screenWidth > kDesignWidth) {
        g.Width = 1040;  // 15600 twips
        g.Pic1Left = 8;  // 120 twips
        g.Pic1Width = g.Width - 16;
        g.FramedWidth = true;
    } else {
        g.Width = screenWidth;
        g.Pic1Width = screenWidth;
    }
    const bool small = screenWidth < kDesignWidth || screenHeight < kDesignHeight;
    // 800x600 gives 0.78125, which is 800/1024. A 1366x768 screen keeps 1.0, because it is not
    // smaller in either dimension.
    g.ScreenScaleX = g.ScreenScaleY = small ? kSmallScale : 1.0;
    return g;
}

}  // namespace qintar
