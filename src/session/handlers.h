// The command handlers by theme. Each theme gets the handler context (the
// state, the link, the ports and the session's own calls) and the typed
// messages of its commands.
#pragma once

#include "protocol/server_messages.h"
#include "session/handler_context.h"

#include <string>

namespace qintar {

// The login and reconnect replies.
class LoginReplies {
public:
    explicit LoginReplies(const HandlerContext& context) : ctx_(context) {}
    void OnLoginReply(const LoginReplyMessage& m);
    void OnReconnectReply(const ReconnectReplyMessage& m);

private:
    HandlerContext ctx_;
};

// Players coming, getting ready and going.
class Seating {
public:
    explicit Seating(const HandlerContext& context) : ctx_(context) {}
    void OnPlayerJoined(const PlayerJoinedMessage& m);
    void OnPlayerLeft(const PlayerLeftMessage& m);
    void OnPlayerReady(const PlayerReadyMessage& m);

private:
    void UpdateSeat(int view, const PlayerJoinedMessage& m);
    void ShowSeatedPlayer(int view);

    HandlerContext ctx_;
};

// The four decision phases.
class Decisions {
public:
    explicit Decisions(const HandlerContext& context) : ctx_(context) {}
    void OnEmperor(const EmperorMessage& m);
    void OnGuard(const GuardMessage& m);
    void OnRebel(const RebelMessage& m);
    void OnKick(const KickMessage& m);

private:
    HandlerContext ctx_;
};

// The deal, the plays and the hand-over.
class HandPlay {
public:
    explicit HandPlay(const HandlerContext& context) : ctx_(context) {}
    void OnDeal(const DealMessage& m);
    void OnPlay(const PlayMessage& m);
    void OnHandOver(const HandOverMessage& m);

private:
    HandlerContext ctx_;
};

// The game or the table ending early.
class Aborts {
public:
    explicit Aborts(const HandlerContext& context) : ctx_(context) {}
    void OnGameAborted(const GameAbortedMessage& m);
    void OnTableClosed(const TableClosedMessage& m);

private:
    void PlayerLeftTheGame(const GameAbortedMessage& m);
    void OutOfCoins(const GameAbortedMessage& m);
    // The seat's mark, portrait, labels, account and record emptied; the status
    // line 0 gets the text when there is one.
    void ClearSeat(int view, const std::string& statusText);
    // A spectator's client ends with a message after every departure.
    void SpectatorEnds();

    HandlerContext ctx_;
};

// Chat lines from the table.
class ChatRelay {
public:
    explicit ChatRelay(const HandlerContext& context) : ctx_(context) {}
    void OnChatLine(const ChatLineMessage& m);

private:
    HandlerContext ctx_;
};

}  // namespace qintar
