// The table window's size on a given screen and the layout scale that follows
// from it. Start-up applies it; the table lays its controls out by it.
#pragma once

namespace qintar {

// The design's places are in twips: 15 to a pixel.
inline constexpr int kTwipsPerPixel = 15;
// Twips as whole pixels (a half pixel rounds up), and whole pixels as twips.
constexpr int PixelsFromTwips(int twips) { return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel; }
constexpr int TwipsFromPixels(int pixels) { return pixels * kTwipsPerPixel; }

inline constexpr double kSmallScale = 0.78125;
inline constexpr double kDesignWidth = 1024;
inline constexpr double kDesignHeight = 768;

// The table window on a given screen: the screen, the window's own size, where
// the table surface `pic1` sits in it, and the layout scale.
struct WindowGeometry {
    int ScreenWidth = 0, ScreenHeight = 0;
    int Width = 0, Height = 0;  // the window
    int Pic1Left = 0, Pic1Top = 0, Pic1Width = 0, Pic1Height = 0;
    bool FramedWidth = false, FramedHeight = false;  // the skinned frame is painted on that side
    double ScreenScaleX = 1.0, ScreenScaleY = 1.0;
};
WindowGeometry WindowGeometryFor(int screenWidth, int screenHeight);

}  // namespace qintar
