// What the handlers of the stay at the table share: what a seat shows, the
// player-record clear, the time of day in the status lines, the all-ready test
// and the voices.
#pragma once

#include "core/game_state.h"
#include "session/handler_context.h"
#include "session/stay_ports.h"

#include <ctime>
#include <functional>
#include <string>

namespace qintar {

// Empties a player record the way a leaving player's seat is emptied: the
// names, the avatar, the region, the level title, the sex and every number
// become empty or 0; the account, name tag, voice fields and the last spare
// value keep theirs.
void ClearPlayerRecord(PlayerInfo& player);

// The time of day as the status lines show it: hour, minute and second in
// decimal without leading zeros, joined by ':' (09:05:07 gives 9:5:7).
std::string ClockText(const std::tm& time);

// The account seated at a view seat as the table shows it: the own seat (0)
// always holds the own account; another seat holds its account while its name
// shows. Empty when nobody sits there.
const std::string& SeatedAccount(const SessionState& state, int view);

// What a seat shows goes through these: each calls the seat view and keeps
// what the seat now shows (its name, its ready mark) in the seat's state.

// The seat's ready mark shown (the own one too).
void ShowReadyMark(const HandlerContext& context, int view);

// Every seat's ready mark hidden.
void HideReadyMarks(const HandlerContext& context);

// The player of the seat's record shown there: portrait `avatarIndex`, names,
// coins and level.
void ShowPlayerAtSeat(const HandlerContext& context, int view, int avatarIndex);

// The seat emptied on the table: its ready mark hidden, its portrait, name,
// coins and level emptied.
void ClearShownSeat(const HandlerContext& context, int view);

// The seat's ready mark hidden and its portrait emptied; its name stays.
void ClearShownMarkAndPortrait(const HandlerContext& context, int view);

// The whole table cleared on leaving it (TableView::ClearTable): no seat
// shows a name or a mark.
void ClearShownTable(const HandlerContext& context);

// When the ready marks of the four other seats all show: the table's pictures
// and the hands are reset for the next hand and the table counts as started.
void PrepareIfAllReady(const HandlerContext& context);

// Gives every player of each sex a different voice, drawn by `uniform` (a
// number in [0, 1)) where possible: voice set "27", voice codes "10" to "50",
// voice kind 3 for a sex other than 0, else 2. A seat whose sex is neither 0
// nor 1 keeps the server's voice set and code.
void AssignVoices(std::array<PlayerInfo, kViewSeats>& players, const std::function<double()>& uniform);

}  // namespace qintar
