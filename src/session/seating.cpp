#include "session/handler_conventions.h"
#include "session/handlers.h"
#include "session/resets.h"
#include "session/seat_mask.h"
#include "session/stay.h"

namespace qintar {

namespace {
constexpr const char* kSameSeatText = "出现相同的seatid";
constexpr const char* kLeftText = "退出了游戏 ";
constexpr const char* kSpectatorEndText = "有用户退出，旁观结束！";
constexpr double kRichCoins = 60000;
constexpr double kWellOffCoins = 20000;
constexpr std::int16_t kFullTable = 5;
constexpr std::int16_t kJoinsForVoices = 5;

int WealthClass(double coins) { return coins >= kRichCoins ? 2 : coins >= kWellOffCoins ? 1 : 0; }

// The fifth join counted since the table's last reset hands out the voices, once.
void AssignVoicesAtTheFifthJoin(const HandlerContext& ctx) {
    SessionState& state = ctx.State;
    if (state.Table.JoinCount != kJoinsForVoices) return;
    state.Table.JoinCount = kJoinsForVoices + 1;
    AssignVoices(state.Players, [&ctx] { return ctx.Control.Random(); });
}
}  // namespace

void Seating::OnPlayerJoined(const PlayerJoinedMessage& m) {
    SessionState& state = ctx_.State;
    const Ports& ports = ctx_.Ports;
    // A join whose seat mask names no seat cannot be placed.
    if (m.JoinerMask == 0) return;

    state.Table.BackToHall = false;
    const std::string& account = m.Account;
    // Every join counts towards the voices, one that brings a seat up to date too.
    ++state.Table.JoinCount;
    // The own seat is learned from the first join: its [6], taken with 0x1F
    // (several seats as they stand), read again only once the mask is cleared.
    if (state.Seats[0].SeatMask == 0) state.Seats[0].SeatMask = m.Header.SeatMask;
    // A mask of several seats names its highest.
    const int view = ViewSeatOfMask(state, m.JoinerMask);
    // Every join of the own seat lets the 开始/继续 button act again.
    if (view == 0) state.Table.AnNiuDone[BarReady] = false;
    // An empty account is an empty seat: a join naming none seats nobody, but
    // it is counted, and as the fifth it hands out the voices.
    if (account.empty()) {
        AssignVoicesAtTheFifthJoin(ctx_);
        return;
    }

    // The player already sits in this seat (the server seats everyone again,
    // as after a reconnect): the seat is brought up to date in place. A copy:
    // the seat's account is written further down.
    const std::string holder = SeatedAccount(state, view);
    if (holder == account && (view != 0 || state.Seats[0].NameShown)) {
        UpdateSeat(view, m);
        AssignVoicesAtTheFifthJoin(ctx_);
        return;
    }

    // One account at one seat: the same account at another seat is refused
    // with the notice.
    for (int u = 0; u < kViewSeats; ++u) {
        if (u != view && SeatedAccount(state, u) == account) {
            ports.Process.ShowNotice(kSameSeatText, {});
            return;
        }
    }
    // The server decides who sits where: another player in this seat gives it
    // up, and the video slot that player held is freed.
    if (!holder.empty() && view != 0) {
        ports.Video.ClearSeatVideo(view);
        ports.Video.CloseAccountSlots(holder);
    }

    // The players seated, this one among them. The table comes up when the
    // fifth arrives; a join that replaces a seated player at a full table
    // leaves the windows as they are.
    std::int16_t present = 1;
    for (int u = 0; u < kViewSeats; ++u)
        if (u != view && !SeatedAccount(state, u).empty() && state.Seats[u].NameShown) ++present;
    const bool wasFull = state.Table.PlayersPresent >= kFullTable;
    state.Table.PlayersPresent = present;
    if (state.Table.PlayersPresent == kFullTable && !wasFull) {
        ports.Seats.RestoreTable();
        if (!ports.Lobby.MinimizeHall()) return;  // no lobby: the process is ending
    }
    state.Seats[view].Account = account;
    if (view == 0 && !ctx_.Game.Video.OwnCameraOn) ports.Video.StartOwnCamera();
    if (view != 0) state.Seats[view].SeatMask = m.JoinerMask;

    PlayerInfo& player = state.Players[view];
    const std::uint8_t voiceKind = player.VoiceKind;
    player = m.Player;
    player.VoiceKind = voiceKind;

    ports.Seats.SetReadyMarkClass(view, WealthClass(player.Coins));
    if (m.Ready) ShowReadyMark(ctx_, view);
    PrepareIfAllReady(ctx_);

    ShowSeatedPlayer(view);

    if (state.Table.PlayersPresent == kFullTable && !state.Table.TableStarted) {
        NewGameReset(ctx_);
        ClearHands(ctx_.State);
        state.Table.TableStarted = true;
        ports.Table.SetStatusLine(0, kStartsSoonText);
    }
    AssignVoicesAtTheFifthJoin(ctx_);
}

// A seated player's portrait (its index stored in the record for the windows)
// and labels, the seat in the result windows, and the seat's video asked for.
void Seating::ShowSeatedPlayer(int view) {
    SessionState& state = ctx_.State;
    const Ports& ports = ctx_.Ports;
    PlayerInfo& player = state.Players[view];
    player.Portrait = AvatarIndex(player.AvatarCode);
    const int avatar = player.Portrait;
    ShowPlayerAtSeat(ctx_, view, avatar);
    ports.Results.ShowSeatInResults(view, player.Nickname, avatar);
    if (view != 0) ports.Video.RequestSeatVideo(view, state.Seats[view].Account);
}

// The record, portrait, labels and ready mark of a seated player brought up to
// date. Nobody arrives: no player is counted present, the table is not reset,
// the voices stay, and during a hand the ready marks and the hand are left alone.
void Seating::UpdateSeat(int view, const PlayerJoinedMessage& m) {
    SessionState& state = ctx_.State;
    const Ports& ports = ctx_.Ports;
    if (view == 0 && !ctx_.Game.Video.OwnCameraOn) ports.Video.StartOwnCamera();

    PlayerInfo& player = state.Players[view];
    PlayerInfo updated = m.Player;
    updated.VoiceSet = player.VoiceSet;
    updated.VoiceCode = player.VoiceCode;
    updated.VoiceKind = player.VoiceKind;
    player = updated;

    ports.Seats.SetReadyMarkClass(view, WealthClass(player.Coins));
    if (!state.Hand.GameInProgress) {
        if (m.Ready) ShowReadyMark(ctx_, view);
        PrepareIfAllReady(ctx_);
    }
    ShowSeatedPlayer(view);
}

void Seating::OnPlayerLeft(const PlayerLeftMessage& m) {
    SessionState& state = ctx_.State;
    const Ports& ports = ctx_.Ports;
    const std::string& account = m.Account;
    if (account == state.Seats[0].Account) {
        ctx_.Control.EndProcess();
        return;
    }
    state.Clocks.ReadyClock = false;
    if (!account.empty()) {
        for (int v = 1; v < kViewSeats; ++v) {
            if (state.Seats[v].Account != account) continue;
            state.Table.TableStarted = false;
            --state.Table.PlayersPresent;
            ClearShownSeat(ctx_, v);
            ports.Table.SetStatusLine(0, state.Players[v].Nickname + kLeftText + ClockText(ctx_.Control.LocalTime()));
            state.Seats[v].Account.clear();
            ClearPlayerRecord(state.Players[v]);
            ports.Seats.ClearSideName(v);
            ports.Video.ClearSeatVideo(v);
        }
        ports.Video.CloseAccountSlots(account);
    }
    if (state.Table.IsSpectator) ctx_.Control.EndProcessAfterNotice(kSpectatorEndText, false);
}

void Seating::OnPlayerReady(const PlayerReadyMessage& m) {
    const SessionState& state = ctx_.State;
    if (m.Ready) {
        for (int v = 0; v < kViewSeats; ++v) {
            if (state.Seats[v].NameShown && state.Seats[v].Account == m.Account) ShowReadyMark(ctx_, v);
        }
    }
    PrepareIfAllReady(ctx_);
}

}  // namespace qintar
