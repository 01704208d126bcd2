#include "session/handlers.h"

#include "session/session.h"

namespace qintar {

void Aborts::OnGameAborted(const GameAbortedMessage& /*m*/) {}

void Aborts::OnTableClosed(const TableClosedMessage& /*m*/) {}

}  // namespace qintar
