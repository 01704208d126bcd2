#include "session/handlers.h"

#include "session/chat_port.h"
#include "session/session.h"

namespace qintar {

void ChatRelay::OnChatLine(const ChatLineMessage& m) {
    if (ChatPort* chat = session_.GetPorts().Chat) chat->ShowChat(m);
}

}  // namespace qintar
