// The link with the lobby window: finding it by title, restoring, minimising
// and notifying it, and `TableWndProc`, which answers the lobby's queries and
// obeys its orders sent to the table window.
#pragma once

#include "core/game_state.h"
#include "link/hall_messages.h"
#include "link/startup/link_settings.h"
#include "link/startup/start_connection.h"

#include <QObject>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

namespace qintar {

inline constexpr const char* kNoHallToRestoreText = "maxhall";
inline constexpr const char* kNoHallToMinimiseText = "minhall";

// Finding other windows by title and messaging them. The three calls that
// send are false only when there is no such window (its endpoint missing or
// dead). A window busy elsewhere gets what it is sent when it reads again: the
// messages in order, but of the answers to queries and of the restores and
// minimises only the latest.
class WindowPort {
public:
    virtual ~WindowPort() = default;
    virtual bool FindWindow(const std::string& title) = 0;
    // Asks the window to restore or minimise itself.
    virtual bool SendSysCommand(const std::string& title, std::uint32_t command) = 0;
    // Posts a message: a notice, or the answer to an order.
    virtual bool PostMessage(const std::string& title, std::uint32_t msg, std::uint32_t wParam,
                             std::uint32_t lParam) = 0;
    // Posts the answer to a query (wParam and lParam 0).
    virtual bool PostAnswer(const std::string& title, std::uint32_t msg) = 0;
};

// What the lobby's orders need of the rest of the program.
class LobbyHost : public ConnectionHost {
public:
    virtual ~LobbyHost() = default;
    // A message box with no title, then the process ends (the real program does not return).
    virtual void ShowMessage(const std::string& text) = 0;
    virtual void EndProcess() = 0;
    // The game socket is connected (state 7).
    virtual bool SocketConnected() = 0;
    virtual void LeaveTable() = 0;
    virtual void ResetTable() = 0;
    // The start button waits again (its `AnNiuDone` mark cleared) and shows
    // "ready"; the clock picture and its digits are hidden.
    virtual void ResetStartButton() = 0;
    // Any other message goes on to the window's own handling.
    virtual std::uint32_t DefaultWindowProc(std::uint32_t msg, std::uint32_t wParam, std::uint32_t lParam) = 0;
};

class LobbyLink {
public:
    // Writes the link's part of the game state (`state`); reads whether a game
    // is on and the login from the whole (`game`).
    LobbyLink(WindowPort& windows, LobbyHost& host, LinkState& state, const GameState& game,
              const LinkSettings& settings)
        : windows_(windows), host_(host), state_(state), game_(game), settings_(settings) {}

    const std::string& HallTitle() const { return settings_.HallTitle; }

    // Restores the lobby window. With none (no endpoint, or a dead one):
    // "maxhall", the process ends, false. A lobby that is there but does not
    // read is restored when it reads again.
    bool RestoreHall();
    // Minimises the lobby window. With none: "minhall", the process ends, false.
    bool MinimizeHall();
    // Posts the message to the lobby window; nothing happens when there is none.
    void PostToHall(std::uint32_t msg);

    // The table window's handling of one message. Messages never nest: one that
    // arrives while another is being handled (a leave's wait lets events run) or
    // while orders are held waits, and the waiting ones run afterwards in order,
    // each from the event loop. A query that finds kMaxWaitingOrders waiting is
    // dropped; an order (connect, leave) never is, but one that repeats the
    // order waiting last is not queued twice: it would only do the same again.
    // A leave order so joined is still answered: the leave runs once and each
    // of the orders gets its 1024.
    std::uint32_t TableWndProc(std::uint32_t msg, std::uint32_t wParam, std::uint32_t lParam);

    // Orders wait while held (calls nest: each hold needs its release).
    void HoldOrders(bool held);
    // How a waiting message is run later; the default posts it to the event loop.
    void SetDeferral(std::function<void(std::function<void()>)> defer) { defer_ = std::move(defer); }
    std::size_t WaitingOrders() const { return waiting_.size(); }

    static constexpr std::size_t kMaxWaitingOrders = 16;

    // The order to connect again opens a quiet period: within kConnectQuietSeconds
    // of it, and while the connection or login it started is under way (for at
    // most kConnectBusySeconds), a further order is not obeyed at once but kept,
    // the latest one only, and obeyed when the period ends. A leave order or the
    // table's end closes the period at once. A flood makes one connection a period.
    // Whatever ends the period, connections made for orders are at least
    // kConnectGapSeconds apart: a server that drops each login cannot make them race.
    static constexpr double kConnectQuietSeconds = 5.0;
    static constexpr double kConnectBusySeconds = 30.0;
    static constexpr double kConnectGapSeconds = 1.0;
    // The clock of those periods, in seconds; tests set their own.
    void SetClock(std::function<double()> now) { now_ = std::move(now); }
    // How the end of a quiet period is looked for again: `check` runs a moment
    // later; the default is a timer of kQuietCheckMilliseconds.
    void SetQuietCheck(std::function<void(std::function<void()> check)> later) { checkLater_ = std::move(later); }
    static constexpr int kQuietCheckMilliseconds = 100;
    // The table has ended (it was left, closed or lost): the quiet period ends.
    void TableEnded();

    // The process ends on a request to end, its own leave done: the messages
    // that wait (held during that leave's wait) and the one whose handling the
    // end came inside are answered now, as their handling answers them once the
    // table is left, and nothing is obeyed or handled any more (no connection
    // made, the table not left again).
    void AnswerAtEnd();

private:
    struct Waiting {
        std::uint32_t Msg, WParam, LParam;
        std::size_t Times = 1;  // the same order given this many times
    };
    // Handles the message now, or queues it when another is being handled or orders are held.
    std::uint32_t Run(const Waiting& message);
    std::uint32_t Handle(const Waiting& message);
    // Answers a query of the lobby.
    void AnswerHall(std::uint32_t msg);
    // Answers a message as its handling would, without acting on it.
    void AnswerOnly(const Waiting& message);
    static bool IsOrder(std::uint32_t msg);
    // Queues a message that must wait.
    void Wait(const Waiting& message);
    void ScheduleWaiting();
    void LeaveForLobby();
    void ConnectAgain();
    void Connect();
    double Now() const;
    // An order now would be kept: the quiet period is open, or the last
    // connection made for an order is too recent.
    bool InQuietPeriod() const;
    bool TooSoonAfterConnect() const;
    void EndQuietPeriod();
    bool ConnectionStands();
    void CheckQuietPeriod();

    WindowPort& windows_;
    LobbyHost& host_;
    LinkState& state_;
    const GameState& game_;
    const LinkSettings& settings_;
    bool handling_ = false;
    Waiting current_{};  // the message being handled, while handling_
    bool ended_ = false;
    int held_ = 0;
    bool scheduled_ = false;
    std::deque<Waiting> waiting_;
    std::function<void(std::function<void()>)> defer_;
    std::function<double()> now_;
    std::function<void(std::function<void()>)> checkLater_;
    double lastConnectOrder_ = 0;
    bool connectMade_ = false;     // an order has made a connection (at lastConnectOrder_)
    bool connectOrdered_ = false;  // a quiet period is open
    bool connectKept_ = false;     // an order waits for its end
    bool checking_ = false;
    QObject context_;  // lets a posted run die with the link
};

}  // namespace qintar
