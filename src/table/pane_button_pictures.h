// The pictures of the pane buttons ImCmd(0..19): the own bar's album, zoom,
// photo and music box, and each seat's block, zoom, photo and add friend,
// normal and under the mouse. Resource ids; 0 for an index that names no button.
#pragma once

#include "table/table_layout.h"

namespace qintar {

inline constexpr int PaneButtonPicture(int index) {
    if (index < 0 || index >= kPaneButtons) return 0;
    if (index == 0) return 863;
    if (index < 4) return 850 + index;  // zoom, photo, music box: entries 1..3
    constexpr int seat[4] = {850, 851, 852, 858};
    return seat[index % 4];
}

inline constexpr int PaneButtonHoverPicture(int index) {
    if (index < 0 || index >= kPaneButtons) return 0;
    if (index == 0) return 864;
    if (index < 4) return 854 + index;
    constexpr int seat[4] = {854, 855, 856, 859};
    return seat[index % 4];
}

}  // namespace qintar
