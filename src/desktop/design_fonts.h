// The fonts that stand for the design's font names. The design names Chinese
// system fonts (宋体, 隶书, 华文新魏); here each resolves to a font of the
// distribution's font packages (scripts/install-deps.sh). A text without a
// font of its own takes the 宋体 face, the default of the system the design
// was drawn for, so a seated table opens no second CJK face.
#pragma once

namespace qintar {

// The Song-style face with proper Latin letters that stands for 宋体.
inline constexpr const char* kSongFamily = "Noto Serif CJK SC";
// The brush face that stands for 隶书 and 华文新魏.
inline constexpr const char* kBrushFamily = "AR PL UKai CN";
// A Song-style (Ming) face that draws Latin letters, digits and signs at half
// the width of a Chinese character, as 宋体 does: for text counted in columns
// (the chat history's rows), where a letter takes one column and a Chinese
// character two.
inline constexpr const char* kHalfWidthSongFamily = "AR PL UMing CN";

// Makes the design's font names resolve to the faces above, each with a
// fallback for a system without them. Safe to call more than once.
void InstallDesignFontNames();

// The font names, and the application's face: 宋体. Safe to call more than once.
// The first text laid out in that face opens it (some milliseconds for a CJK
// face), so the program gives it when the table window is laid out and before
// any message box, not while the windows are built.
void InstallDesignFonts();

}  // namespace qintar
