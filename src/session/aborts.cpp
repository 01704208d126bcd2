/*
 * Ends a table session early on the server's abort and close messages. OnGameAborted picks the
 * case by its reason: a player who left, or players out of coins; any other reason is ignored.
 * Each case marks the hand over, empties the seats that went through ClearSeat, shows a result
 * window, waits kGameEndedPauseSeconds, shows the exit notice and leaves the table, and a
 * spectator's process then ends after its own notice. The local player's own departure instead
 * cancels the connection, unloads the table and ends the process at once.
 */
#include "session/connection_port.h"
#include "session/handler_conventions.h"
#include "session/handlers.h"
#include "session/seat_mask.h"
#include "session/stay.h"

namespace qintar {

namespace {
constexpr const char* kOwnLeaveBox = "16号指令";
constexpr const char* kLeftGameText = "退出了游戏！ ";
constexpr const char* kPlayerText = "玩家";
constexpr const char* kLeftGameNotice = "退出了游戏！游戏结束！";
constexpr const char* kNoCoinsText = "金币不够，退出游戏！";
constexpr const char* kComma = "，";
constexpr const char* kOthersAndYouNotice = "以及您的金币不够，退出游戏！游戏结束！";
constexpr const char* kOnlyYouNotice = "您的金币不够，退出游戏！游戏结束！";
constexpr const char* kOthersNotice = "的金币不够，退出游戏！游戏结束！";
constexpr const char* kSpectatorEndText = "有用户退出，旁观结束！";
constexpr std::uint8_t kPlayerLeft = 1;
constexpr std::uint8_t kFirstOutOfCoins = 3;
}  // namespace

// Empties a seat of the game that ended early; the seat's video is left to LeaveTable.
void Aborts::ClearSeat(int view, const std::string& statusText) {
    SessionState& state = ctx_.State;
    const Ports& ports = ctx_.Ports;
    // Any early end clears TableStarted, so the next ready click in ButtonBar::Ready runs the
    // new-game reset again.
    state.Table.TableStarted = false;
    // Only a seat somebody holds was counted.
    if (!state.Seats[view].Account.empty() && state.Table.PlayersPresent > 0) --state.Table.PlayersPresent;
    ClearShownSeat(ctx_, view);
    // OutOfCoins passes an empty text because it writes its own status line before clearing seats.
    if (!statusText.empty()) ports.Table.SetStatusLine(0, statusText);
    state.Seats[view].Account.clear();
    ClearPlayerRecord(state.Players[view]);
}

void Aborts::SpectatorEnds() {
    if (!ctx_.State.Table.IsSpectator) return;
    ctx_.Control.EndProcessAfterNotice(kSpectatorEndText, false);
}

void Aborts::OnGameAborted(const GameAbortedMessage& m) {
    // Reasons 0 and 2 fail both tests and change nothing.
    if (m.Reason == kPlayerLeft) {
        PlayerLeftTheGame(m);
    } else if (m.Reason >= kFirstOutOfCoins) {
        OutOfCoins(m);
    }
}

void Aborts::PlayerLeftTheGame(const GameAbortedMessage& m) {
    SessionState& state = ctx_.State;
    const Ports& ports = ctx_.Ports;
    if (m.MissingMask == 0) return;  // all five are still there
    // The mask names the seat that left; ViewSeatOfMask maps it to the local view, where view 0 is
    // the local player.
    const int view = ViewSeatOfMask(state, m.MissingMask);
    state.Clocks.ReadyClock = false;
    state.Hand.GameInProgress = false;
    ports.Seats.ClearSideName(view);
    if (view == 0) {
        // The local player is the one who left.
        ports.Connection.CancelConnect();
        ports.Seats.UnloadTable();
        ctx_.Control.EndProcessAfterNotice(kOwnLeaveBox, false);
        return;
    }
    // Taken by value because ClearSeat hands this record to ClearPlayerRecord, and the name is
    // still needed for the exit notice afterwards.
    const std::string nickname = state.Players[view].Nickname;
    ClearSeat(view, nickname + kLeftGameText + ClockText(ctx_.Control.LocalTime()));
    if (!state.Table.NoPopups) ports.Results.ShowHero();
    // The order is status line, result window, pause, exit notice, then LeaveTable and the
    // spectator's end.
    ports.Wait.SleepSeconds(kGameEndedPauseSeconds);
    ports.Exits.ShowOtherExit(std::string(kPlayerText) + nickname + kLeftGameNotice);
    ctx_.Control.LeaveTable();
    SpectatorEnds();
}

void Aborts::OutOfCoins(const GameAbortedMessage& m) {
    SessionState& state = ctx_.State;
    const Ports& ports = ctx_.Ports;
    state.Hand.GameInProgress = false;
    const std::uint8_t out = m.MissingMask;
    // Masking keeps ownMask a subset of kSeatMaskBits, so kSeatMaskBits - ownMask below is those
    // bits with the own ones cleared.
    const std::uint8_t ownMask = state.Seats[0].SeatMask & kSeatMaskBits;
    const int ownSeat = SeatIndexOfMask(ownMask);

    std::string names;
    for (int k = 0; k < kViewSeats; ++k) {
        const int bit = 1 << k;
        // Only other seats that ran out are named here; the local player is added separately, by
        // account.
        if ((out & bit) == 0 || ((kSeatMaskBits - ownMask) & bit) == 0) continue;
        if (!names.empty()) names += kComma;
        names += state.Players[ViewSeat(k, ownSeat)].Nickname;
    }
    std::string self;
    // The local player appears by account, not nickname, after a comma.
    if ((out & ownMask) != 0) self = std::string(kComma) + state.Seats[0].Account;

    ports.Table.SetStatusLine(0, std::string(kPlayerText) + names + self + kNoCoinsText);
    state.Clocks.ReadyClock = false;
    for (int v = 1; v < kViewSeats; ++v) {
        // View 0 is never cleared here; an own seat out of coins ends through the exit notice and
        // LeaveTable like the rest.
        if ((out & state.Seats[v].SeatMask) == 0) continue;
        ClearSeat(v, "");
        ports.Seats.ClearSideName(v);
    }
    if (!ports.Seats.TableMinimized()) ports.Results.ShowScore();
    ports.Connection.CancelConnect();
    ports.Wait.SleepSeconds(kGameEndedPauseSeconds);

    std::string notice;
    // Three wordings: the local player alone, others and the local player, or others only.
    if (!self.empty()) {
        notice = names.empty() ? std::string(kOnlyYouNotice) : names + kOthersAndYouNotice;
    } else {
        notice = names + kOthersNotice;
    }
    ports.Exits.ShowOtherExit(notice);
    // The same notice goes to the exit window and to EndTableSession before the table is left.
    ctx_.Control.EndTableSession(notice);
    ctx_.Control.LeaveTable();
    SpectatorEnds();
}

// A closed table takes the same closing path with the server's text as the notice, but clears no
// seat.
void Aborts::OnTableClosed(const TableClosedMessage& m) {
    SessionState& state = ctx_.State;
    const Ports& ports = ctx_.Ports;
    state.Hand.GameInProgress = false;
    if (!state.Table.NoPopups) ports.Results.ShowHero();
    ports.Wait.SleepSeconds(kGameEndedPauseSeconds);
    ports.Exits.ShowOtherExit(m.Text);
    ctx_.Control.LeaveTable();
}

}  // namespace qintar
