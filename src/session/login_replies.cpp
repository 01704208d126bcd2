#include "session/handlers.h"

#include "session/session.h"

namespace qintar {

void LoginReplies::OnLoginReply(const LoginReplyMessage& m) {
    // Until the login replies are handled in full: an accepted login lets the
    // countdowns run.
    if (m.Result == 1) session_.State().LoggedIn = true;
}

void LoginReplies::OnReconnectReply(const ReconnectReplyMessage& /*m*/) {}

}  // namespace qintar
