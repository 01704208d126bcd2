/*
 * Lays out the frame in twips for a window w by h. Eight pieces map the skin picture onto the
 * window: the four corners are copied at their own size, while the edges stretch a border-wide
 * slice of the picture. The buttons sit 25 twips from the top on the right. The drag strip runs
 * from 290 twips to the minimise button.
 */
#include "table/skin_frame_layout.h"

namespace qintar {

SkinFrameLayout SkinFrameLayoutFor(int w, int h, int innerWidth, int buttonWidth, int buttonHeight) {
    constexpr int T = kTitleHeightTw, B = kBorderTw;
    constexpr int rightColumn = kSkinWidthTw - B;  // 570
    constexpr int bottomRow = kSkinHeightTw - B;   // 3180
    constexpr int sideHeight = bottomRow - T;      // 2880
    SkinFrameLayout f;
    f.Pieces = {{
        {{0, 0, B, T}, {0, 0, B, T}},
        {{B, 0, w - 2 * B, T}, {B, 0, B, T}},
        {{w - B, 0, B, T}, {rightColumn, 0, B, T}},
        {{0, T, B, h - T - B}, {0, T, B, sideHeight}},
        {{w - B, T, B, h - T - B}, {rightColumn, T, B, sideHeight}},
        {{0, h - B, B, B}, {0, bottomRow, B, B}},
        {{B, h - B, w - 2 * B, B}, {B, bottomRow, B, B}},
        {{w - B, h - B, B, B}, {rightColumn, bottomRow, B, B}},
    }};
    f.ImgIcon = {50, 50, 240, 240};
    // For example an inner width of 12000 and 300-twip buttons put close at 11630 and minimise at
    // 11300.
    f.ImgClose = {innerWidth - buttonWidth - 70, 25, buttonWidth, buttonHeight};
    f.ImgMin = {f.ImgClose.Left - buttonWidth - 30, 25, buttonWidth, buttonHeight};
    // In that case the strip is 11010 wide, and 25 twips taller than the buttons at top and
    // bottom.
    f.LbMove = {290, 0, f.ImgMin.Left - 290, f.ImgClose.Height + 50};
    f.CaptionLeft = 300;
    f.CaptionTop = 25;
    return f;
}

}  // namespace qintar
