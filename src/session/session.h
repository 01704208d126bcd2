// The session at the table: every received command handled by theme, the
// countdowns with their automatic answers, the own play and hints, the chat
// lines the player sends, and the table's resets and leaving. It works on the
// shared state and the link and reaches everything else through its ports.
#pragma once

#include "core/game_state.h"
#include "link/command_link.h"
#include "link/link_client.h"
#include "link/main_loop.h"
#include "session/chat_session.h"
#include "session/handler_context.h"
#include "session/ports.h"
#include "session/process_command.h"

#include <ctime>
#include <functional>
#include <memory>

namespace qintar {

class HandResult;

class Session final : public LinkClient, public TableActions, public SessionControl {
public:
    // Writes the session's part of the game state (`state`) and reads the whole
    // (`game`); the link's part changes through the loop's and the link's calls.
    // The loop may still be under construction: it is used only once commands flow.
    Session(SessionState& state, const GameState& game, CommandLink& link, MainLoop& loop, Ports ports);
    ~Session() override;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    CommandLink& Link() { return link_; }
    MainLoop& Loop() { return loop_; }
    const Ports& GetPorts() const { return ports_; }
    // What the handlers by theme and the button bar work with.
    const HandlerContext& Context() const { return context_; }
    // What the chat windows report to.
    ChatInput& Chat() { return chat_; }

    // LinkClient.
    void ProcessCommand(Command& cmd) override;
    bool Busy() const override;
    void PostToHall(std::uint32_t msg) override;
    bool SilenceTimedOut() override;
    bool LinkDown() override;
    void BlinkStep() override;
    void DecisionStep() override;
    void PlayStep() override;
    void ReadyStep() override;

    // TableActions.
    void HideAll() override;
    void HideAllFromChatBox() override;
    void TableRestored() override;
    void ToggleExitDialog(bool topmost) override;
    void PressOwnCard(int picture, bool right) override;
    void PressTable(int button) override;
    void ClickDecision(int button) override;
    void ClickPlayButton(int button) override;
    void DealAnimationStep() override;

    // The own hand.
    // Raises the suggested lead among the own cards.
    void HintLead();
    // Plays the raised cards: checks them, queues `CmdMyPlay` and draws the play;
    // a refused play shows the notice.
    void PlayRaisedCards();
    // Every raised own card back down.
    void LowerRaisedCards();

    // Resets. No seat holds a card afterwards (`ClearHands`); the rings are
    // emptied as well (`ClearHandsAndQueues`).
    void ClearHands();
    void ClearHandsAndQueues();
    // The state of a new hand, then the table's pictures of the last hand taken away.
    void NewGameReset();

    // Leaving. `LeaveTable` closes the other seats' video and, while connected,
    // writes `CmdLeave` and waits a moment for it to leave; the lobby's orders
    // wait meanwhile. `ResetTable` clears everything of the stay at the table.
    void LeaveTable() override;
    void ResetTable() override;
    // A fresh login (a connect that is not the reconnect series) has begun:
    // whatever the old table was counting stops, its decision, play and ready
    // clocks, the deal's showing and the handlers waiting in its hand, so
    // nothing of it is sent on the new connection.
    void FreshLogin();

    // The lobby's connect order: the start button waits again (`AnNiuDone`
    // cleared) and shows 开始; the clock picture and its digits are hidden.
    void ResetStartButton();

    // Ends the process: no tick runs any more.
    void EndProcess() override;
    // A notice for the player that does not wait, then the end of the process
    // once it is closed, the lobby restored first when asked. The main loop
    // stops at once, so no command or countdown runs while the notice shows.
    void EndProcessAfterNotice(const std::string& text, bool restoreHall) override;

    // The end of a hand. The hand-over handler hands every record to
    // ShowResult(); the deal calls ResetResults() so two hands never mix in
    // one sheet (ResetTable does too). Not owned; null until the program wires it.
    void SetHandResult(HandResult* result) { handResult_ = result; }
    void ShowResult(const HandOverMessage& m) override;
    void ResetResults() override;

    // After a game ended for lack of coins: the main loop's watch stops, the
    // other seats are emptied, the link is closed, the rings and counts go back
    // to 0, and the notice with its text shows again.
    void EndTableSession(const std::string& notice) override;

    // The keep-alive timer's tick: `CmdKeepAlive` queued, the refused-play notice hidden.
    void KeepAliveTick();

    // The reconnect window's events: its load, its one-shot countdown timer and
    // its 3-second attempt timer.
    void ReconnectWindowLoaded();
    void ReconnectTimerTick();
    void ReconnectCountTick();
    // One reconnect attempt: the login command becomes the reconnect command
    // with the echo tag, and the link opens again. An attempt whose reply has
    // not arrived within the connect's time limit has failed like one that
    // cannot connect; a reply that has arrived answers it even while the
    // commands received before it wait to be handled.
    void Reconnect();

    // The player confirmed leaving in `frmExit`.
    void ExitConfirmed();
    // Either button of `frmOtherExit`.
    void OtherExitChosen();
    // The program is asked to end (a termination signal): the table is left as
    // the exit does, the table window unloaded and the process ended.
    void EndOnRequest();

    // The table window was minimised (closes the floating windows) or is being
    // closed from outside (the orderly end of the process).
    void TableMinimised();
    void TableUnloaded();

    // The time of day and the random numbers of the handlers; tests set their own.
    std::tm LocalTime() const override;
    double Random() override;
    void SetLocalTime(std::function<std::tm()> now) { localTime_ = std::move(now); }
    void SetRandom(std::function<double()> random) { random_ = std::move(random); }

private:
    // The exit's leaving: the leave command while connected, then the table reset.
    void LeaveAndReset();
    // Leaving and resetting the table: every step and timer that would queue a command for it stops.
    void StopTableTimers();
    // The clocks that answer by themselves and the deal's showing stop.
    void StopTableClocks();
    // The reconnect series ends: its timers off and its window closed.
    void EndReconnectSeries();
    void GiveUpReconnecting();

    // Back to the lobby after the link was lost outside a game or fell silent.
    void BackToLobby();
    // The link was lost in a game: keep-alive on, the reconnect window loaded.
    void StartKeepAlive();
    void ShowCountdown();
    void HideAllFrom(HideAllKey key);

    SessionState& state_;
    const GameState& game_;
    CommandLink& link_;
    MainLoop& loop_;
    Ports ports_;
    HandlerContext context_{state_, game_, link_, loop_, ports_, *this};
    // The loop's clock, read only when asked: the loop is built after the session.
    class LoopClock final : public Clock {
    public:
        explicit LoopClock(const MainLoop& loop) : loop_(loop) {}
        double NowSeconds() const override { return loop_.NowSeconds(); }

    private:
        const MainLoop& loop_;
    };
    LoopClock clock_{loop_};
    ChatSession chat_{state_, link_, ports_.Chat, clock_};
    std::unique_ptr<MessageHandlers> handlers_;
    HandResult* handResult_ = nullptr;
    CommandDispatcher dispatcher_;
    std::function<std::tm()> localTime_;
    std::function<double()> random_;
    bool ending_ = false;
    bool leaving_ = false;       // the leave command is out and its wait runs
    double attemptStarted_ = 0;  // on the loop's clock: the reconnect series' latest attempt, or its start
};

}  // namespace qintar
