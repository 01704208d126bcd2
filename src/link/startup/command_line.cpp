/*
 * Parses the start-up text, a run of "$"-ended fields, into a StartupLine with an error kind.
 * Trimming, splitting and strict number parsing back the field checks. Other helpers pick the
 * start-up text from the arguments or a read line, blank argument memory, keep a copy of argv,
 * size the location font and find the lobby title.
 */
#include "link/startup/command_line.h"

#include "core/text.h"

#include <charconv>
#include <cstring>

namespace qintar {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Cuts the first `count` "$"-ended fields off `text`; fewer fields give nullopt.
std::optional<std::vector<std::string_view>> SplitFields(std::string_view text, int count) {
    std::vector<std::string_view> fields;
    for (int i = 0; i < count; ++i) {
        const auto end = text.find('$');
        // Fewer than `count` separators give nullopt; whatever follows the last taken field is not
        // returned. With count 2, "a$b$c" gives {"a", "b"}.
        if (end == std::string_view::npos) return std::nullopt;
        fields.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    return fields;
}

// A whole decimal number (blanks around it allowed) no greater than `max`.
template <typename T> std::optional<T> ParseNumber(std::string_view field, unsigned long max) {
    field = Trim(field);
    if (field.empty()) return std::nullopt;
    // Only digits pass, so a sign or a blank inside the number is rejected.
    for (char c : field) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    unsigned long value = 0;
    const auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    // Too large for unsigned long, or over `max` (for example "70000" for a port), gives nullopt.
    if (ec != std::errc() || ptr != field.data() + field.size() || value > max) return std::nullopt;
    return static_cast<T>(value);
}

// The flag is on when the number the field starts with is 1.
bool LeadingNumberIsOne(std::string_view field) {
    while (!field.empty() && IsBlank(field.front())) field.remove_prefix(1);
    std::size_t digits = 0;
    while (digits < field.size() && field[digits] >= '0' && field[digits] <= '9') ++digits;
    // "" and "x1" are off; "01" and "1abc" are on, since only the leading number counts.
    if (digits == 0) return false;
    unsigned long value = 0;
    const auto [ptr, ec] = std::from_chars(field.data(), field.data() + digits, value);
    if (ec != std::errc() || value != 1) return false;
    // "1.0" is still 1; "1.5" is not.
    std::size_t i = digits;
    if (i < field.size() && field[i] == '.') {
        for (++i; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
            if (field[i] != '0') return false;
        }
    }
    return true;
}

// Every character takes one byte on the wire: plain ASCII.
bool IsSingleByteText(std::string_view s) {
    for (unsigned char c : s) {
        if (c >= 0x80) return false;
    }
    return true;
}

}  // namespace

StartupLineResult ParseStartupLine(std::string_view text) {
    StartupLineResult result;
    text = Trim(text);
    if (text.empty()) {
        result.Error = StartupLineError::Empty;
        return result;
    }
    // From here every early return reports Malformed.
    result.Error = StartupLineError::Malformed;
    // After trimming, the text must end with '$'.
    if (text.back() != '$') return result;
    const auto fields = SplitFields(text, kStartupFieldCount);
    if (!fields) return result;
    const auto& f = *fields;

    StartupLine& line = result.Line;
    line.Account = f[0];
    line.LoginTicket = f[1];
    line.ServerHost = f[2];
    // Numbers are checked only after every text field is stored, so a Malformed result still
    // carries those fields.
    const auto serverPort = ParseNumber<std::uint16_t>(f[3], 65535);
    line.Location = f[4];
    const auto proxyType = ParseNumber<std::int16_t>(f[5], 32767);
    line.ProxyHost = f[6];
    const auto proxyPort = ParseNumber<std::uint16_t>(f[7], 65535);
    line.ProxyUser = f[8];
    line.ProxyPass = f[9];
    line.NamedHallMode = LeadingNumberIsOne(f[10]);
    line.HallTitle = f[11];
    line.TableCaption = f[12];

    if (!serverPort || !proxyType || !proxyPort) return result;
    line.ServerPort = *serverPort;
    line.ProxyType = *proxyType;
    line.ProxyPort = *proxyPort;

    // Account and ticket must be ASCII and are limited in bytes.
    if (!IsSingleByteText(line.Account) || line.Account.size() > kMaxAccountChars) return result;
    if (!IsSingleByteText(line.LoginTicket) || line.LoginTicket.size() > kMaxTicketChars) return result;
    // Proxy credentials are measured with CharCount rather than byte size, and are not held to
    // ASCII.
    if (static_cast<std::size_t>(CharCount(line.ProxyUser)) > kMaxProxyCredentialChars) return result;
    if (static_cast<std::size_t>(CharCount(line.ProxyPass)) > kMaxProxyCredentialChars) return result;

    result.Error = StartupLineError::None;
    return result;
}

std::optional<std::string> ReadStartupText(const std::vector<std::string>& args,
                                           const std::function<std::optional<std::string>()>& readLine) {
    // A single "-" means the text comes from `readLine`, which may give nullopt.
    if (args.size() == 1 && args[0] == "-") return readLine();
    // Otherwise the arguments are joined with single spaces; no arguments give "".
    std::string joined;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i > 0) joined += ' ';
        joined += args[i];
    }
    return joined;
}

// Zeroes each argument's bytes in place, up to its terminator; null entries are skipped.
void BlankArguments(std::span<char* const> args) {
    for (char* arg : args)
        if (arg != nullptr) std::memset(arg, 0, std::strlen(arg));
}

ArgumentCopy::ArgumentCopy(int argc, const char* const* argv) : texts_(argv, argv + argc), count_(argc) {
    // The texts are all in place before their addresses are taken.
    for (std::string& text : texts_) pointers_.push_back(text.data());
    // A trailing null, as in argv.
    pointers_.push_back(nullptr);
}

std::vector<std::string> ArgumentCopy::Rest() const {
    std::vector<std::string> rest;
    // Index 0, the program name, is skipped.
    for (int i = 1; i < count_; ++i) rest.emplace_back(pointers_[static_cast<std::size_t>(i)]);
    return rest;
}

int LocationFontSize(const std::string& location, bool smallScale) {
    int size = smallScale ? 10 : 12;
    // For example, a small scale and an 11-character location give 10 - 2 = 8.
    if (CharCount(location) > 10) size -= 2;
    return size;
}

std::string HallTitleOf(std::string_view text) {
    // Reads only the first 12 fields and does not require a final '$'; the title comes from field
    // 11 only when flag field 10 is on, and kDefaultHallTitle is returned otherwise.
    const auto fields = SplitFields(Trim(text), 12);
    if (fields && LeadingNumberIsOne((*fields)[10])) return std::string((*fields)[11]);
    return kDefaultHallTitle;
}

}  // namespace qintar
