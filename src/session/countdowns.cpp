// The countdowns the main loop ticks: the chat button's blink, the decision,
// the play turn and the ready countdown, each with its automatic answer.
#include "session/session.h"

#include "protocol/client_commands.h"
#include "session/bar_buttons.h"

namespace qintar {

namespace {
constexpr const char* kWarningSound = "../common/music/tishi.wav";
}  // namespace

// The second argument flags the last seconds: a countdown of 5 or less is drawn as urgent, 6 is
// not.
void Session::ShowCountdown() { ports_.Table.ShowCountdown(state_.Hand.Countdown, state_.Hand.Countdown <= 5); }

void Session::BlinkStep() {
    // Once the count is spent, the plain chat picture comes back and the blink task's ticks
    // restart.
    if (state_.Clocks.BlinkCount <= 0) {
        ports_.Table.ShowBarPicture(BarChat, kChatPictureEntry);
        state_.Clocks.BlinkOn = false;
        loop_.RestartTaskTicks(TickBlink);
    } else {
        // Odd counts show the plain picture and even ones the lit one, so a count of 4 runs lit,
        // plain, lit, plain, then ends.
        ports_.Table.ShowBarPicture(BarChat,
                                    state_.Clocks.BlinkCount % 2 != 0 ? kChatPictureEntry : kChatLitPictureEntry);
        --state_.Clocks.BlinkCount;
    }
}

void Session::DecisionStep() {
    if (state_.Hand.Countdown > 0) {
        --state_.Hand.Countdown;
        ShowCountdown();
        return;
    }
    // Time is up: the default answer of the pending decision.
    if (const auto answer = BuildDecisionTimeout(state_.Seats[0].SeatMask, state_.Hand.PendingChoice)) {
        const ButtonGroup group = DecisionGroup(TimeoutButton(state_.Hand.PendingChoice));
        ports_.Table.HideDecisionButtons(group.First, group.Last);
        Command cmd = *answer;
        link_.SendCommand(cmd);
    }
    state_.Hand.PendingChoice = NoDecisionPending;
    state_.Clocks.DecisionClock = false;
    ports_.Table.HideCountdown();
}

void Session::PlayStep() {
    if (state_.Hand.Countdown > 0) {
        --state_.Hand.Countdown;
        ShowCountdown();
        // Each tick from 5 seconds down plays the warning at full volume, if the sound device is
        // on.
        if (state_.Hand.Countdown <= 5 && ports_.Sound.SoundDeviceOn()) {
            ports_.Sound.PlayWave(kWarningSound, false);
            ports_.Sound.SetWaveVolume(kFullWaveVolume);
        }
        return;
    }
    // The turn has run out.
    ports_.Table.HidePlayButtons(0, 2);
    if (state_.Hand.MyTurn) {
        // A missed turn counts only when hide-all is not in use and the pass was not automatic;
        // with MaxTimeouts 3, the third miss hides all.
        if (!state_.Table.HideAllUsed && !state_.Hand.AutoPass) {
            ++state_.Hand.TimeoutCount;
            if (state_.Hand.MaxTimeouts > 0 && state_.Hand.TimeoutCount >= state_.Hand.MaxTimeouts) {
                // As the F1 key on the table (the table's windows break a pending Alt and C).
                HideAll();
            }
        }
        state_.Hand.AutoPass = false;
        // A player who must lead cannot pass, so the hint's cards are raised and played instead,
        // as long as cards remain.
        if (!state_.Hand.MustLead) {
            Command pass = BuildPass(state_.Seats[0].SeatMask);
            link_.SendCommand(pass);
        } else if (state_.Seats[0].CardCount > 0) {
            LowerRaisedCards();
            HintLead();
            PlayRaisedCards();
        }
    }
    state_.Hand.AwaitingPlay = false;
    ports_.Table.HideCountdown();
    // The countdown is reloaded with the turn length for the next turn.
    state_.Hand.Countdown = state_.Hand.TurnSeconds;
    state_.Clocks.PlayClock = false;
}

void Session::ReadyStep() {
    if (state_.Hand.Countdown > 0) {
        --state_.Hand.Countdown;
        ShowCountdown();
        return;
    }
    ports_.Table.HideCountdown();
    // A table not yet started is reset for a new game before the ready command goes out.
    if (!state_.Table.TableStarted) {
        ports_.Table.ShowBarPicture(BarReady, kContinuePictureEntry);
        state_.Table.AnNiuDone[BarReady] = true;
        NewGameReset();
        ClearHandsAndQueues();
        state_.Table.TableStarted = true;
    }
    Command ready = BuildReady(state_.Seats[0].SeatMask);
    link_.SendCommand(ready);
    state_.Clocks.ReadyClock = false;
}

}  // namespace qintar
