// The table's resets, leaving it, the hand's results and the end of the process.
#include "session/connection_port.h"
#include "session/session.h"

#include "protocol/client_commands.h"
#include "session/bar_buttons.h"
#include "session/hand_result.h"
#include "session/resets.h"
#include "session/stay.h"

namespace qintar {

namespace {
constexpr float kLeaveWaitSeconds = 0.4f;
constexpr float kLeaveWaitAfterReconnectSeconds = 0.8f;
}  // namespace

void Session::ClearHands() { qintar::ClearHands(state_); }

void Session::ClearHandsAndQueues() { qintar::ClearHandsAndQueues(state_, link_); }

void Session::NewGameReset() { qintar::NewGameReset(context_); }

// The countdowns answer at zero and the deal's showing reports the deal shown:
// each would queue a command for the table it was started for.
void Session::StopTableClocks() {
    state_.Clocks.PlayClock = state_.Clocks.ReadyClock = state_.Clocks.DecisionClock = false;
    ports_.Hand.StopDealAnimation();
}

// Nothing started for this table may queue a command once it is left: the
// main loop, the keep-alive, the countdowns and the deal's showing stop together.
void Session::StopTableTimers() {
    loop_.StopLinkWatch();
    loop_.Stop();
    ports_.Timers.SetKeepAliveTimer(false);
    StopTableClocks();
}

void Session::FreshLogin() {
    StopTableClocks();
    // What the old table asked of the player goes with it: its clock and its
    // decision and play buttons are hidden, and no press plays into its turn.
    ports_.Table.HideCountdown();
    ports_.Table.HideDecisionButtons(0, kDecisionButtons - 1);
    ports_.Table.HidePlayButtons(0, 2);
    state_.Hand.PlayTurn = state_.Hand.AwaitingPlay = false;
    // A handler waiting in the old hand (an animation) or closing its result
    // does not go on after its wait: it would start a clock for that hand again.
    ++state_.Hand.HandSerial;
    ResetResults();
}

void Session::ResetStartButton() {
    state_.Table.AnNiuDone[BarReady] = false;
    ports_.Table.ShowBarPicture(BarReady, kStartPictureEntry);
    ports_.Table.HideCountdown();
}

void Session::LeaveTable() {
    // One leave at a time: a request to end during the wait finds the command already out.
    if (leaving_) return;
    const Command leave = BuildLeave(state_.Seats[0].SeatMask);
    ports_.Video.CloseAllSeatVideo();
    for (int k = 1; k < kViewSeats; ++k) state_.Seats[k].Account.clear();
    state_.Table.BackToHall = true;
    loop_.StopSteps();
    state_.Clocks.BlinkOn = false;
    StopTableTimers();
    if (ports_.Connection.Connected()) ports_.Connection.WriteNow(leave);
    // Also lets the leave command leave the socket before the reset closes it.
    // The lobby's orders wait: one handled now would be undone by the reset that follows.
    ports_.Lobby.HoldOrders(true);
    leaving_ = true;
    ports_.Wait.WaitSeconds(state_.Login.Reconnected ? kLeaveWaitAfterReconnectSeconds : kLeaveWaitSeconds);
    leaving_ = false;
    ports_.Lobby.HoldOrders(false);
}

void Session::ResetTable() {
    state_.Hand.GameInProgress = false;
    state_.Table.AnNiuDone[BarReady] = true;
    loop_.StopSteps();
    state_.Clocks.BlinkOn = false;
    StopTableTimers();
    ports_.Connection.CancelConnect();
    loop_.EndReplyWait();
    link_.HoldQueue(false);
    link_.ResetQueues();
    state_.Table.PlayersPresent = 0;
    state_.Table.GameCount = 0;
    state_.Hand.TimeoutCount = 0;
    state_.Table.HideAllUsed = false;
    state_.Table.StartPending = true;
    for (int v = 0; v < kViewSeats; ++v) {
        state_.Seats[v].Account.clear();
        state_.Seats[v].SeatMask = 0;
        ClearPlayerRecord(state_.Players[v]);
        state_.Table.SeatTotals[v] = 0;
    }
    ports_.Results.ClearResults();
    ClearShownTable(context_);
    ports_.Exits.UnloadExitWindows();
    if (handResult_ != nullptr) handResult_->TableLeft();
    ports_.Lobby.TableEnded();
}

void Session::ShowResult(const HandOverMessage& m) {
    if (handResult_ != nullptr) handResult_->ShowResult(m);
}

void Session::ResetResults() {
    if (handResult_ != nullptr) handResult_->ResetResults();
}

void Session::EndProcess() {
    loop_.Halt();
    ports_.Process.EndProcess();
}

void Session::EndProcessAfterNotice(const std::string& text, bool restoreHall) {
    loop_.Halt();
    ports_.Process.ShowNotice(text, [this, restoreHall] {
        if (restoreHall && !ports_.Lobby.RestoreHall()) return;  // no lobby: the process is already ending
        EndProcess();
    });
}

}  // namespace qintar
