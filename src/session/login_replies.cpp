#include "core/web_host.h"
#include "link/command_link.h"
#include "link/hall_messages.h"
#include "link/main_loop.h"
#include "session/handlers.h"

namespace qintar {

namespace {
constexpr const char* kLoginAcceptedText = "连接服务器成功！";
constexpr const char* kWelcomeText = "欢迎进入";
constexpr const char* kStartFailedText = "启动游戏失败，请重新在大厅就座后进入游戏！";
constexpr const char* kLoginRefusedText = "验证错误，请重新在大厅就座后进入游戏！";
constexpr const char* kLoginRefusedBox = "验证错误";
constexpr const char* kReconnectAcceptedText = "正在重连服务器，请等待...！";
constexpr const char* kReconnectRefusedBox = "重连服务器失败，退出后请重新入座！";
constexpr std::uint8_t kAccepted = 1;
constexpr std::uint8_t kStartFailed = 2;
constexpr std::int16_t kHideAllTurnSeconds = 2;
}  // namespace

void LoginReplies::OnLoginReply(const LoginReplyMessage& m) {
    SessionState& state = ctx_.State;
    const Ports& ports = ctx_.Ports;
    // Whatever the result: keep-alives from now on.
    ports.Timers.SetKeepAliveTimer(true);
    ctx_.Loop.EndReplyWait();

    if (m.Result == kAccepted) {
        state.Login.LoggedIn = true;
        // A new logged-in link: commands held from a lost one go out on it.
        ctx_.Link.HoldQueue(false);
        ports.Lobby.PostToHall(kHallMsgConnected);
        state.Hand.MaxTimeouts = m.MaxTimeouts;
        ports.Seats.ClearStatusLine(0);
        ports.Seats.ClearStatusLine(1);
        ports.Table.SetStatusLine(0, kLoginAcceptedText);
        ports.Table.SetStatusLine(1, std::string(kWelcomeText) + std::string(kWebDomain));
        state.Hand.TurnSeconds = state.Table.BossKeyMode ? kHideAllTurnSeconds : m.TurnSeconds;
        state.Table.AdvertUrl = m.AdvertUrl;
        if (!state.Table.AdvertUrl.empty())
            ports.Advert.ShowAdvert(state.Table.AdvertUrl, [&state] { state.Table.AdvertFailed = true; });
        return;
    }

    // Refused: the lobby is told and comes back, and the process ends.
    ports.Lobby.PostToHall(kHallMsgConnect);
    ports.Table.SetStatusLine(0, m.Result == kStartFailed ? kStartFailedText : kLoginRefusedText);
    if (!ports.Lobby.RestoreHall()) return;  // no lobby: the process is already ending
    if (m.Result != kStartFailed) {
        ctx_.Control.EndProcessAfterNotice(kLoginRefusedBox, false);
        return;
    }
    ctx_.Control.EndProcess();
}

void LoginReplies::OnReconnectReply(const ReconnectReplyMessage& m) {
    SessionState& state = ctx_.State;
    const Ports& ports = ctx_.Ports;
    if (m.Accepted) {
        state.Login.LoggedIn = true;
        state.Login.Reconnected = true;
        // The reply has come: the lobby's queries are answered from the table's state again,
        // and the series is over (a later loss starts a new one).
        ctx_.Loop.EndReplyWait();
        ports.Timers.SetReconnectTimers(false, false);
        ports.Timers.UnloadReconnectWindow();
        ports.Seats.ClearStatusLine(0);
        ports.Seats.ClearStatusLine(1);
        ports.Table.SetStatusLine(0, kReconnectAcceptedText);
        // The commands queued while the link was down go out now, after the reconnect.
        ctx_.Link.HoldQueue(false);
        return;
    }
    ctx_.Control.EndProcessAfterNotice(kReconnectRefusedBox, true);
}

}  // namespace qintar
