// The comparison of port-call logs that the session's tests rely on: two logs
// that leave the player, the lobby or the server with something different
// never compare equal; a different order of independent calls does.
#include "support/call_outcome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qintar {
namespace {

using testing::OutcomeOf;
using Log = std::vector<std::string>;

TEST(CallOutcome, OrdersThatChangeWhatIsSeenOrSentStayApart) {
    struct Case {
        const char* what;
        Log first, second;
    };
    const std::vector<Case> cases = {
        {"a sound on either side of a wait",
         {"PlayWave win.wav", "ShowPlayer", "WaitSeconds 3.0", "HidePlayer"},
         {"ShowPlayer", "WaitSeconds 3.0", "PlayWave win.wav", "HidePlayer"}},
        {"a status line on either side of a command written",
         {"SetStatusLine 0 a", "WriteNow 5"},
         {"WriteNow 5", "SetStatusLine 0 a"}},
        {"the table on either side of a lobby message",
         {"RestoreTable", "PostToHall 22"},
         {"PostToHall 22", "RestoreTable"}},
        {"a mark on either side of a reset", {"ShowReadyMark 1", "ClearTable"}, {"ClearTable", "ShowReadyMark 1"}},
        {"the own mark shown and all marks hidden",
         {"ShowReadyMark 0", "HideReadyMarks"},
         {"HideReadyMarks", "ShowReadyMark 0"}},
        {"a text added by the two-line rule and line 0 set",
         {"AddStatusText a", "SetStatusLine 0 b"},
         {"SetStatusLine 0 b", "AddStatusText a"}},
        {"a text added and line 1 cleared",
         {"AddStatusText a", "ClearStatusLine 1"},
         {"ClearStatusLine 1", "AddStatusText a"}},
        {"a seat's coins and its clear",
         {"ShowSeatCash 2 5金币", "ClearSeat 2"},
         {"ClearSeat 2", "ShowSeatCash 2 5金币"}},
        {"a seat's portrait and its mark cleared",
         {"ShowPlayer 3 Bob 2", "ClearMarkAndPortrait 3"},
         {"ClearMarkAndPortrait 3", "ShowPlayer 3 Bob 2"}},
        {"the history saved and deleted", {"SaveGameSheet 3", "DeleteHistory"}, {"DeleteHistory", "SaveGameSheet 3"}},
        {"a sound and the volume", {"PlayWave a.wav", "SetWaveVolume 3000"}, {"SetWaveVolume 3000", "PlayWave a.wav"}},
    };
    for (const Case& c : cases) EXPECT_NE(OutcomeOf(c.first), OutcomeOf(c.second)) << c.what;
}

TEST(CallOutcome, IndependentCallsMayComeInAnyOrder) {
    struct Case {
        const char* what;
        Log first, second;
    };
    const std::vector<Case> cases = {
        {"two controls between the same waits",
         {"WaitSeconds 3.0", "ShowSign 0 401 4 0", "ShowSeatCash 2 5金币", "SleepSeconds 2.0"},
         {"WaitSeconds 3.0", "ShowSeatCash 2 5金币", "ShowSign 0 401 4 0", "SleepSeconds 2.0"}},
        {"two seats' marks", {"ShowReadyMark 1", "ShowReadyMark 2"}, {"ShowReadyMark 2", "ShowReadyMark 1"}},
        {"the two status lines",
         {"SetStatusLine 1 a", "SetStatusLine 0 b"},
         {"SetStatusLine 0 b", "SetStatusLine 1 a"}},
        {"a seat cleared and another seat's coins",
         {"ClearSeat 1", "ShowSeatCash 2 5金币"},
         {"ShowSeatCash 2 5金币", "ClearSeat 1"}},
    };
    for (const Case& c : cases) EXPECT_EQ(OutcomeOf(c.first), OutcomeOf(c.second)) << c.what;
}

}  // namespace
}  // namespace qintar
