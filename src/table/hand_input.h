// The player's hands on the table: presses on the own card pictures and on the
// table's background, the decision and play buttons, and the deal's timer, each
// handed to the session's table actions.
#pragma once

#include "session/ports.h"
#include "table/main_form.h"

#include <QObject>

namespace qintar {

class HandInput final : public QObject {
    Q_OBJECT
public:
    HandInput(MainForm& form, TableActions& actions);
};

}  // namespace qintar
