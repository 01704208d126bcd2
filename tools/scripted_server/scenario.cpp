/*
 * Turns scenario text into a list of ScriptStep values, one for each line that holds words.
 * ParseScenario reads the text line by line and splits each line with Words. It picks the step
 * kind by the first word and the number of words. Field turns the remaining words into bytes of
 * the step's command, or Option reads them as a named millisecond value. Number reads every
 * number, in decimal or 0x hex. The first line that cannot be read ends the parse, and its line
 * number goes into the error.
 */
#include "scripted_server/scenario.h"

#include "core/gbk.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <sstream>

namespace qintar::tools {

namespace {

// Splits a line into words; a double-quoted part (with \" and \\) stays one word.
bool Words(std::string_view line, std::vector<std::string>& words, std::string& error) {
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // A backslash takes the next character literally. A backslash that is the last
            // character on the line is added as itself.
            if (c == '\\' && i + 1 < line.size()) {
                word += line[++i];
            } else if (c == '"') {
                quoted = false;
            } else {
                word += c;
            }
        } else if (c == '"') {
            // A quote opens quoted mode and counts as a word even if nothing follows, so "" yields
            // one empty word. A quote in the middle of a word joins both parts without the quotes:
            // a:text="x y" becomes the single word a:text=x y.
            quoted = inWord = true;
        } else if (c == '#') {
            // Only outside quotes does '#' end the line; inside quotes it is kept as text.
            break;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // A quote still open at the end rejects the line rather than keeping a partial word.
    if (quoted) {
        error = "unterminated quote";
        return false;
    }
    if (inWord) words.push_back(word);
    return true;
}

bool Number(std::string_view s, long long& out) {
    int base = 10;
    // The prefix switches to base 16 only when something follows it. "0x" alone is read in decimal
    // and fails at the 'x'.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        s.remove_prefix(2);
        base = 16;
    }
    if (s.empty()) return false;
    // The whole string must be consumed, so "12a" and "+5" are rejected, and an out-of-range value
    // gives an error code. A leading '-' is accepted, so callers check the sign themselves.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out, base);
    return ec == std::errc() && end == s.data() + s.size();
}

// One field written into the step's command; with `checked`, its offsets are added there.
bool Field(const std::string& word, ScriptStep& step, std::string& error, std::vector<std::size_t>* checked = nullptr) {
    const std::size_t eq = word.find('=');
    if (eq == std::string::npos) {
        error = "expected OFF=VALUE, got " + word;
        return false;
    }
    std::string key = word.substr(0, eq);
    const std::string value = word.substr(eq + 1);
    long long n = 0;
    // partial sets how many bytes are written rather than setting a byte. Any length from 0 to
    // kCommandSize is accepted.
    if (key == "partial") {
        if (!Number(value, n) || n < 0 || n > static_cast<long long>(kCommandSize)) {
            error = "bad partial length " + value;
            return false;
        }
        step.length = static_cast<std::size_t>(n);
        return true;
    }
    // A field without a ':KIND' suffix writes a single byte.
    std::string kind = "u8";
    if (const std::size_t colon = key.find(':'); colon != std::string::npos) {
        kind = key.substr(colon + 1);
        key = key.substr(0, colon);
    }
    long long offset = 0;
    // The start must lie inside the command. Whether the value also fits is checked below, once
    // its bytes are known.
    if (!Number(key, offset) || offset < 0 || offset >= static_cast<long long>(kCommandSize)) {
        error = "bad offset " + key;
        return false;
    }
    std::vector<std::uint8_t> bytes;
    if (kind == "text") {
        // ToGbk's bytes are copied as they are, and no terminator is written here.
        const std::string gbk = ToGbk(value);
        bytes.assign(gbk.begin(), gbk.end());
    } else if (kind == "hex") {
        if (value.size() % 2 != 0) {
            error = "odd hex length";
            return false;
        }
        for (std::size_t i = 0; i < value.size(); i += 2) {
            long long b = 0;
            // Each pair of digits is read through Number with a 0x prefix, so "A1B2" gives the
            // bytes 0xA1 and 0xB2.
            if (!Number("0x" + value.substr(i, 2), b)) {
                error = "bad hex " + value;
                return false;
            }
            bytes.push_back(static_cast<std::uint8_t>(b));
        }
    } else {
        if (!Number(value, n)) {
            error = "bad number " + value;
            return false;
        }
        // Only the low `size` bytes of the value are kept. For example, 0x1234 given as u8 writes
        // 0x34.
        const auto v = static_cast<unsigned long long>(n);
        int size = 0;
        bool bigEndian = false;
        if (kind == "u8")
            size = 1;
        else if (kind == "u16")
            size = 2;
        else if (kind == "u32")
            size = 4;
        else if (kind == "be32")
            size = 4, bigEndian = true;
        if (size == 0) {
            error = "unknown field kind " + kind;
            return false;
        }
        for (int i = 0; i < size; ++i) {
            // The little-endian kinds put the lowest byte first, and be32 reverses the shift. So
            // 0x01020304 as be32 writes 01 02 03 04, and as u32 writes 04 03 02 01.
            const int shift = 8 * (bigEndian ? size - 1 - i : i);
            bytes.push_back(static_cast<std::uint8_t>(v >> shift));
        }
    }
    // A field can start inside the command yet run past its end, such as a u32 at offset
    // kCommandSize-2. It is refused before anything is copied.
    if (static_cast<std::size_t>(offset) + bytes.size() > kCommandSize) {
        error = "field runs past the command: " + word;
        return false;
    }
    std::copy(bytes.begin(), bytes.end(), step.command.begin() + offset);
    // For an expect, each byte written is recorded as an offset to compare. Overlapping fields
    // record some offsets twice, and the caller removes the duplicates.
    if (checked != nullptr) {
        for (std::size_t i = 0; i < bytes.size(); ++i) checked->push_back(static_cast<std::size_t>(offset) + i);
    }
    return true;
}

// Reads "timeout=MS" or "pause=MS" style options after the main words; a time limit may also be "none"
// (kNoLimit).
bool Option(const std::vector<std::string>& words, std::size_t from, const std::string& name, int& value,
            std::string& error) {
    // Every word from `from` onward must be this named option. Any other word, a negative value,
    // or a value past int's range fails the line. A repeated option keeps its last value.
    for (std::size_t i = from; i < words.size(); ++i) {
        long long n = 0;
        const bool named = words[i].rfind(name + "=", 0) == 0;
        const std::string given = named ? words[i].substr(name.size() + 1) : std::string();
        // Only timeout accepts "none"; pause=none is refused.
        if (named && name == "timeout" && given == "none") {
            value = kNoLimit;
        } else if (named && Number(given, n) && n >= 0 && n <= std::numeric_limits<int>::max()) {
            value = static_cast<int>(n);
        } else {
            error = "unexpected " + words[i];
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<std::vector<ScriptStep>> ParseScenario(std::string_view text, std::string& error) {
    std::vector<ScriptStep> steps;
    int lineNumber = 0;
    // getline splits the copied text at '\n'. A '\r' left by CRLF line endings is treated as a
    // blank by Words.
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) {
        ++lineNumber;
        std::vector<std::string> w;
        std::string why;
        // fail puts the current line number before the reason and aborts the whole parse.
        auto fail = [&](const std::string& reason) {
            error = "line " + std::to_string(lineNumber) + ": " + reason;
            return std::nullopt;
        };
        if (!Words(line, w, why)) return fail(why);
        // Blank and comment-only lines give no step, but they still count toward line numbers.
        if (w.empty()) continue;
        ScriptStep s;
        s.line = lineNumber;
        const std::string& verb = w[0];
        long long n = 0;
        // needNumber leaves its value in n, which the branch conditions and bodies then read. n
        // only holds that value after needNumber has run in the same condition, so the order of
        // the && terms matters.
        auto needNumber = [&](std::size_t i) { return w.size() > i && Number(w[i], n) && n >= 0; };
        if (verb == "accept" && w.size() == 1) {
            s.kind = ScriptStep::Kind::Accept;
        } else if (verb == "send" && needNumber(1) && n < 256) {
            s.kind = ScriptStep::Kind::Send;
            s.command[kTypeOffset] = static_cast<std::uint8_t>(n);
            for (std::size_t i = 2; i < w.size(); ++i) {
                if (!Field(w[i], s, why)) return fail(why);
            }
        } else if (verb == "on" && w.size() > 3 && w[2] == "send" && needNumber(3) && n < 256) {
            s.kind = ScriptStep::Kind::On;
            s.mark = w[1];
            s.command[kTypeOffset] = static_cast<std::uint8_t>(n);
            for (std::size_t i = 4; i < w.size(); ++i) {
                if (!Field(w[i], s, why)) return fail(why);
            }
        } else if (verb == "chunk" && needNumber(1)) {
            s.kind = ScriptStep::Kind::Chunk;
            s.number = static_cast<int>(n);
            if (!Option(w, 2, "pause", s.ms, why)) return fail(why);
        } else if (verb == "split" && w.size() > 1) {
            s.kind = ScriptStep::Kind::Split;
            for (std::size_t i = 1; i < w.size(); ++i) {
                if (!needNumber(i)) return fail("bad split point " + w[i]);
                s.points.push_back(static_cast<std::size_t>(n));
            }
        } else if (verb == "hold" && w.size() == 1) {
            s.kind = ScriptStep::Kind::Hold;
        } else if (verb == "flush" && w.size() == 1) {
            s.kind = ScriptStep::Kind::Flush;
        } else if (verb == "wait" && needNumber(1) && w.size() == 2) {
            s.kind = ScriptStep::Kind::Wait;
            s.ms = static_cast<int>(n);
        } else if (verb == "expect" && needNumber(1) && n < 256) {
            s.kind = ScriptStep::Kind::Expect;
            s.number = static_cast<int>(n);
            // The default limit is 10 s, replaced by a timeout= word if one is given.
            s.ms = 10000;
            std::size_t i = 2;
            // Fields are read up to the first timeout= word. Option then requires every later word
            // to be a timeout=, so a field placed after the timeout fails the line.
            for (; i < w.size() && w[i].rfind("timeout=", 0) != 0; ++i) {
                // partial= would only change the write length, which an expect never uses, so it
                // is refused here rather than ignored.
                if (w[i].rfind("partial=", 0) == 0) return fail("an expect takes no partial=");
                if (!Field(w[i], s, why, &s.checked)) return fail(why);
            }
            if (!Option(w, i, "timeout", s.ms, why)) return fail(why);
            // Sorting and removing duplicates means each offset is compared once. For example,
            // 4:u16=1 and 5=0 record 4, 5, 5 and leave 4, 5.
            std::sort(s.checked.begin(), s.checked.end());
            s.checked.erase(std::unique(s.checked.begin(), s.checked.end()), s.checked.end());
        } else if (verb == "gate" && w.size() > 1) {
            s.kind = ScriptStep::Kind::Gate;
            s.mark = w[1];
            // A gate waits 60 s unless it is given a timeout.
            s.ms = 60000;
            if (!Option(w, 2, "timeout", s.ms, why)) return fail(why);
        } else if (verb == "close" && w.size() == 1) {
            s.kind = ScriptStep::Kind::Close;
        } else if (verb == "await-close") {
            s.kind = ScriptStep::Kind::AwaitClose;
            s.ms = 10000;
            if (!Option(w, 1, "timeout", s.ms, why)) return fail(why);
        } else {
            // An unknown verb, or a known verb with the wrong words, rejects the whole scenario.
            return fail("cannot read: " + line);
        }
        steps.push_back(std::move(s));
    }
    return steps;
}

}  // namespace qintar::tools
