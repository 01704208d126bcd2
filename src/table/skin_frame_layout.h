// Where the skinned frame of the table window goes, in twips (15 to a pixel):
// the eight pieces of the frame picture and the places of the icon, the
// caption, the drag strip and the two window buttons. No widgets.
#pragma once

#include "core/window_geometry.h"

#include <array>

namespace qintar {

struct TwipRect {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool operator==(const TwipRect&) const = default;
};

// One piece: where it goes in the window and where it comes from in the frame picture.
struct SkinPiece {
    TwipRect Destination;
    TwipRect Source;
};

// The frame picture `Skin`: 690 x 3300 twips (46 x 220 pixels).
inline constexpr int kSkinWidthTw = 690, kSkinHeightTw = 3300;
// The title strip and the borders.
inline constexpr int kTitleHeightTw = 300, kBorderTw = 120;
// The window buttons' pictures: 240 x 240 twips.
inline constexpr int kFrameButtonTw = 240;

struct SkinFrameLayout {
    // Top-left, top, top-right, left, right, bottom-left, bottom, bottom-right.
    std::array<SkinPiece, 8> Pieces{};
    TwipRect ImgIcon, ImgClose, ImgMin, LbMove;
    int CaptionLeft = 0, CaptionTop = 0;  // `lcaption` keeps its size
};

// The frame for a window of width x height twips whose inner width is
// innerWidth, with window buttons of the given size.
SkinFrameLayout SkinFrameLayoutFor(int width, int height, int innerWidth, int buttonWidth = kFrameButtonTw,
                                   int buttonHeight = kFrameButtonTw);

}  // namespace qintar
