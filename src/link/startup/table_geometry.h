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

// A control's place in pixels of `pic1`, unrounded (rounded only when applied).
struct PlaceRect {
    double Left = 0, Top = 0, Width = 0, Height = 0;
    bool operator==(const PlaceRect&) const = default;
};

// The frame decorations around the table: the top banners, the side pictures,
// the two name labels and the bottom bar.
struct FrameDecorations {
    PlaceRect Name1, Name2;
    PlaceRect Dilan; // `imgDilan`, the bottom bar
    PlaceRect LDinglan, MDinglan, RDinglan;
    PlaceRect ImageML, ImageMR;
    bool DilanStretched = false; // the small scale stretches the bottom bar to its new size
};

// Places the decorations for the geometry. On scale 1.0 the bottom bar keeps
// its design size (`dilanWidth` x `dilanHeight`); the small scale makes it 800
// wide and 117 x scale high.
FrameDecorations ComputeFrameDecorations(const TableGeometry& geometry, double dilanWidth, double dilanHeight);

} // namespace qintar
