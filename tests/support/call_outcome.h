// What a log of port calls (RecordingPorts::calls, entries as call_log.h
// writes them) leaves a player seeing and the lobby and the server receiving,
// whatever the order of calls that do not depend on each other.
//
// The calls that leave the table (the commands queued or written, the
// connection opened or closed, the lobby's messages, the boxes, the process's
// end), the waits and the resets of the table keep their order, and each one
// ends a stretch of the log: a call on the table stays on its side of them,
// because the player sees the table as it stands at a wait, the lobby and the
// server act on what they receive while the table stands as it does, and a
// reset clears what came before it. Within a stretch, calls on one control
// keep their order, the last one deciding what shows; a call that acts on
// several controls, or on every one of a kind ("ReadyMark *"), keeps its place
// among the calls on each of them. Calls on different controls between the
// same two stretch ends may come in any order. Each entry names its controls
// (the fakes name them); an entry that names none fails the test.
#pragma once

#include "support/call_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <string>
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
inline bool EndsAStretch(const LoggedCall& call) {
    if (call.controls.size() != 1) return false;
    for (std::string_view outside : {kServer, kLobby, kBox, kProcess, kWait, kReset})
        if (call.controls[0] == outside) return true;
    return false;
}

namespace detail {
// "ReadyMark 2" -> {"ReadyMark", "2"}; "Clock" -> {"Clock", ""}.
inline std::pair<std::string, std::string> KindAndNumber(const std::string& control) {
    const std::size_t space = control.rfind(' ');
    if (space == std::string::npos) return {control, ""};
    return {control.substr(0, space), control.substr(space + 1)};
}

inline CallOutcome::Stretch StretchOf(std::string opening, const std::vector<LoggedCall>& calls) {
    CallOutcome::Stretch s{std::move(opening), {}};
    // The numbered controls the stretch names, by kind: a call on every one of
    // a kind takes its place among the calls on each of them.
    std::map<std::string, std::set<std::string>> numbered;
    for (const LoggedCall& call : calls)
        for (const std::string& control : call.controls)
            if (const auto [kind, number] = KindAndNumber(control); !number.empty() && number != "*")
                numbered[kind].insert(control);
    for (const LoggedCall& call : calls) {
        std::set<std::string> reached;
        for (const std::string& control : call.controls) {
            reached.insert(control);
            if (const auto [kind, number] = KindAndNumber(control); number == "*")
                reached.insert(numbered[kind].begin(), numbered[kind].end());
        }
        for (const std::string& control : reached) s.controls[control].push_back(call.call);
    }
    return s;
}
}  // namespace detail

inline CallOutcome OutcomeOf(const std::vector<std::string>& log) {
    CallOutcome o;
    o.stretches.clear();
    std::string opening;
    std::vector<LoggedCall> stretch;
    for (const std::string& entry : log) {
        LoggedCall call = ParseEntry(entry);
        if (!call.named) {
            ADD_FAILURE() << "a call log entry names no control: " << entry;
            call.controls = {entry};
        }
        if (EndsAStretch(call)) {
            o.stretches.push_back(detail::StretchOf(opening, stretch));
            opening = entry;
            stretch.clear();
            continue;
        }
        stretch.push_back(std::move(call));
    }
    o.stretches.push_back(detail::StretchOf(opening, stretch));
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
