#include "session/handlers.h"

#include "session/session.h"

namespace qintar {

void LoginReplies::OnLoginReply(const LoginReplyMessage& m) {
    // Until the login replies are handled in full: an accepted login lets the
    // countdowns run.
    if (m.Result == 1) session_.State().LoggedIn = true;
    // The advertisement of this table: shown once its page has loaded.
    session_.State().AdvertUrl = m.AdvertUrl;
    if (!m.AdvertUrl.empty()) session_.GetPorts().Advert.ShowAdvert(m.AdvertUrl);
}

void LoginReplies::OnReconnectReply(const ReconnectReplyMessage& /*m*/) {}

}  // namespace qintar
