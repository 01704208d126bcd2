/*
 * Maps the design's Chinese font names onto installed faces through Qt's font substitution, and
 * sets the application's default face.
 */
#include "desktop/design_fonts.h"

#include <QApplication>
#include <QFont>
#include <QStringList>

namespace qintar {

namespace {
// Fallbacks where the design's faces are missing.
const char* const kOldSongFamily = "AR PL UMing CN";
const char* const kOldSansFamily = "WenQuanYi Micro Hei";
}  // namespace

void InstallDesignFontNames() {
    static bool installed = false;
    if (installed) return;
    // Set before the work, so later calls do nothing.
    installed = true;
    const QString song = QString::fromLatin1(kSongFamily);
    const QString brush = QString::fromLatin1(kBrushFamily);
    const QString oldSong = QString::fromLatin1(kOldSongFamily);
    const QString oldSans = QString::fromLatin1(kOldSansFamily);
    // Each list is tried in order: the preferred face first, then the fallbacks.
    QFont::insertSubstitutions(QStringLiteral("宋体"), {song, oldSong, oldSans});
    QFont::insertSubstitutions(QStringLiteral("隶书"), {brush, song, oldSong});
    QFont::insertSubstitutions(QStringLiteral("华文新魏"), {brush, song, oldSans});
}

void InstallDesignFonts() {
    InstallDesignFontNames();
    static bool installed = false;
    // Without a QApplication, as in a run with no GUI, installed stays false, so a later call,
    // made once one exists, still sets the font.
    if (installed || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
    installed = true;
    QFont font = QApplication::font();
    // setFamilies gives one fallback chain for text without a font of its own.
    font.setFamilies(
        {QString::fromLatin1(kSongFamily), QString::fromLatin1(kOldSongFamily), QString::fromLatin1(kOldSansFamily)});
    QApplication::setFont(font);
}

}  // namespace qintar
