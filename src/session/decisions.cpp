#include "session/handlers.h"

#include "session/session.h"

namespace qintar {

void Decisions::OnEmperor(const EmperorMessage& /*m*/) {}

void Decisions::OnGuard(const GuardMessage& /*m*/) {}

void Decisions::OnRebel(const RebelMessage& /*m*/) {}

void Decisions::OnKick(const KickMessage& /*m*/) {}

}  // namespace qintar
