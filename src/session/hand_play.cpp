#include "session/handlers.h"

#include "session/session.h"

namespace qintar {

void HandPlay::OnDeal(const DealMessage& /*m*/) {}

void HandPlay::OnPlay(const PlayMessage& /*m*/) {}

void HandPlay::OnHandOver(const HandOverMessage& /*m*/) {}

}  // namespace qintar
