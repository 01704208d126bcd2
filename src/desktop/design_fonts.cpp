#include "desktop/design_fonts.h"

#include <QApplication>
#include <QFont>
#include <QStringList>

namespace qintar {

void InstallDesignFonts() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    const QString song = QString::fromLatin1(kSongFamily);
    const QString brush = QString::fromLatin1(kBrushFamily);
    const QString oldSong = QStringLiteral("AR PL UMing CN");
    const QString oldSans = QStringLiteral("WenQuanYi Micro Hei");
    QFont::insertSubstitutions(QStringLiteral("宋体"), {song, oldSong, oldSans});
    QFont::insertSubstitutions(QStringLiteral("隶书"), {brush, song, oldSong});
    QFont::insertSubstitutions(QStringLiteral("华文新魏"), {brush, song, oldSans});
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        QFont font = QApplication::font();
        font.setFamilies({song, oldSong, oldSans});
        QApplication::setFont(font);
    }
}

}  // namespace qintar
