#include "session/handlers.h"

#include "session/session.h"

namespace qintar {

void Seating::OnPlayerJoined(const PlayerJoinedMessage& /*m*/) {}

void Seating::OnPlayerLeft(const PlayerLeftMessage& /*m*/) {}

void Seating::OnPlayerReady(const PlayerReadyMessage& /*m*/) {}

}  // namespace qintar
