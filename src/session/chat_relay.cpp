#include "session/handlers.h"
#include "session/session.h"

namespace qintar {

void ChatRelay::OnChatLine(const ChatLineMessage& m) { session_.GetPorts().Chat.ShowChat(m); }

}  // namespace qintar
