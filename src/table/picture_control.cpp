/*
 * Loads a resource picture by id and sets it as a label's pixmap.
 */
#include "table/picture_control.h"

#include "services/picture_resources.h"

#include <QLabel>
#include <QPixmap>

namespace qintar {

bool ShowResPicture(QLabel* control, int resId) {
    if (control == nullptr) return false;
    const QImage image = ResourceImage(resId);
    if (image.isNull()) return false;
    control->setPixmap(QPixmap::fromImage(image));
    return true;
}

}  // namespace qintar
