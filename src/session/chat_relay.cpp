#include "session/handlers.h"

namespace qintar {

void ChatRelay::OnChatLine(const ChatLineMessage& m) { ctx_.Ports.Chat.ShowChat(m); }

}  // namespace qintar
