// The session's part of the stay at the table outside the command handlers:
// the keep-alive, the reconnect series, the exit windows' choices, the end of
// a session after an abort, and the table window being minimised or closed.
#include "core/proxy_kind.h"
#include "protocol/client_commands.h"
#include "session/connection_port.h"
#include "session/handler_conventions.h"
#include "session/session.h"
#include "session/stay.h"

#include <QTime>

#include <random>

namespace qintar {

namespace {
constexpr const char* kReconnectingText = "正在重新连接服务器...";
constexpr const char* kLinkLostNotice = "网络已断开,请退出大厅重新登陆游戏";
constexpr std::int16_t kLastAttempt = 20;  // attempts 1 to 21
}  // namespace

std::tm Session::LocalTime() const {
    if (localTime_) return localTime_();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

double Session::Random() {
    if (random_) return random_();
    // Seeded once with the time of day, as the voices are drawn.
    static std::mt19937 engine(static_cast<unsigned>(QTime::currentTime().msecsSinceStartOfDay() / 1000));
    return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
}

// --- keep-alive and reconnect -------------------------------------------------------------------------------------

void Session::KeepAliveTick() {
    // While the queue is held for a lost link, one keep-alive waiting is enough.
    if (!link_.Queued(CmdKeepAlive)) {
        Command keepAlive = BuildKeepAlive(state_.Seats[0].SeatMask);
        link_.SendCommand(keepAlive);
    }
    ports_.Hand.HideRefusedPlay();
}

void Session::ReconnectWindowLoaded() {
    state_.Login.RetryCount = 0;
    state_.Login.ReconnectCountdown = 0;
    attemptStarted_ = clock_.NowSeconds();
    ports_.Timers.SetReconnectTimers(true, false);
}

void Session::ReconnectTimerTick() {
    --state_.Login.ReconnectCountdown;
    if (state_.Login.ReconnectCountdown > 0) return;
    ports_.Timers.SetReconnectTimers(false, true);
    state_.Login.ReconnectCountdown = 0;
}

void Session::ReconnectCountTick() {
    // Through a proxy the socket connects to the proxy first: the link counts
    // as back only once the proxy has handed it over.
    const bool linkBack = game_.Link.LinkOpen && ports_.Connection.Connected();
    const double now = clock_.NowSeconds();
    // The server's time to answer has not begun while the reconnect command
    // waits to be written on the new connection, nor while what the lost
    // connection left still fills the receive ring and takes the room the new
    // one is read ahead into.
    if (linkBack && (game_.Link.LoginPending || link_.LiveConnectionHeldUp())) attemptStarted_ = now;
    // The attempt is answered once the reply has arrived on the connection it
    // made (the link forgets what came before that connection's start), even
    // while the commands received before the reply are still being handled:
    // while the reply is awaited the link reads that connection ahead of the
    // ring, within its bound, so what the server sent in time is looked
    // through however slowly the table handles it. The reply's handling then
    // ends the series. An attempt has the connect's time limit to be answered,
    // whatever else the server sends meanwhile.
    const bool answered = linkBack && link_.ArrivedOnLiveConnection(CmdReconnectReply);
    const bool answerDue = answered || now - attemptStarted_ < MainLoop::kConnectTimeLimit;
    if (linkBack && (state_.Login.LoggedIn || !state_.Hand.GameInProgress)) {
        EndReconnectSeries();
    } else if (linkBack && answerDue) {
        // The server's answer to the reconnect command is awaited or waits to
        // be handled: the series waits for it, and a link lost again before
        // it is handled counts as a failed attempt, the next one made at this pace.
    } else if (state_.Login.RetryCount <= kLastAttempt) {
        if (state_.Hand.GameInProgress) {
            ++state_.Login.RetryCount;
            Reconnect();
        } else {
            EndReconnectSeries();
        }
    } else {
        GiveUpReconnecting();
    }
}

void Session::Reconnect() {
    ports_.Seats.ClearStatusLine(0);
    ports_.Seats.ClearStatusLine(1);
    ports_.Table.SetStatusLine(0, kReconnectingText);
    // The attempt's time runs from its connect, held while the server cannot answer yet (ReconnectCountTick).
    attemptStarted_ = clock_.NowSeconds();
    Command& packet = loop_.LoginPacket();
    packet[kTypeOffset] = CmdReconnect;
    packet[kEchoTagOffset] = state_.Login.EchoTag[0];
    packet[kEchoTagOffset + 1] = state_.Login.EchoTag[1];
    loop_.OpenLink();
    ports_.Relink.CloseSocket();
    const int proxyType = ports_.Relink.ProxyType();
    if (proxyType == kProxyDirect) {
        ports_.Relink.ConnectDirect();
        loop_.SetLoginStep(true);
    } else if (proxyType == kProxySocks5) {
        loop_.SetLoginStep(false);
        ports_.Relink.ConnectViaProxy();
    }
}

void Session::EndReconnectSeries() {
    ports_.Timers.SetReconnectTimers(false, false);
    ports_.Timers.UnloadReconnectWindow();
}

void Session::GiveUpReconnecting() {
    ports_.Table.MinimizeTable();
    if (!ports_.Lobby.RestoreHall()) return;
    state_.Table.TableStarted = false;
    ResetTable();
    ClearHands();
    NewGameReset();
    EndReconnectSeries();
    ports_.Exits.ShowOtherExit(kLinkLostNotice);
}

// --- the exit windows ---------------------------------------------------------------------------------------------

void Session::LeaveAndReset() {
    ports_.Seats.CloseSpeechBubbles();
    state_.Hand.GameInProgress = false;
    if (ports_.Connection.Connected()) {
        loop_.StopLinkWatch();
        LeaveTable();
    }
    state_.Table.TableStarted = false;
    ResetTable();
    ClearHands();
    NewGameReset();
}

void Session::ExitConfirmed() {
    LeaveAndReset();
    if (ports_.Lobby.HallExists()) {
        ports_.Table.MinimizeTable();
        ports_.Lobby.RestoreHall();
    } else {
        EndProcess();
        return;
    }
    ports_.Exits.UnloadExitWindows();
}

void Session::EndOnRequest() {
    if (ending_) return;  // a second request while the leave command goes out
    ending_ = true;
    LeaveAndReset();
    ports_.Seats.UnloadTable();
    // Back to the lobby, as the exit button goes.
    if (ports_.Lobby.HallExists() && !ports_.Lobby.RestoreHall()) return;  // the process is ending already
    EndProcess();
}

void Session::OtherExitChosen() {
    state_.Table.BackToHall = true;
    state_.Table.TableStarted = false;
    ResetTable();
    ClearHands();
    NewGameReset();
    ports_.Exits.UnloadExitWindows();
    if (ports_.Lobby.HallExists()) {
        ports_.Table.MinimizeTable();
        ports_.Lobby.RestoreHall();
    } else {
        EndProcess();
    }
}

// --- after an abort -----------------------------------------------------------------------------------------------

void Session::EndTableSession(const std::string& notice) {
    state_.Clocks.ReadyClock = false;
    loop_.StopLinkWatch();
    state_.Hand.GameInProgress = false;
    state_.Table.TableStarted = false;
    for (int v = 1; v < kViewSeats; ++v) {
        ClearShownMarkAndPortrait(context_, v);
        ports_.Seats.ClearStatusLine(0);
        state_.Seats[v].Account.clear();
        ClearPlayerRecord(state_.Players[v]);
    }
    ports_.Connection.CancelConnect();
    ports_.Wait.SleepSeconds(kGameEndedPauseSeconds);
    state_.Table.GameCount = 0;
    link_.ResetQueues();
    state_.Table.PlayersPresent = 0;
    ports_.Exits.ShowOtherExit(notice);
}

// --- the table window ---------------------------------------------------------------------------------------------

void Session::TableMinimised() { ports_.Seats.CloseFloatingWindows(); }

void Session::TableUnloaded() {
    loop_.Stop();
    ports_.Timers.SetKeepAliveTimer(false);
    ports_.Seats.UnloadTable();
    EndProcess();
}

}  // namespace qintar
