// What a command handler works with: the session's part of the game state to
// write and the whole to read, the link, the ports (waiting among them) and
// the few calls that only the session itself makes.
// Handlers never hold the session.
#pragma once

#include "core/game_state.h"
#include "protocol/server_messages.h"
#include "session/ports.h"

#include <ctime>
#include <string>

namespace qintar {

class CommandLink;
class MainLoop;

// The session's own calls a handler may make: leaving and ending, the hand's
// results, the time of day and chance.
class SessionControl {
public:
    virtual ~SessionControl() = default;
    // `CmdLeave` written while connected, the other seats' video closed, a
    // short wait for it to leave.
    virtual void LeaveTable() = 0;
    // Everything of the stay at the table cleared.
    virtual void ResetTable() = 0;
    // Ends the process: no tick runs any more.
    virtual void EndProcess() = 0;
    // A notice that does not wait, then the end of the process once it is closed.
    virtual void EndProcessAfterNotice(const std::string& text, bool restoreHall) = 0;
    // After a game ended for lack of coins: the other seats emptied, the link closed.
    virtual void EndTableSession(const std::string& notice) = 0;
    // One seat's record of the hand that is over.
    virtual void ShowResult(const HandOverMessage& m) = 0;
    // The records of the last hand dropped.
    virtual void ResetResults() = 0;
    virtual std::tm LocalTime() const = 0;
    // A number in [0, 1).
    virtual double Random() = 0;
};

// Handed to every handler at wiring; it only refers, it owns nothing.
struct HandlerContext {
    SessionState& State;    // the session's part: the handlers write it
    const GameState& Game;  // the whole, read: the link's, the view's and the video's parts
    CommandLink& Link;
    MainLoop& Loop;  // its calls on the link's part
    const qintar::Ports& Ports;
    SessionControl& Control;
};

}  // namespace qintar
