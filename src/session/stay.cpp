/*
 * Helpers that the handlers of the stay at the table share. Each per-seat display helper first
 * calls the seat view and then records in SeatState what the seat now shows (NameShown,
 * ReadyShown). SeatedAccount and PrepareIfAllReady read those flags and never the window. Views
 * outside 0 to kViewSeats-1 are ignored. AssignVoices takes its random draws from the caller, so
 * tests can fix them.
 */
#include "session/stay.h"

#include "session/resets.h"

#include <algorithm>
#include <array>

namespace qintar {

// Rebuilds the record from a default PlayerInfo and copies back only the listed fields, so any
// field not copied here, including one added to PlayerInfo later, returns to its default.
void ClearPlayerRecord(PlayerInfo& player) {
    PlayerInfo kept;
    kept.Account = player.Account;
    kept.NameTag = player.NameTag;
    kept.VoiceSet = player.VoiceSet;
    kept.VoiceCode = player.VoiceCode;
    kept.VoiceKind = player.VoiceKind;
    player = kept;
}

std::string ClockText(const std::tm& time) {
    return std::to_string(time.tm_hour) + ":" + std::to_string(time.tm_min) + ":" + std::to_string(time.tm_sec);
}

// An absent seat gets a reference to a function-local static empty string, so the returned
// reference stays valid. View 0 ignores NameShown.
const std::string& SeatedAccount(const SessionState& state, int view) {
    static const std::string nobody;
    if (view < 0 || view >= kViewSeats) return nobody;
    return (view == 0 || state.Seats[view].NameShown) ? state.Seats[view].Account : nobody;
}

void ShowReadyMark(const HandlerContext& context, int view) {
    if (view < 0 || view >= kViewSeats) return;
    context.Ports.Seats.ShowReadyMark(view);
    context.State.Seats[view].ReadyShown = true;
}

void HideReadyMarks(const HandlerContext& context) {
    context.Ports.Seats.HideReadyMarks();
    for (SeatState& seat : context.State.Seats) seat.ReadyShown = false;
}

void ShowPlayerAtSeat(const HandlerContext& context, int view, int avatarIndex) {
    if (view < 0 || view >= kViewSeats) return;
    context.Ports.Seats.ShowPlayer(view, context.State.Players[view], avatarIndex);
    context.State.Seats[view].NameShown = true;
}

void ClearShownSeat(const HandlerContext& context, int view) {
    if (view < 0 || view >= kViewSeats) return;
    context.Ports.Seats.ClearSeat(view);
    context.State.Seats[view].NameShown = false;
    context.State.Seats[view].ReadyShown = false;
}

void ClearShownMarkAndPortrait(const HandlerContext& context, int view) {
    if (view < 0 || view >= kViewSeats) return;
    context.Ports.Seats.ClearMarkAndPortrait(view);
    context.State.Seats[view].ReadyShown = false;
}

void ClearShownTable(const HandlerContext& context) {
    for (SeatState& seat : context.State.Seats) {
        seat.NameShown = false;
        seat.ReadyShown = false;
    }
    context.Ports.Table.ClearTable();
}

// Only views 1 onward are checked, so the own ready mark plays no part. One missing mark returns
// early and leaves TableStarted as it was.
void PrepareIfAllReady(const HandlerContext& context) {
    for (int v = 1; v < kViewSeats; ++v) {
        if (!context.State.Seats[v].ReadyShown) return;
    }
    NewGameReset(context);
    ClearHands(context.State);
    context.State.Table.TableStarted = true;
}

void AssignVoices(std::array<PlayerInfo, kViewSeats>& players, const std::function<double()>& uniform) {
    static constexpr std::array<const char*, 5> kVoiceCodes = {"10", "20", "30", "40", "50"};
    std::array<bool, 5> maleTaken{};
    std::array<bool, 5> femaleTaken{};
    for (PlayerInfo& p : players) {
        if (p.Sex == 0 || p.Sex == 1) {
            std::array<bool, 5>& taken = p.Sex == 0 ? femaleTaken : maleTaken;
            // Voice 4 is never drawn; it is only a fallback.
            int j = std::clamp(static_cast<int>(uniform() * 4), 0, 3);
            // On a clash the first free slot is taken. For example, with 0 and 1 taken and a draw
            // of 0, j becomes 2. This is the only way j can reach 4.
            if (taken[j]) j = static_cast<int>(std::find(taken.begin(), taken.end(), false) - taken.begin());
            // Five seats, five voices of each sex: one is always free.
            taken[j] = true;
            p.VoiceSet = "27";
            p.VoiceCode = kVoiceCodes[j];
        }
        // This is set for every seat, including one whose sex is neither 0 nor 1; such a seat gets
        // 3.
        p.VoiceKind = p.Sex != 0 ? 3 : 2;
    }
}

}  // namespace qintar
