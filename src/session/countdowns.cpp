// The countdowns the main loop ticks: the chat button's blink, the decision,
// the play turn and the ready countdown, each with its automatic answer.
#include "session/session.h"

#include "protocol/client_commands.h"
#include "session/bar_buttons.h"

namespace qintar {

namespace {
constexpr const char* kWarningSound = "../common/music/tishi.wav";
}  // namespace

void Session::ShowCountdown() { ports_.Table.ShowCountdown(state_.Countdown, state_.Countdown <= 5); }

void Session::BlinkStep() {
    if (state_.BlinkCount <= 0) {
        ports_.Table.ShowBarPicture(BarChat, kChatPictureEntry);
        state_.BlinkOn = false;
        state_.TaskTicks[TickBlink] = 0;
    } else {
        ports_.Table.ShowBarPicture(BarChat, state_.BlinkCount % 2 != 0 ? kChatPictureEntry : kChatLitPictureEntry);
        --state_.BlinkCount;
    }
}

void Session::DecisionStep() {
    if (state_.Countdown > 0) {
        --state_.Countdown;
        ShowCountdown();
        return;
    }
    // Time is up: the default answer of the pending decision.
    if (const auto answer = BuildDecisionTimeout(state_.Seats[0].SeatMask, state_.PendingChoice)) {
        const ButtonGroup group = DecisionGroup(TimeoutButton(state_.PendingChoice));
        ports_.Table.HideDecisionButtons(group.First, group.Last);
        Command cmd = *answer;
        link_.SendCommand(cmd);
    }
    state_.PendingChoice = 0;
    state_.DecisionClock = false;
    ports_.Table.HideCountdown();
}

void Session::PlayStep() {
    if (state_.Countdown > 0) {
        --state_.Countdown;
        ShowCountdown();
        if (state_.Countdown <= 5 && ports_.Sound.SoundDeviceOn()) {
            ports_.Sound.PlayWave(kWarningSound, false);
            ports_.Sound.SetWaveVolume(3000);
        }
        return;
    }
    // The turn has run out.
    ports_.Table.HidePlayButtons(0, 2);
    if (state_.MyTurn) {
        if (!state_.HideAllUsed && !state_.AutoPass) {
            ++state_.TimeoutCount;
            if (state_.MaxTimeouts > 0 && state_.TimeoutCount >= state_.MaxTimeouts) {
                // As the F1 key on the table, which also breaks a pending Alt and C.
                state_.HotKeyFlags = {0, 0};
                HideAll();
            }
        }
        state_.AutoPass = false;
        if (!state_.MustLead) {
            Command pass = BuildPass(state_.Seats[0].SeatMask);
            link_.SendCommand(pass);
        } else if (state_.Seats[0].CardCount > 0) {
            LowerRaisedCards();
            HintLead();
            PlayRaisedCards();
        }
    }
    state_.AwaitingPlay = false;
    ports_.Table.HideCountdown();
    state_.Countdown = state_.TurnSeconds;
    state_.PlayClock = false;
}

void Session::ReadyStep() {
    if (state_.Countdown > 0) {
        --state_.Countdown;
        ShowCountdown();
        return;
    }
    ports_.Table.HideCountdown();
    if (!state_.TableStarted) {
        ports_.Table.ShowBarPicture(BarReady, kContinuePictureEntry);
        state_.AnNiuDone[BarReady] = true;
        NewGameReset();
        ClearHandsAndQueues();
        state_.TableStarted = true;
    }
    Command ready = BuildReady(state_.Seats[0].SeatMask);
    link_.SendCommand(ready);
    state_.ReadyClock = false;
}

}  // namespace qintar
