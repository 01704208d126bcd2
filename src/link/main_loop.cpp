#include "link/main_loop.h"

#include "link/command_link.h"

#include <algorithm>
#include <cmath>

namespace qintar {

namespace {
// Step numbers: a tick runs them all from the send step; one held at the login
// write resumes after it.
constexpr int kSendStep = 1;
constexpr int kAfterLogin = 4;
}  // namespace

MainLoop::MainLoop(LinkState& state, const GameState& game, CommandLink& link, GameSocket& socket, Clock& clock,
                   LinkClient& client)
    : state_(state), game_(game), link_(link), socket_(socket), clock_(clock), client_(client) {}

void MainLoop::Start() {
    running_ = true;
    ended_ = false;
    awaitingConnect_ = false;
    if (!inTick_ && arm_) arm_();
}

void MainLoop::Stop() {
    running_ = false;
    // A tick held at the login write is abandoned; the next start begins afresh.
    awaitingConnect_ = false;
}

void MainLoop::StopLinkWatch() {
    state_.LinkWatch = false;
    state_.TaskTicks[TickLinkWatch] = 0;
}

void MainLoop::StopSteps() { state_.SendPending = state_.RecvActive = state_.LoginPending = false; }

void MainLoop::OpenLink() { state_.LinkOpen = true; }

void MainLoop::SetLoginStep(bool on) {
    state_.LoginPending = on;
    if (on) state_.TaskTicks[TickLogin] = 0;
}

void MainLoop::Tick() {
    if (inTick_ || ended_) return;
    inTick_ = true;
    if (awaitingConnect_) {
        if (FinishLogin()) RunSteps(kAfterLogin);
    } else {
        for (int i : {TickSend, TickReceive, TickLogin, TickBlink, TickLinkWatch}) ++state_.TaskTicks[i];
        ++state_.ClockTicks;
        RunSteps(kSendStep);
    }
    inTick_ = false;
    if (running_ && !ended_ && arm_) arm_();
}

bool MainLoop::RunSteps(int fromStep) {
    auto& ticks = state_.TaskTicks;
    if (fromStep <= kSendStep) {
        SendStepOfTick();
        if (ticks[TickSend] >= kSendEvery) ticks[TickSend] = 0;
        if (!ReceiveStep()) return false;
        if (ticks[TickReceive] >= kRecvEvery) ticks[TickReceive] = 0;
        if (!LoginStep()) return false;  // held until the socket connects
        if (ticks[TickLogin] >= kLoginEvery) ticks[TickLogin] = 0;
    }
    if (ticks[TickBlink] >= kBlinkEvery && game_.Clocks.BlinkOn) client_.BlinkStep();
    if (ticks[TickBlink] >= kBlinkEvery) ticks[TickBlink] = 0;
    if (state_.ClockTicks >= kClockEvery && game_.Clocks.DecisionClock && game_.Login.LoggedIn) client_.DecisionStep();
    if (state_.ClockTicks >= kClockEvery) state_.ClockTicks = 0;
    if (game_.Login.LoggedIn && game_.Clocks.PlayClock && SecondPassed(PlayStepTime)) client_.PlayStep();
    if (game_.Login.LoggedIn && game_.Clocks.ReadyClock && SecondPassed(ReadyStepTime)) client_.ReadyStep();
    if (!LinkWatchStep()) return false;
    if (ticks[TickLinkWatch] >= kWatchEvery) ticks[TickLinkWatch] = 0;
    return true;
}

void MainLoop::SendStepOfTick() {
    if (state_.TaskTicks[TickSend] >= kSendEvery && state_.SendPending) {
        link_.SendStep();
        state_.TaskTicks[TickSend] = 0;
    }
}

bool MainLoop::ReceiveStep() {
    auto& ticks = state_.TaskTicks;
    if (ticks[TickReceive] < kRecvEvery || !state_.RecvActive) return true;

    if (game_.Hand.GameInProgress && ++state_.SilentTicks >= kSilenceLimit) {
        state_.SilentTicks = 0;
        if (!client_.SilenceTimedOut()) {
            Halt();
            return false;
        }
    }

    // A command still being handled keeps the next one in the ring.
    if (!client_.Busy() && link_.CutStep(recvPacket_)) {
        client_.ProcessCommand(recvPacket_);
        if (ended_) return false;
        if (game_.Hand.GameInProgress) state_.SilentTicks = 0;
    }
    ticks[TickReceive] = link_.RecvWaiting() >= kCommandSize ? 1 : 0;
    return true;
}

bool MainLoop::LoginStep() {
    if (state_.TaskTicks[TickLogin] < kLoginEvery || !state_.LoginPending) return true;
    client_.PostToHall(kHallMsgConnect);
    awaitingConnect_ = true;
    connectWaitStart_ = clock_.NowSeconds();
    return FinishLogin();
}

// The login write once the socket has connected; a connect that fails or
// takes too long is given up and left to the link watch.
bool MainLoop::FinishLogin() {
    if (!state_.LoginPending) {  // reset while waiting
        awaitingConnect_ = false;
        state_.TaskTicks[TickLogin] = 0;
        return true;
    }
    const int socketState = socket_.State();
    if (socketState != GameSocket::kConnected) {
        const bool timedOut = clock_.NowSeconds() - connectWaitStart_ >= kConnectTimeLimit;
        if (GameSocket::IsConnecting(socketState) && !timedOut) return false;
        awaitingConnect_ = false;
        socket_.Close();
        state_.LoginPending = false;
        state_.TaskTicks[TickLogin] = 0;
        state_.LinkWatch = true;
        state_.TaskTicks[TickLinkWatch] = 0;
        return true;
    }
    awaitingConnect_ = false;
    state_.ReconnectPending = true;
    client_.PostToHall(kHallMsgConnected);
    socket_.SendData(loginPacket_);
    link_.LoginWritten();
    state_.LinkWatch = true;
    state_.TaskTicks[TickLinkWatch] = 0;
    state_.LoginPending = false;
    state_.TaskTicks[TickLogin] = 0;
    return true;
}

// The play and ready countdowns step by the clock: at the first tick at which a
// second has passed since their previous step.
bool MainLoop::SecondPassed(double& stepTime) {
    const double now = clock_.NowSeconds();
    if (now - stepTime < 1.0) return false;
    stepTime = now;
    return true;
}

bool MainLoop::LinkWatchStep() {
    auto& ticks = state_.TaskTicks;
    if (ticks[TickLinkWatch] < kWatchEvery || !state_.LinkWatch || socket_.State() == GameSocket::kConnected)
        return true;
    ticks[TickLinkWatch] = 0;
    if (!client_.LinkDown()) {
        Halt();
        return false;
    }
    return true;
}

void MainLoop::Halt() {
    ended_ = true;
    running_ = false;
    awaitingConnect_ = false;
}

TimerBong::TimerBong(MainLoop& loop) {
    timer_.setSingleShot(true);
    // Every 50 ms as the clock counts them: a coarse timer moves each tick to the toolkit's grid, up to 5 % off.
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(MainLoop::kTickMilliseconds);
    QObject::connect(&timer_, &QTimer::timeout, [&loop] { loop.Tick(); });
    loop.SetTimerArm([this] { timer_.start(); });
}

void TimerBong::SetTimeScale(double scale) {
    timer_.setInterval(std::max(1, static_cast<int>(std::lround(MainLoop::kTickMilliseconds * scale))));
}

}  // namespace qintar
