// What a log of port calls (RecordingPorts::calls) leaves a player seeing and
// the lobby and the server receiving, whatever the order of calls that do not
// depend on each other. Calls on the same thing (a status line, the banner,
// the signs, the ready marks, the keep-alive ...) keep their order: the last
// one decides what shows. Everything that leaves the table or stops it (the
// lobby's messages, the commands written, the boxes, the waits, the process's
// end) keeps its order too, and nothing crosses a reset of the whole table.
// Calls on different things may come in any order.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace qintar::testing {

struct CallOutcome {
    // What leaves the table, in its order.
    std::vector<std::string> Outside;
    // The calls on the table by the thing they act on, between the resets of
    // the whole table: a reset ends one part and starts the next.
    std::vector<std::map<std::string, std::vector<std::string>>> Parts{1};
    bool operator==(const CallOutcome&) const = default;
};

// The calls that reset everything the table shows.
inline bool ResetsTheTable(const std::string& call) {
    return call == "NewGameReset" || call == "ClearTable" || call == "UnloadTable";
}

// The thing a call acts on: its name without the verb and the plural
// ("ShowSign 0 401 4 0" and "HideSigns" act on "Sign"), a status line by its
// number, the seats (who sits, the ready marks) as one, and "outside" for what
// leaves the table.
inline std::string CallSubject(const std::string& call) {
    const std::string name = call.substr(0, call.find(' '));
    static const char* const kOutside[] = {"PostToHall",    "RestoreHall",   "MinimizeHall",    "Notice",
                                           "MessageBox",    "EndProcess",    "WriteNow",        "CancelConnect",
                                           "CloseSocket",   "ConnectDirect", "ConnectViaProxy", "HoldOrders",
                                           "ReleaseOrders", "WaitSeconds",   "SleepSeconds"};
    for (const char* o : kOutside)
        if (name == o) return "outside";
    if (name == "SetStatusLine" || name == "ClearStatusLine") {
        const std::size_t at = call.find(' ');
        return "StatusLine" + (at == std::string::npos ? std::string() : call.substr(at, 2));
    }
    if (name == "KeepAliveOn" || name == "KeepAliveOff") return "KeepAlive";
    // Who sits at a seat and the seat's ready mark: one thing.
    static const char* const kSeat[] = {"ClearSeat",      "ClearMarkAndPortrait", "ShowReadyMark",
                                        "HideReadyMarks", "SetReadyMarkClass",    "ClearSideName"};
    for (const char* s : kSeat)
        if (name == s) return "Seat";
    if (name == "ShowPlayer" && call != name) return "Seat";  // "ShowPlayer" alone is the animation place
    std::string subject = name;
    for (std::string_view verb : {"Show", "Hide", "Clear", "Load", "Unload", "Start", "Stop", "Set", "Play", "Place",
                                  "Draw", "Close", "Park", "Minimize", "Restore"}) {
        if (subject.size() > verb.size() && subject.compare(0, verb.size(), verb) == 0) {
            subject = subject.substr(verb.size());
            break;
        }
    }
    if (subject.size() > 2 && subject.back() == 's' && subject[subject.size() - 2] != 's') subject.pop_back();
    return subject;
}

inline CallOutcome OutcomeOf(const std::vector<std::string>& calls) {
    CallOutcome o;
    for (const std::string& call : calls) {
        if (ResetsTheTable(call)) {
            o.Parts.push_back({{"reset", {call}}});
            o.Parts.emplace_back();
            continue;
        }
        const std::string subject = CallSubject(call);
        if (subject == "outside") {
            o.Outside.push_back(call);
        } else {
            o.Parts.back()[subject].push_back(call);
        }
    }
    return o;
}

inline void PrintTo(const CallOutcome& o, std::ostream* os) {
    *os << "\n  outside:";
    for (const std::string& c : o.Outside) *os << " [" << c << "]";
    for (const auto& part : o.Parts) {
        *os << "\n  --";
        for (const auto& [subject, calls] : part) {
            *os << "\n  " << subject << ":";
            for (const std::string& c : calls) *os << " [" << c << "]";
        }
    }
}

}  // namespace qintar::testing
