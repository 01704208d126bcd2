/*
 * Passes each received chat line to ShowChatLine with the session's state, loop and chat.
 */
#include "session/chat_session.h"
#include "session/handlers.h"

namespace qintar {

void ChatRelay::OnChatLine(const ChatLineMessage& m) { ShowChatLine(ctx_.State, ctx_.Loop, ctx_.Ports.Chat, m); }

}  // namespace qintar
