// What a log of port calls (RecordingPorts::calls) leaves a player seeing and
// the lobby and the server receiving, whatever the order of calls that do not
// depend on each other.
//
// The calls that leave the table (the lobby's messages, the commands written,
// the connection opened or closed, the boxes, the process's end), the waits
// and the resets of the table keep their order, and each one ends a stretch of
// the log: a call on the table stays on its side of them, because the player
// sees the table as it stands at a wait, the lobby and the server act on what
// they receive while the table stands as it does, and a reset clears what
// came before it. Within a stretch, calls on one control (a seat's ready mark,
// a status line, a seat's coins label, the history file, the main sound
// buffer ...) keep their order, the last one deciding what shows; a call that
// acts on several controls (a seat's clear, the two-line status rule, the
// hidden ready marks) keeps its place among the calls on each of them. Calls
// on different controls between the same two stretch ends may come in any
// order.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace qintar::testing {

struct CallOutcome {
    // The table between two calls that leave it, wait or reset it.
    struct Stretch {
        std::string opening;  // the call that ended the stretch before; empty for the first
        // Each control's calls, in their order.
        std::map<std::string, std::vector<std::string>> controls;
        bool operator==(const Stretch&) const = default;
    };
    std::vector<Stretch> stretches{1};
    bool operator==(const CallOutcome&) const = default;
};

// The calls that end a stretch: what leaves the table, the waits and the resets.
inline bool EndsAStretch(const std::string& call) {
    static const char* const kEnds[] = {
        "PostToHall",    "RestoreHall", "MinimizeHall",  "HoldOrders",      "ReleaseOrders", "WriteNow",
        "CancelConnect", "CloseSocket", "ConnectDirect", "ConnectViaProxy", "Notice",        "MessageBox",
        "EndProcess",    "WaitSeconds", "SleepSeconds",  "NewGameReset",    "ClearTable",    "UnloadTable"};
    const std::string name = call.substr(0, call.find(' '));
    for (const char* end : kEnds)
        if (name == end) return true;
    return false;
}

// The controls a call acts on: a seat's controls and a status line by their
// number ("Cash 2", "StatusLine 0"); any other call acts on the thing its name
// says without the verb and the plural ("ShowSign 0 401 4 0" and "HideSigns"
// act on "Sign").
inline std::vector<std::string> ControlsOf(const std::string& call) {
    const std::size_t space = call.find(' ');
    const std::string name = call.substr(0, space);
    const std::string arg =
        space == std::string::npos ? std::string() : call.substr(space + 1, call.find(' ', space + 1) - space - 1);
    auto atSeat = [&](std::initializer_list<const char*> controls) {
        std::vector<std::string> out;
        for (const char* c : controls) out.push_back(std::string(c) + " " + arg);
        return out;
    };
    // A seat: its ready mark, portrait, labels and side name.
    if (name == "ShowReadyMark") return atSeat({"ReadyMark"});
    if (name == "HideReadyMarks") return {"ReadyMark 0", "ReadyMark 1", "ReadyMark 2", "ReadyMark 3", "ReadyMark 4"};
    if (name == "SetReadyMarkClass") return atSeat({"ReadyMarkPicture"});
    if (name == "ClearSeat") return atSeat({"ReadyMark", "Portrait", "Name", "Cash", "Level"});
    if (name == "ClearMarkAndPortrait") return atSeat({"ReadyMark", "Portrait"});
    if (name == "ShowPlayer" && !arg.empty()) return atSeat({"Portrait", "Name", "Cash", "Level", "SideName"});
    if (name == "ClearSideName") return atSeat({"SideName"});
    if (name == "ShowSeatCash") return atSeat({"Cash"});
    if (name == "ShowSeatLevel") return atSeat({"Level"});
    // The status area's two lines; a text added by the two-line rule can move line 1 into line 0.
    if (name == "SetStatusLine" || name == "ClearStatusLine") return atSeat({"StatusLine"});
    if (name == "AddStatusText") return {"StatusLine 0", "StatusLine 1"};
    if (name == "ShowChatLine") return {"ChatHistory", "StatusLine 0", "StatusLine 1"};
    // The turn clock and its number, whatever counts down in it.
    for (const char* n : {"ShowCountdown", "HideCountdown", "ShowTurnClock", "PlaceTurnClock", "ShowDecisionClock"})
        if (name == n) return {"Clock"};
    // The main sound buffer: each new sound stops the last, and the volume is the sound's.
    if (name == "PlayWave" || name == "SetWaveVolume" || name == "PlayOwnClip") return {"MainBuffer"};
    if (name == "SaveGameSheet" || name == "DeleteHistory") return {"HistoryFile"};
    if (name == "KeepAliveOn" || name == "KeepAliveOff") return {"KeepAlive"};
    // The own hand's pictures.
    for (const char* n :
         {"LayoutOwnHand", "DrawOwnCard", "CloseUpOwnHand", "PlaceOwnCards", "DrawOwnPlay", "ShowDealtCard"})
        if (name == n) return {"OwnCards"};
    // The other seats' cards and speech.
    if (name == "DrawSeatPlay" || name == "HideSeatCards") return {"SeatCards"};
    if (name == "FinishSeatPlay") return {"Speech", "SeatFinish"};
    // The result windows: their showing and their contents.
    if (name == "PopUpScore" || name == "ShowScore") return {"ScoreWindow"};
    if (name == "ShowHero" || name == "ToggleHero") return {"HeroWindow"};
    if (name == "ToggleScoreSheet") return {"ScoreWindow", "Sheet"};
    if (name == "HideResultWindows") return {"ScoreWindow", "HeroWindow"};
    if (name == "HideTable") return {"Table", "ScoreWindow", "HeroWindow"};
    if (name == "ClearResultLists" || name == "ShowSheet") return {"Sheet"};
    if (name == "AddHeroScore" || name == "AddHeroGame") return {"HeroLists"};
    if (name == "ShowSeatInResults") return atSeat({"ResultHead"});
    if (name == "ClearResults")
        return {"ScoreWindow",  "HeroWindow",   "Sheet",        "HeroLists",   "ResultHead 0",
                "ResultHead 1", "ResultHead 2", "ResultHead 3", "ResultHead 4"};
    // The exit windows and the side windows.
    if (name == "ToggleExitDialog" || name == "CloseExitConfirmation") return {"ExitDialog"};
    if (name == "ShowOtherExit") return {"OtherExit"};
    if (name == "UnloadExitWindows") return {"ExitDialog", "OtherExit"};
    if (name == "ToggleChatHistory") return {"ChatWindow"};
    if (name == "ToggleSoundSettings") return {"SoundSettings"};
    if (name == "HideSideWindows") return {"ChatWindow", "SoundSettings"};
    std::string subject = name;
    for (std::string_view verb : {"Show", "Hide", "Clear", "Load", "Unload", "Start", "Stop", "Set", "Play", "Place",
                                  "Draw", "Close", "Park", "Minimize", "Restore"}) {
        if (subject.size() > verb.size() && subject.compare(0, verb.size(), verb) == 0) {
            subject = subject.substr(verb.size());
            break;
        }
    }
    if (subject.size() > 2 && subject.back() == 's' && subject[subject.size() - 2] != 's') subject.pop_back();
    return {subject};
}

inline CallOutcome OutcomeOf(const std::vector<std::string>& calls) {
    CallOutcome o;
    for (const std::string& call : calls) {
        if (EndsAStretch(call)) {
            o.stretches.push_back({call, {}});
            continue;
        }
        for (const std::string& control : ControlsOf(call)) o.stretches.back().controls[control].push_back(call);
    }
    return o;
}

inline void PrintTo(const CallOutcome& o, std::ostream* os) {
    for (const CallOutcome::Stretch& s : o.stretches) {
        *os << "\n  -- " << (s.opening.empty() ? "(start)" : s.opening);
        for (const auto& [control, calls] : s.controls) {
            *os << "\n    " << control << ":";
            for (const std::string& c : calls) *os << " [" << c << "]";
        }
    }
}

}  // namespace qintar::testing
