#include "link/main_loop.h"

#include "link/command_link.h"
#include "services/image_res_ids.h"
#include "protocol/client_commands.h"

namespace qintar {

namespace {
constexpr int kHideAllKey = 112;  // F1
constexpr const char* kWarningSound = "../common/music/tishi.wav";
constexpr const char* kSilenceText = "已经与服务器断开连接，请重新入座！";
constexpr const char* kNoLobbyText = "没有找到璨枢山庄！";

// Step numbers, for resuming a tick held at the login write.
constexpr int kAfterLogin = 4;
}  // namespace

MainLoop::MainLoop(GameState& state, CommandLink& link, GameSocket& socket, Clock& clock, CommandProcessor& processor,
                   Services services)
    : state_(state), link_(link), socket_(socket), clock_(clock), processor_(processor), services_(services) {}

void MainLoop::Start() {
    running_ = true;
    ended_ = false;
    if (!inTick_ && arm_) arm_();
}

void MainLoop::Stop() {
    running_ = false;
    // A tick held at the login write is abandoned; the next start begins afresh.
    awaitingConnect_ = false;
}

void MainLoop::Tick() {
    if (inTick_ || ended_) return;
    inTick_ = true;
    if (awaitingConnect_) {
        if (FinishLogin()) RunSteps(kAfterLogin);
    } else {
        for (int i : {0, 1, 2, 3, 5}) ++state_.TaskTicks[i];
        ++state_.ClockTicks;
        RunSteps(1);
    }
    inTick_ = false;
    if (running_ && !ended_ && arm_) arm_();
}

bool MainLoop::RunSteps(int fromStep) {
    auto& ticks = state_.TaskTicks;
    if (fromStep <= 1) {
        SendStepOfTick();
        if (ticks[0] >= kSendEvery) ticks[0] = 0;
        if (!ReceiveStep()) return false;
        if (ticks[1] >= kRecvEvery) ticks[1] = 0;
        if (!LoginStep()) return false;  // held until the socket connects
        if (ticks[2] >= kLoginEvery) ticks[2] = 0;
    }
    BlinkStep();
    if (ticks[3] >= kBlinkEvery) ticks[3] = 0;
    DecisionStep();
    if (state_.ClockTicks >= kClockEvery) state_.ClockTicks = 0;
    PlayStep();
    ReadyStep();
    if (!LinkWatchStep()) return false;
    if (ticks[5] >= kWatchEvery) ticks[5] = 0;
    return true;
}

void MainLoop::SendStepOfTick() {
    if (state_.TaskTicks[0] >= kSendEvery && state_.SendPending) {
        link_.SendStep();
        state_.TaskTicks[0] = 0;
    }
}

bool MainLoop::ReceiveStep() {
    auto& ticks = state_.TaskTicks;
    if (ticks[1] < kRecvEvery || !state_.RecvActive) return true;

    if (state_.GameInProgress && ++state_.SilentTicks >= kSilenceLimit) {
        state_.SilentTicks = 0;
        if (!services_.Lobby.HallExists()) {
            End();
            return false;
        }
        services_.Table.SetStatusLine(0, kSilenceText);
        services_.Table.MinimizeTable();
        services_.Lobby.RestoreHall();
        state_.TableStarted = false;
        services_.Session.ResetTable();
        services_.CardPlay.ClearHands();
        services_.Table.NewGameReset();
    }

    // A command still being handled keeps the next one in the ring.
    if (!processor_.Busy() && link_.CutStep(recvPacket_)) {
        processor_.ProcessCommand(recvPacket_);
        if (ended_) return false;
        if (state_.GameInProgress) state_.SilentTicks = 0;
    }
    ticks[1] = link_.RecvWaiting() >= kCommandSize ? 1 : 0;
    return true;
}

bool MainLoop::LoginStep() {
    if (state_.TaskTicks[2] < kLoginEvery || !state_.LoginPending) return true;
    services_.Lobby.PostToHall(kHallConnecting);
    awaitingConnect_ = true;
    connectWaitStart_ = clock_.NowSeconds();
    return FinishLogin();
}

// The login write once the socket has connected; a connect that fails or
// takes too long is given up and left to the link watch.
bool MainLoop::FinishLogin() {
    if (!state_.LoginPending) {  // reset while waiting
        awaitingConnect_ = false;
        state_.TaskTicks[2] = 0;
        return true;
    }
    const int socketState = socket_.State();
    if (socketState != GameSocket::kConnected) {
        const bool timedOut = clock_.NowSeconds() - connectWaitStart_ >= kConnectTimeLimit;
        if (GameSocket::IsConnecting(socketState) && !timedOut) return false;
        awaitingConnect_ = false;
        socket_.Close();
        state_.LoginPending = false;
        state_.TaskTicks[2] = 0;
        state_.LinkWatch = true;
        state_.TaskTicks[5] = 0;
        return true;
    }
    awaitingConnect_ = false;
    state_.ReconnectPending = true;
    services_.Lobby.PostToHall(kHallConnected);
    socket_.SendData(loginPacket_);
    state_.LinkWatch = true;
    state_.TaskTicks[5] = 0;
    state_.LoginPending = false;
    state_.TaskTicks[2] = 0;
    return true;
}

int MainLoop::AnNiuResId(int index) const {
    return InitImageResIds(state_.ScreenScaleX).AnNiuResIds[static_cast<std::size_t>(index)];
}

void MainLoop::BlinkStep() {
    if (state_.TaskTicks[3] < kBlinkEvery || !state_.BlinkOn) return;
    if (state_.BlinkCount <= 0) {
        services_.Table.ShowButtonPicture(1, AnNiuResId(2));
        state_.BlinkOn = false;
        state_.TaskTicks[3] = 0;
    } else {
        services_.Table.ShowButtonPicture(1, AnNiuResId(state_.BlinkCount % 2 != 0 ? 2 : 3));
        --state_.BlinkCount;
    }
}

void MainLoop::ShowCountdown() {
    services_.Table.ShowCountdown(state_.Countdown, state_.Countdown <= 5);
}

void MainLoop::DecisionStep() {
    if (state_.ClockTicks < kClockEvery || !state_.DecisionClock || !state_.LoggedIn) return;
    if (state_.Countdown > 0) {
        --state_.Countdown;
        ShowCountdown();
        return;
    }
    // Time is up: the default answer of the pending decision.
    const std::uint8_t ownMask = state_.Seats[0].SeatMask;
    if (const auto answer = BuildDecisionTimeout(ownMask, state_.PendingChoice)) {
        const ButtonGroup group = DecisionGroup(TimeoutButton(state_.PendingChoice));
        services_.Table.HideDecisionButtons(group.First, group.Last);
        Command cmd = *answer;
        link_.SendCommand(cmd);
    }
    state_.PendingChoice = 0;
    state_.DecisionClock = false;
    services_.Table.HideCountdown();
}

// The play and ready countdowns step by the clock: at the first tick at which a
// second has passed since their previous step.
bool MainLoop::SecondPassed(double& stepTime) {
    const double now = clock_.NowSeconds();
    if (now - stepTime < 1.0) return false;
    stepTime = now;
    return true;
}

void MainLoop::PlayStep() {
    if (!state_.LoggedIn || !state_.PlayClock || !SecondPassed(PlayStepTime)) return;
    if (state_.Countdown > 0) {
        --state_.Countdown;
        ShowCountdown();
        if (state_.Countdown <= 5 && services_.Sound.SoundDeviceOn()) {
            services_.Sound.PlayWave(kWarningSound, false);
            services_.Sound.SetWaveVolume(3000);
        }
        return;
    }
    // The turn has run out.
    services_.Table.HidePlayButtons(0, 2);
    if (state_.MyTurn) {
        if (!state_.HideAllUsed && !state_.AutoPass) {
            ++state_.TimeoutCount;
            if (state_.MaxTimeouts > 0 && state_.TimeoutCount >= state_.MaxTimeouts) {
                services_.Table.KeyDown(kHideAllKey, 0);
            }
        }
        state_.AutoPass = false;
        if (!state_.MustLead) {
            Command pass = BuildPass(state_.Seats[0].SeatMask);
            link_.SendCommand(pass);
        } else if (state_.Seats[0].CardCount > 0) {
            services_.CardPlay.LowerRaisedCards();
            services_.CardPlay.HintLead();
            services_.CardPlay.PlayRaisedCards(0);
        }
    }
    state_.AwaitingPlay = false;
    services_.Table.HideCountdown();
    state_.Countdown = state_.TurnSeconds;
    state_.PlayClock = false;
}

void MainLoop::ReadyStep() {
    if (!state_.LoggedIn || !state_.ReadyClock || !SecondPassed(ReadyStepTime)) return;
    if (state_.Countdown > 0) {
        --state_.Countdown;
        ShowCountdown();
        return;
    }
    services_.Table.HideCountdown();
    if (!state_.TableStarted) {
        services_.Table.ShowButtonPicture(2, AnNiuResId(6));
        state_.AnNiuDone[2] = true;
        services_.Table.NewGameReset();
        services_.CardPlay.ClearHandsAndQueues();
        state_.TableStarted = true;
    }
    Command ready = BuildReady(state_.Seats[0].SeatMask);
    link_.SendCommand(ready);
    state_.ReadyClock = false;
}

bool MainLoop::LinkWatchStep() {
    auto& ticks = state_.TaskTicks;
    if (ticks[5] < kWatchEvery || !state_.LinkWatch || socket_.State() == GameSocket::kConnected) return true;
    if (!services_.Lobby.HallExists()) {
        services_.Session.MessageBox(kNoLobbyText, "");
        End();
        return false;
    }
    if (!state_.GameInProgress) {
        services_.Table.MinimizeTable();
        services_.Lobby.RestoreHall();
        state_.TableStarted = false;
        services_.Session.ResetTable();
        services_.CardPlay.ClearHands();
        services_.Table.NewGameReset();
    } else if (state_.LoggedIn) {
        state_.LoggedIn = false;
        state_.LinkWatch = false;
        ticks[5] = 0;
        services_.Session.StartKeepAlive();
    }
    ticks[5] = 0;
    return true;
}

void MainLoop::End() {
    ended_ = true;
    running_ = false;
    services_.Session.EndProcess();
}

TimerBong::TimerBong(MainLoop& loop) {
    timer_.setSingleShot(true);
    timer_.setInterval(MainLoop::kTickMilliseconds);
    QObject::connect(&timer_, &QTimer::timeout, [&loop] { loop.Tick(); });
    loop.SetTimerArm([this] { timer_.start(); });
}

}  // namespace qintar
