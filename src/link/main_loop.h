// The main loop `TimerBong`: one tick every 50 ms runs, in a fixed order,
// the send step, the cut step (with the silence watchdog), the login write,
// the blink of the chat-history button, the decision, play and ready
// countdowns, and the link watch. The link switches its steps on through the
// link's part of the game state, the session its clocks through its own part. The loop keeps the schedule; what a step
// does above the link (handling a command, a countdown's answer, leaving after a lost link) is the session's, reached
// through LinkClient.
//
// The tick is a plain method so tests drive it by hand; TimerBong below
// drives it from a single-shot QTimer re-armed at the end of each tick.
#pragma once

#include "core/game_state.h"
#include "link/hall_messages.h"
#include "link/link_client.h"
#include "platform/clock.h"
#include "platform/game_socket.h"
#include "protocol/command.h"

#include <QTimer>

#include <functional>

namespace qintar {

class CommandLink;

class MainLoop {
public:
    static constexpr int kTickMilliseconds = 50;
    // Tick counts between two runs of a step while its flag is on.
    static constexpr int kSendEvery = 1;
    static constexpr int kRecvEvery = 2;
    static constexpr int kLoginEvery = 4;
    static constexpr int kBlinkEvery = 8;
    static constexpr int kWatchEvery = 2;
    static constexpr int kClockEvery = 20;
    // Receive steps without a command during a game before the link counts as dead.
    static constexpr int kSilenceLimit = 5000;
    // A connect that has not completed by then is given up.
    static constexpr double kConnectTimeLimit = 15.0;

    // Writes the link's part of the game state (`state`); reads the session's
    // clocks, login and hand from the whole (`game`).
    MainLoop(LinkState& state, const GameState& game, CommandLink& link, GameSocket& socket, Clock& clock,
             LinkClient& client);
    MainLoop(const MainLoop&) = delete;
    MainLoop& operator=(const MainLoop&) = delete;

    // `TimerBong` on and off. Stop during a tick keeps that tick from re-arming.
    // A start abandons a login write held for the connection: a new connect
    // begins its login step, its lobby notice and its time limit afresh.
    void Start();
    void Stop();
    bool Running() const { return running_; }
    // The process is ending: no tick runs any more.
    void Halt();

    // One tick. Never runs inside itself: a tick that fires while another
    // is under way (from a wait inside a handler) does nothing.
    void Tick();

    // Called whenever the timer must fire once more in 50 ms.
    void SetTimerArm(std::function<void()> arm) { arm_ = std::move(arm); }

    // The login command written after each connect. Start-up builds it;
    // a reconnect turns it into the reconnect command.
    Command& LoginPacket() { return loginPacket_; }

    // The command being handled.
    const Command& RecvPacket() const { return recvPacket_; }

    // True while the login write waits for the socket to connect; the tick
    // is then held at that step, as if it were still waiting inside it.
    bool AwaitingConnection() const { return awaitingConnect_; }

    // The time of the loop's clock, in seconds.
    double NowSeconds() const { return clock_.NowSeconds(); }

    // The session's calls on the link's part of the game state, which it reads
    // but never writes.
    // The link watch stops (`LinkWatch` off, its ticks from 0).
    void StopLinkWatch();
    // The send, receive and login steps stop (the table is left).
    void StopSteps();
    // The game stream goes to the receive ring (`LinkOpen`) for a new connection;
    // a SOCKS5 connection takes it over for its negotiation.
    void OpenLink();
    // On, the login step writes the login once the socket connects, its ticks from
    // 0; off, none is written here (a SOCKS5 connection's client writes it).
    void SetLoginStep(bool on);
    // The task's count of ticks starts again (the chat button's blink starts or stops).
    void RestartTaskTicks(TaskTick task) { state_.TaskTicks[task] = 0; }
    // The decision clock's count of ticks starts again (a new hand).
    void RestartClockTicks() { state_.ClockTicks = 0; }
    // No reply to a login or reconnect is awaited any more (`ReconnectPending` off):
    // it has come, or the table is reset.
    void EndReplyWait() { state_.ReconnectPending = false; }

    double PlayStepTime = 0;
    double ReadyStepTime = 0;
    // The ready countdown starts now: its first step comes a full second later.
    void RestartReadyCountdown() { ReadyStepTime = clock_.NowSeconds(); }

private:
    bool RunSteps(int fromStep);
    void SendStepOfTick();
    bool ReceiveStep();
    bool LoginStep();
    bool FinishLogin();
    bool SecondPassed(double& stepTime);
    bool LinkWatchStep();

    LinkState& state_;
    const GameState& game_;
    CommandLink& link_;
    GameSocket& socket_;
    Clock& clock_;
    LinkClient& client_;
    std::function<void()> arm_;
    Command loginPacket_{};
    Command recvPacket_{};
    bool running_ = false;
    bool inTick_ = false;
    bool ended_ = false;
    bool awaitingConnect_ = false;
    double connectWaitStart_ = 0;
};

// Drives a MainLoop from a single-shot 50 ms QTimer.
class TimerBong {
public:
    explicit TimerBong(MainLoop& loop);
    // Tests and demos shorten the tick; 1.0 is the real time.
    void SetTimeScale(double scale);

private:
    QTimer timer_;
};

}  // namespace qintar
