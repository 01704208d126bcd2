#include "session/handlers.h"

#include "session/result_port.h"
#include "session/session.h"

namespace qintar {

void HandPlay::OnDeal(const DealMessage& /*m*/) { session_.ResetResults(); }

void HandPlay::OnPlay(const PlayMessage& /*m*/) {}

void HandPlay::OnHandOver(const HandOverMessage& m) {
    if (ResultPort* results = session_.Results()) results->ShowResult(m);
}

}  // namespace qintar
