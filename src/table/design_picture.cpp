/*
 * Loads the named design picture from the resources, leaving it null on failure.
 */
#include "table/design_picture.h"

namespace qintar {

QPixmap DesignPicture(const QString& name) {
    QPixmap picture;
    picture.load(QStringLiteral(":/design/%1.png").arg(name));
    return picture;
}

} // namespace qintar
