#include "session/session.h"

#include "link/utilities.h"
#include "play/hand.h"
#include "play/hints.h"
#include "play/own_play.h"
#include "play/selection.h"
#include "protocol/client_commands.h"
#include "session/bar_buttons.h"
#include "session/hand_result.h"
#include "session/handler_conventions.h"
#include "session/resets.h"
#include "session/stay.h"

#include <algorithm>
#include <span>

namespace qintar {

namespace {
constexpr const char* kWarningSound = "../common/music/tishi.wav";
constexpr const char* kPlaySound = "../common/pk/sys070.wav";
constexpr const char* kSilenceText = "已经与服务器断开连接，请重新入座！";
constexpr const char* kNoLobbyText = "没有找到璨枢山庄！";
constexpr float kLeaveWaitSeconds = 0.4f;
constexpr float kLeaveWaitAfterReconnectSeconds = 0.8f;
}  // namespace

void EventLoopWait::WaitSeconds(float seconds) { qintar::WaitSeconds(seconds); }
void EventLoopWait::SleepSeconds(float seconds) { qintar::SleepSeconds(seconds); }

Session::Session(GameState& state, CommandLink& link, MainLoop& loop, Ports ports)
    : state_(state),
      link_(link),
      loop_(loop),
      ports_(ports),
      handlers_(std::make_unique<SessionHandlers>(context_)),
      dispatcher_(state, *handlers_) {}

Session::~Session() = default;

// --- the link's calls ----------------------------------------------------------------------------------------------

void Session::ProcessCommand(Command& cmd) { dispatcher_.ProcessCommand(cmd); }

bool Session::Busy() const { return dispatcher_.Busy(); }

void Session::PostToHall(std::uint32_t msg) { ports_.Lobby.PostToHall(msg); }

bool Session::SilenceTimedOut() {
    if (!ports_.Lobby.HallExists()) {
        EndProcess();
        return false;
    }
    ports_.Table.SetStatusLine(0, kSilenceText);
    BackToLobby();
    return true;
}

bool Session::LinkDown() {
    if (!ports_.Lobby.HallExists()) {
        ports_.Process.MessageBox(kNoLobbyText, "");
        EndProcess();
        return false;
    }
    if (!state_.GameInProgress) {
        BackToLobby();
    } else if (state_.LoggedIn) {
        state_.LoggedIn = false;
        state_.LinkWatch = false;
        state_.TaskTicks[TickLinkWatch] = 0;
        StartKeepAlive();
    }
    return true;
}

void Session::StartKeepAlive() {
    // The queued commands wait for the new connection.
    state_.HoldSendQueue = true;
    ports_.Timers.SetKeepAliveTimer(true);
    ports_.Timers.LoadReconnectWindow();
}

void Session::BackToLobby() {
    ports_.Table.MinimizeTable();
    ports_.Lobby.RestoreHall();
    state_.TableStarted = false;
    ResetTable();
    ClearHands();
    NewGameReset();
}

// --- the countdowns ------------------------------------------------------------------------------------------------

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

// --- the window's calls ----------------------------------------------------------------------------------------------

void Session::HideAll() { HideAllFrom(HideAllKey::TablePicture); }

void Session::HideAllFromChatBox() { HideAllFrom(HideAllKey::ChatBox); }

void Session::HideAllFrom(HideAllKey key) {
    state_.HideAllUsed = true;
    ports_.Windows.HideAllSecondary(key);
    state_.BossKeyMode = true;
    state_.TurnSeconds = 0;
    state_.NoPopups = true;
    ports_.Hand.HideRefusedPlay();
    // The table's own state change closes the zoom windows and the speech bubbles.
    ports_.Table.MinimizeTable();
    if (!ports_.Lobby.MinimizeHall()) return;  // no lobby window: the process is ending
    if (key == HideAllKey::ChatBox) ports_.Windows.HideSpeechBubbles();
}

void Session::ToggleExitDialog(bool topmost) { qintar::ToggleExitDialog(context_, topmost); }

void Session::TableRestored() {
    if (!ports_.Lobby.MinimizeHall()) return;
    if (state_.NoPopups) {
        state_.BossKeyMode = false;
        state_.TurnSeconds = 15;
        state_.NoPopups = false;
        state_.HideAllUsed = false;
    }
    state_.TimeoutCount = 0;
    if (state_.GameCount > 0) ports_.Seats.ParkSpeechBubbles();
}

// --- the own hand ----------------------------------------------------------------------------------------------------

void Session::HintLead() {
    qintar::HintLead(state_);
    ports_.Cards.PlaceOwnCards();
}

void Session::PressOwnCard(int picture, bool right) {
    if (right) {
        if (state_.PlayTurn && state_.AwaitingPlay && state_.LoggedIn) {
            state_.TimeoutCount = 0;
            PlayRaisedCards();
        }
        return;
    }
    // Only a card of the hand answers: one that left it (on the table, or gone) never rises again.
    const int slot = SlotOfPicture(state_.Seats[0], picture);
    if (slot < 0) return;
    const PressResult result = qintar::PressOwnCard(state_, slot);
    if (result == PressResult::Ignored) return;
    ports_.Cards.PlaceOwnCards();
    PlayCardSound(ports_, result == PressResult::Lowered ? "sys030.wav" : "sys020.wav");
}

void Session::PressTable(int button) {
    ports_.Chat.HideChatWindows();
    if (button == 1) LowerRaisedCards();
    if (button == 2 && state_.PlayTurn && state_.AwaitingPlay) {
        if (!state_.LoggedIn) return;
        state_.TimeoutCount = 0;
        PlayRaisedCards();
    }
    ports_.Results.HideResultWindows();
}

void Session::ClickDecision(int button) {
    const auto answer = BuildDecision(state_.Seats[0].SeatMask, button);
    if (!answer) return;
    PlayCardSound(ports_, "sys080.wav");
    const ButtonGroup group = DecisionGroup(button);
    ports_.Table.HideDecisionButtons(group.First, group.Last);
    Command cmd = *answer;
    link_.SendCommand(cmd);
    ports_.Table.HideCountdown();
    state_.DecisionClock = false;
    state_.Countdown = state_.TurnSeconds;
}

void Session::ClickPlayButton(int button) {
    if (!state_.LoggedIn || button < 0 || button > 2) return;
    if (button == 2) {
        state_.Countdown = state_.TurnSeconds;
        state_.PlayClock = false;
        ports_.Table.HideCountdown();
    }
    if (ports_.Hand.RefusedPlayShown()) ports_.Hand.HideRefusedPlay();
    if (!state_.AwaitingPlay) return;
    state_.TimeoutCount = 0;
    switch (button) {
    case 0: PlayRaisedCards(); break;
    case 1:
        PlayCardSound(ports_, "sys110.wav");
        if (OfferHint(state_)) {
            ports_.Cards.PlaceOwnCards();
        } else {
            ports_.Cards.PlaceOwnCards();
            ClickPlayButton(2);  // nothing beats the play: pass
        }
        break;
    default: {
        PlayCardSound(ports_, "sys080.wav");
        Command pass = BuildPass(state_.Seats[0].SeatMask);
        link_.SendCommand(pass);
        PassTurn(state_);
        // One answer per turn: a second click cannot pass again.
        state_.AwaitingPlay = false;
        ports_.Table.HideCountdown();
        ports_.Table.HidePlayButtons(0, 2);
        ports_.Cards.PlaceOwnCards();
        ports_.Hand.ResetPlayButtonPictures();
        break;
    }
    }
}

void Session::DealAnimationStep() {
    SeatState& hand = state_.Seats[0];
    const int count = HeldCount(hand);
    if (state_.DealShown >= count) {
        ports_.Hand.StopDealAnimation();
        LowerAll(state_.OwnRaised);
        SortHand(hand, std::min<int>(state_.DealShown, count));
        ports_.Hand.LayoutOwnHand();
        Command shown = BuildDealShown(hand.SeatMask);
        link_.SendCommand(shown);
        return;
    }
    ports_.Hand.ShowDealtCard(state_.DealShown);
    ++state_.DealShown;
}

void Session::LowerRaisedCards() {
    LowerAll(state_.OwnRaised);
    ports_.Cards.PlaceOwnCards();
}

void Session::PlayRaisedCards() {
    const OwnPlay play = qintar::PlayRaisedCards(state_);
    if (play.Result == OwnPlay::Outcome::Nothing) return;
    if (play.Result == OwnPlay::Outcome::Refused) {
        ports_.Table.ShowRefusedPlay();
        return;
    }
    ports_.Table.HideCountdown();
    ports_.Table.HidePlayButtons(0, 2);
    Command cmd = BuildMyPlay(state_.Seats[0].SeatMask, play.Kind, std::span(play.Codes.data(), play.Count));
    link_.SendCommand(cmd);
    ports_.Cards.DrawOwnPlay(play);
    if (play.GuardReveal) {
        const std::uint32_t serial = state_.HandSerial;
        PlayEffectSound(ports_, "liangjian.wav");
        PlayEventAnimation(ports_, 423, 1);
        if (!HandStillOn(state_, serial)) return;
    }
    ports_.Hand.HideRefusedPlay();
    if (ports_.Sound.SoundOn()) {
        ports_.Sound.PlayWave(kPlaySound, false);
        ports_.Sound.SetWaveVolume(3000);
    }
}

// --- resets and leaving ----------------------------------------------------------------------------------------------

void Session::ClearHands() { qintar::ClearHands(state_); }

void Session::ClearHandsAndQueues() { qintar::ClearHandsAndQueues(state_, link_); }

void Session::NewGameReset() { qintar::NewGameReset(state_, ports_.Table); }

void Session::LeaveTable() {
    const Command leave = BuildLeave(state_.Seats[0].SeatMask);
    ports_.Video.CloseAllSeatVideo();
    for (int k = 1; k < kViewSeats; ++k) state_.Seats[k].Account.clear();
    state_.BackToHall = true;
    state_.SendPending = state_.RecvActive = state_.LoginPending = state_.BlinkOn = false;
    state_.LinkWatch = state_.PlayClock = state_.ReadyClock = false;
    state_.TaskTicks[TickLinkWatch] = 0;
    loop_.Stop();
    ports_.Timers.SetKeepAliveTimer(false);
    if (ports_.Connection.Connected()) ports_.Connection.WriteNow(leave);
    // Also lets the leave command leave the socket before the reset closes it.
    // The lobby's orders wait: one handled now would be undone by the reset that follows.
    ports_.Lobby.HoldOrders(true);
    ports_.Wait.WaitSeconds(state_.Reconnected ? kLeaveWaitAfterReconnectSeconds : kLeaveWaitSeconds);
    ports_.Lobby.HoldOrders(false);
}

void Session::ResetTable() {
    state_.GameInProgress = false;
    state_.AnNiuDone[BarReady] = true;
    state_.SendPending = state_.RecvActive = state_.LoginPending = state_.BlinkOn = false;
    state_.LinkWatch = state_.PlayClock = state_.ReadyClock = false;
    state_.TaskTicks[TickLinkWatch] = 0;
    loop_.Stop();
    ports_.Timers.SetKeepAliveTimer(false);
    ports_.Connection.CancelConnect();
    state_.ReconnectPending = false;
    state_.HoldSendQueue = false;
    link_.ResetQueues();
    state_.PlayersPresent = 0;
    state_.GameCount = 0;
    state_.TimeoutCount = 0;
    state_.HideAllUsed = false;
    state_.StartPending = true;
    for (int v = 0; v < kViewSeats; ++v) {
        state_.Seats[v].Account.clear();
        state_.Seats[v].SeatMask = 0;
        ClearPlayerRecord(state_.Players[v]);
        state_.SeatTotals[v] = 0;
    }
    ports_.Results.ClearResults();
    ports_.Table.ClearTable();
    ports_.Exits.UnloadExitWindows();
    if (handResult_ != nullptr) handResult_->TableLeft();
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
