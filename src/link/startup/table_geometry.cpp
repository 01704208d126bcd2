/*
 * Picks the window size, the picture's place in it and the layout scale from the screen size, then
 * places the frame decorations from that geometry. A dimension above the design size gets a fixed
 * window size with the picture inset and framed; otherwise the window fills it.
 */
#include "link/startup/table_geometry.h"

namespace qintar {

TableGeometry ComputeTableGeometry(int screenWidth, int screenHeight) {
    TableGeometry g;
    // Example: 1280 × 1024 gives a 1040 × 796 window with the 1024 × 768 picture at (8, 20), both
    // frames and scale 1.0; exactly 1024 × 768 gives no frame and scale 1.0.
    if (screenHeight > kDesignHeight) {
        g.WindowHeight = 796;
        g.PicTop = 20;
        g.PicHeight = kDesignHeight;
        g.FrameForHeight = true;
    } else {
        g.WindowHeight = screenHeight;
        g.PicHeight = screenHeight;
    }
    if (screenWidth > kDesignWidth) {
        g.WindowWidth = 1040;
        g.PicLeft = 8;
        g.PicWidth = kDesignWidth;
        g.FrameForWidth = true;
    } else {
        g.WindowWidth = screenWidth;
        g.PicWidth = screenWidth;
    }
    // Each dimension is judged on its own: 1280 × 720 is framed for width yet takes the small
    // scale, because 720 < 768.
    g.ScreenScale = (screenHeight < kDesignHeight || screenWidth < kDesignWidth) ? kSmallScale : 1.0;
    return g;
}

FrameDecorations ComputeFrameDecorations(const TableGeometry& geometry, double dilanWidth, double dilanHeight) {
    const double x = geometry.ScreenScale;
    const double y = geometry.ScreenScale;
    const double w = geometry.PicWidth;
    const double h = geometry.PicHeight;
    FrameDecorations d;
    // The passed bar size is replaced here: 800 wide and 117 × 0.78125 = 91.40625 high, set at the
    // picture's bottom.
    if (geometry.SmallScale()) {
        dilanWidth = 800;
        dilanHeight = 117 * y;
        d.DilanStretched = true;
    }
    d.Dilan = {0, h - dilanHeight, dilanWidth, dilanHeight};
    d.LDinglan = {0, 0, 342 * x, 96 * y};
    d.RDinglan = {w - 340 * x, 0, 340 * x, 96 * y};
    d.MDinglan = {d.LDinglan.Width, 0, 342 * x, 92 * y};
    d.ImageML = {0, 300 * y, 85 * x, 86 * y};
    d.ImageMR = {938 * x, 300 * y, 85 * x, 86 * y};
    const double nameWidth = 200 * x;
    const double nameHeight = 20 * y;
    const double nameTop = 300 * y - nameHeight - 2 * y;
    d.Name1 = {2 * x, nameTop, nameWidth, nameHeight};
    // At scale 1.0 the label starts at 1024 − 200 − 5 = 819; on the small scale at 800 − 156.25 −
    // 3.90625 = 639.84375.
    const double name2Left = geometry.SmallScale() ? 800 - nameWidth - 4 * x : 1024 - nameWidth - 5 * x;
    d.Name2 = {name2Left, nameTop, nameWidth, nameHeight};
    return d;
}

} // namespace qintar
