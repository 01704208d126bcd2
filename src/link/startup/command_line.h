// The start-up line the lobby hands over: 13 fields, each ended by "$".
// Reading it is a pure function so every rule can be checked on its own; the
// result carries the login ticket and the proxy password, which are never logged.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qintar {

inline constexpr int kStartupFieldCount = 13;
inline constexpr std::size_t kMaxAccountChars = 16;  // the account field of the login command
inline constexpr std::size_t kMaxTicketChars = 240;  // [32] to [271]
inline constexpr std::size_t kMaxProxyCredentialChars = 255;

// The values of the 13 fields (UTF-8 texts).
struct StartupLine {
    std::string Account;      // field 1
    std::string LoginTicket;  // field 2, secret
    std::string ServerHost;   // field 3
    std::uint16_t ServerPort = 0;
    std::string Location;  // field 5
    std::int16_t ProxyType = 0;
    std::string ProxyHost;  // field 7
    std::uint16_t ProxyPort = 0;
    std::string ProxyUser;  // field 9
    std::string ProxyPass;  // field 10, secret
    bool NamedHallMode = false;
    std::string HallTitle;     // field 12, used only in named-lobby mode
    std::string TableCaption;  // field 13, used only in named-lobby mode
};

enum class StartupLineError {
    None,
    Empty,      // nothing but blanks: the program was not started by the lobby
    Malformed,  // any other broken line: start-up fails as a whole
};

struct StartupLineResult {
    StartupLineError Error = StartupLineError::None;
    StartupLine Line;
    bool Ok() const { return Error == StartupLineError::None; }
};

// Reads a UTF-8 start-up line by the rules of the lobby contract.
StartupLineResult ParseStartupLine(std::string_view text);

// The start-up line of this process: when the only argument is "-", the line
// `readLine` reads from standard input, else the arguments (without the
// program name) joined by single spaces. Nothing when `readLine` gives nothing
// (the program was asked to end while it waited for the line).
std::optional<std::string> ReadStartupText(const std::vector<std::string>& args,
                                           const std::function<std::optional<std::string>()>& readLine);

// Overwrites the arguments' text with zero bytes in place. The kernel shows a
// process's command line (/proc/PID/cmdline, ps) from that memory, so once they
// are blanked the line's ticket and password no longer show to other users.
void BlankArguments(std::span<char* const> args);

// The program's arguments copied out of the process's own memory, so that those
// can be blanked before anything else runs: the toolkit is built on the copy
// (it takes its own options out of it, as it would of the originals) and the
// start-up line is read from what it leaves. The copy must outlive the toolkit.
class ArgumentCopy {
public:
    ArgumentCopy(int argc, const char* const* argv);
    ArgumentCopy(const ArgumentCopy&) = delete;
    ArgumentCopy& operator=(const ArgumentCopy&) = delete;

    // The count and the vector the toolkit takes (and changes in place), the
    // vector ended by a null pointer.
    int& Count() { return count_; }
    char** Values() { return pointers_.data(); }
    // The arguments after the program's name that the copy still holds.
    std::vector<std::string> Rest() const;

private:
    std::vector<std::string> texts_;
    std::vector<char*> pointers_;
    int count_ = 0;
};

// The size of the location label's font: design size 12, 10 on the small scale,
// and 2 points smaller again for a location of more than 10 characters.
int LocationFontSize(const std::string& location, bool smallScale);

// The lobby window title used when the line does not name one.
inline constexpr const char* kDefaultHallTitle = "璨枢山庄";

// The title of the lobby window the line names, readable before the line is
// fully checked (for the second-copy refusal): field 12 in named-lobby mode,
// else the default title.
std::string HallTitleOf(std::string_view text);

}  // namespace qintar
