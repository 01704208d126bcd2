// The one call that puts a resource picture into a control.
#pragma once

class QLabel;

namespace qintar {

// Shows picture `resId` in `control`; a missing or unreadable picture leaves
// the control as it was and gives false.
bool ShowResPicture(QLabel* control, int resId);

}  // namespace qintar
