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

MainLoop::MainLoop(GameState& state, CommandLink& link, GameSocket& socket, Clock& clock, LinkClient& client)
    : state_(state), link_(link), socket_(socket), clock_(clock), client_(client) {}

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
    state_.Link.LinkWatch = false;
    state_.Link.TaskTicks[TickLinkWatch] = 0;
}

void MainLoop::StopSteps() { state_.Link.SendPending = state_.Link.RecvActive = state_.Link.LoginPending = false; }

void MainLoop::OpenLink() { state_.Link.LinkOpen = true; }

void MainLoop::SetLoginStep(bool on) {
    state_.Link.LoginPending = on;
    if (on) state_.Link.TaskTicks[TickLogin] = 0;
}

void MainLoop::Tick() {
    if (inTick_ || ended_) return;
    inTick_ = true;
    if (awaitingConnect_) {
        if (FinishLogin()) RunSteps(kAfterLogin);
    } else {
        for (int i : {TickSend, TickReceive, TickLogin, TickBlink, TickLinkWatch}) ++state_.Link.TaskTicks[i];
        ++state_.Link.ClockTicks;
        RunSteps(kSendStep);
    }
    inTick_ = false;
    if (running_ && !ended_ && arm_) arm_();
}

bool MainLoop::RunSteps(int fromStep) {
    auto& ticks = state_.Link.TaskTicks;
    if (fromStep <= kSendStep) {
        SendStepOfTick();
        if (ticks[TickSend] >= kSendEvery) ticks[TickSend] = 0;
        if (!ReceiveStep()) return false;
        if (ticks[TickReceive] >= kRecvEvery) ticks[TickReceive] = 0;
        if (!LoginStep()) return false;  // held until the socket connects
        if (ticks[TickLogin] >= kLoginEvery) ticks[TickLogin] = 0;
    }
    if (ticks[TickBlink] >= kBlinkEvery && state_.Clocks.BlinkOn) client_.BlinkStep();
    if (ticks[TickBlink] >= kBlinkEvery) ticks[TickBlink] = 0;
    if (state_.Link.ClockTicks >= kClockEvery && state_.Clocks.DecisionClock && state_.Login.LoggedIn)
        client_.DecisionStep();
    if (state_.Link.ClockTicks >= kClockEvery) state_.Link.ClockTicks = 0;
    if (state_.Login.LoggedIn && state_.Clocks.PlayClock && SecondPassed(PlayStepTime)) client_.PlayStep();
    if (state_.Login.LoggedIn && state_.Clocks.ReadyClock && SecondPassed(ReadyStepTime)) client_.ReadyStep();
    if (!LinkWatchStep()) return false;
    if (ticks[TickLinkWatch] >= kWatchEvery) ticks[TickLinkWatch] = 0;
    return true;
}

void MainLoop::SendStepOfTick() {
    if (state_.Link.TaskTicks[TickSend] >= kSendEvery && state_.Link.SendPending) {
        link_.SendStep();
        state_.Link.TaskTicks[TickSend] = 0;
    }
}

bool MainLoop::ReceiveStep() {
    auto& ticks = state_.Link.TaskTicks;
    if (ticks[TickReceive] < kRecvEvery || !state_.Link.RecvActive) return true;

    if (state_.Hand.GameInProgress && ++state_.Link.SilentTicks >= kSilenceLimit) {
        state_.Link.SilentTicks = 0;
        if (!client_.SilenceTimedOut()) {
            Halt();
            return false;
        }
    }

    // A command still being handled keeps the next one in the ring.
    if (!client_.Busy() && link_.CutStep(recvPacket_)) {
        client_.ProcessCommand(recvPacket_);
        if (ended_) return false;
        if (state_.Hand.GameInProgress) state_.Link.SilentTicks = 0;
    }
    ticks[TickReceive] = link_.RecvWaiting() >= kCommandSize ? 1 : 0;
    return true;
}

bool MainLoop::LoginStep() {
    if (state_.Link.TaskTicks[TickLogin] < kLoginEvery || !state_.Link.LoginPending) return true;
    client_.PostToHall(kHallMsgConnect);
    awaitingConnect_ = true;
    connectWaitStart_ = clock_.NowSeconds();
    return FinishLogin();
}

// The login write once the socket has connected; a connect that fails or
// takes too long is given up and left to the link watch.
bool MainLoop::FinishLogin() {
    if (!state_.Link.LoginPending) {  // reset while waiting
        awaitingConnect_ = false;
        state_.Link.TaskTicks[TickLogin] = 0;
        return true;
    }
    const int socketState = socket_.State();
    if (socketState != GameSocket::kConnected) {
        const bool timedOut = clock_.NowSeconds() - connectWaitStart_ >= kConnectTimeLimit;
        if (GameSocket::IsConnecting(socketState) && !timedOut) return false;
        awaitingConnect_ = false;
        socket_.Close();
        state_.Link.LoginPending = false;
        state_.Link.TaskTicks[TickLogin] = 0;
        state_.Link.LinkWatch = true;
        state_.Link.TaskTicks[TickLinkWatch] = 0;
        return true;
    }
    awaitingConnect_ = false;
    state_.Link.ReconnectPending = true;
    client_.PostToHall(kHallMsgConnected);
    socket_.SendData(loginPacket_);
    link_.LoginWritten();
    state_.Link.LinkWatch = true;
    state_.Link.TaskTicks[TickLinkWatch] = 0;
    state_.Link.LoginPending = false;
    state_.Link.TaskTicks[TickLogin] = 0;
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
    auto& ticks = state_.Link.TaskTicks;
    if (ticks[TickLinkWatch] < kWatchEvery || !state_.Link.LinkWatch || socket_.State() == GameSocket::kConnected)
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
    timer_.setInterval(MainLoop::kTickMilliseconds);
    QObject::connect(&timer_, &QTimer::timeout, [&loop] { loop.Tick(); });
    loop.SetTimerArm([this] { timer_.start(); });
}

void TimerBong::SetTimeScale(double scale) {
    timer_.setInterval(std::max(1, static_cast<int>(std::lround(MainLoop::kTickMilliseconds * scale))));
}

}  // namespace qintar
