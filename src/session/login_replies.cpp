#include "session/handlers.h"

#include "session/session.h"

namespace qintar {

void LoginReplies::OnLoginReply(const LoginReplyMessage& /*m*/) {}

void LoginReplies::OnReconnectReply(const ReconnectReplyMessage& /*m*/) {}

}  // namespace qintar
