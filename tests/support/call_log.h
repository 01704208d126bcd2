// The entries of a call log (RecordingPorts::calls, RecordingResults::calls):
// each names the controls the call acts on, then the call, as
// "SeatVideo 1: ClearSeatVideo 1". The recording fake names them where it is
// written, one name for each control whichever port reaches it.
//
// A control of which the table has several alike (a seat's portrait, a status
// line, a speech bubble) carries its number ("Portrait 2"); "*" stands for
// every one of them ("ReadyMark *: HideReadyMarks"). A call on several
// controls names each ("ReadyMark 2, Portrait 2: ClearMarkAndPortrait 2"),
// joined by the helpers below, never by hand.
// A call that leaves the table, waits or resets it names what it reaches
// instead: the server (commands queued or written, the connection opened or
// closed), the lobby, a box (a notice or a message box), the process, a wait,
// or a reset of the table.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace qintar::testing {

inline constexpr std::string_view kServer = "Server";
inline constexpr std::string_view kLobby = "Lobby";
inline constexpr std::string_view kBox = "Box";
inline constexpr std::string_view kProcess = "Process";
inline constexpr std::string_view kWait = "Wait";
inline constexpr std::string_view kReset = "Reset";

// A log entry: "<controls>: <call>".
inline std::string Entry(std::string_view controls, std::string_view call) {
    return std::string(controls) + ": " + std::string(call);
}

// Several controls, each named as the helpers here name it: "ScoreWindow, HeroWindow",
// "ChatHistory, StatusLine *".
inline std::string Controls(std::initializer_list<std::string_view> controls) {
    std::string out;
    for (std::string_view c : controls) {
        if (!out.empty()) out += ", ";
        out += c;
    }
    return out;
}

// Controls numbered alike: "Portrait 2", or "Portrait 2, Name 2" for several.
inline std::string At(std::initializer_list<std::string_view> controls, int number) {
    std::string out;
    for (std::string_view c : controls) {
        if (!out.empty()) out += ", ";
        out += std::string(c) + " " + std::to_string(number);
    }
    return out;
}
inline std::string At(std::string_view control, int number) { return At({control}, number); }
// Every control of that name: "ReadyMark *".
inline std::string Every(std::string_view control) { return std::string(control) + " *"; }

// An entry taken apart; `named` is false for a line that names no control.
struct LoggedCall {
    std::vector<std::string> controls;
    std::string call;
    bool named = false;
};

inline LoggedCall ParseEntry(const std::string& entry) {
    LoggedCall out;
    const std::size_t colon = entry.find(": ");
    if (colon == std::string::npos) {
        out.call = entry;
        return out;
    }
    out.named = true;
    out.call = entry.substr(colon + 2);
    const std::string controls = entry.substr(0, colon);
    for (std::size_t from = 0;;) {
        const std::size_t comma = controls.find(", ", from);
        out.controls.push_back(controls.substr(from, comma - from));
        if (comma == std::string::npos) break;
        from = comma + 2;
    }
    return out;
}

// A command queued on the link, and one written past the queue, as the log names them.
inline std::string Queued(int type) { return Entry(kServer, "SendCommand " + std::to_string(type)); }
inline std::string Written(int type) { return Entry(kServer, "WriteNow " + std::to_string(type)); }

// The call of an entry without its controls: "ClearSeatVideo 1".
inline std::string CallOf(const std::string& entry) { return ParseEntry(entry).call; }

}  // namespace qintar::testing
