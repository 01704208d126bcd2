#include "link/startup/table_geometry.h"

namespace qintar {

TableGeometry ComputeTableGeometry(int screenWidth, int screenHeight) {
    TableGeometry g;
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
    g.ScreenScale = (screenHeight < kDesignHeight || screenWidth < kDesignWidth) ? kSmallScale : 1.0;
    return g;
}

} // namespace qintar
