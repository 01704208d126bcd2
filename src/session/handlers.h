// The command handlers by theme. Each theme gets the session (its state, link
// and ports) and the typed messages of its commands.
#pragma once

#include "protocol/server_messages.h"

#include <string>

namespace qintar {

class Session;

// The login and reconnect replies.
class LoginReplies {
public:
    explicit LoginReplies(Session& session) : session_(session) {}
    void OnLoginReply(const LoginReplyMessage& m);
    void OnReconnectReply(const ReconnectReplyMessage& m);

private:
    [[maybe_unused]] Session& session_;
};

// Players coming, getting ready and going.
class Seating {
public:
    explicit Seating(Session& session) : session_(session) {}
    void OnPlayerJoined(const PlayerJoinedMessage& m);
    void OnPlayerLeft(const PlayerLeftMessage& m);
    void OnPlayerReady(const PlayerReadyMessage& m);

private:
    void UpdateSeat(int view, const PlayerJoinedMessage& m);
    void ShowSeatedPlayer(int view);

    Session& session_;
};

// The four decision phases.
class Decisions {
public:
    explicit Decisions(Session& session) : session_(session) {}
    void OnEmperor(const EmperorMessage& m);
    void OnGuard(const GuardMessage& m);
    void OnRebel(const RebelMessage& m);
    void OnKick(const KickMessage& m);

private:
    Session& session_;
};

// The deal, the plays and the hand-over.
class HandPlay {
public:
    explicit HandPlay(Session& session) : session_(session) {}
    void OnDeal(const DealMessage& m);
    void OnPlay(const PlayMessage& m);
    void OnHandOver(const HandOverMessage& m);

private:
    Session& session_;
};

// The game or the table ending early.
class Aborts {
public:
    explicit Aborts(Session& session) : session_(session) {}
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

    Session& session_;
};

// Chat lines from the table.
class ChatRelay {
public:
    explicit ChatRelay(Session& session) : session_(session) {}
    void OnChatLine(const ChatLineMessage& m);

private:
    [[maybe_unused]] Session& session_;
};

}  // namespace qintar
