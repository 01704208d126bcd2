// The camera's test pattern: moving colour bars, the account's name, the
// frame's number, and a block in the account's own colour at the lower left
// (so a test can tell whose picture a pane shows, also after compression).
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

namespace qintar {

inline constexpr int kCameraWidth = 160;
inline constexpr int kCameraHeight = 120;

QImage TestPatternImage(const QString& account, int frameNumber, QSize size = {kCameraWidth, kCameraHeight});

// The account's colour and where the pattern puts it, for a picture of that size.
QColor AccountColour(const QString& account);
QRect AccountMarkRect(QSize size = {kCameraWidth, kCameraHeight});

}  // namespace qintar
