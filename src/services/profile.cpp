/*
 * Reads and edits INI files held as GBK bytes. The path functions load the whole file into lines,
 * find the first section whose name matches, change the lines and store the whole file again
 * through a temporary. Names compare case-insensitively for ASCII letters and byte for byte for
 * double-byte pairs, and scans step over whole pairs, so a trail byte is never taken for ']' or
 * '='. SectionEntries, PlaceSection and WithSection do the same work on text in memory and leave
 * storing to the caller.
 */
#include "services/profile.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace qintar::profile {
namespace {

// A GBK lead byte: the byte after it is read as the second half of the same character.
bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Length of the character that starts at s[i]: 2 for a GBK pair, else 1.
std::size_t CharLen(std::string_view s, std::size_t i) {
    // A lead byte in the last position counts as one byte, so no scan reads past the end. In the
    // bytes 0x81 0x5D, the 0x5D (']') is a trail byte and is stepped over with its lead.
    return IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

// Position of the first character c (an ASCII byte) that is not the second
// half of a double-byte character; npos when there is none.
std::size_t FindChar(std::string_view s, char c) {
    for (std::size_t i = 0; i < s.size(); i += CharLen(s, i)) {
        if (s[i] == c) return i;
    }
    return std::string_view::npos;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Text up to its first 0 byte, as a C string argument would be seen.
std::string_view CString(std::string_view s) {
    const auto nul = s.find('\0');
    return nul == std::string_view::npos ? s : s.substr(0, nul);
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

struct Line {
    std::string text;  // without its line end
};

enum class Kind { Blank, Section, Entry };

struct Parsed {
    Kind kind = Kind::Blank;
    // Both views point into the line handed to Parse and are valid only while that text is.
    std::string_view name;   // section or key, trimmed
    std::string_view value;  // for entries, trimmed
};

Parsed Parse(std::string_view line) {
    Parsed p;
    const std::string_view t = Trim(line);
    if (t.empty()) return p;
    // The name runs to the first ']' outside a pair, or to the line's end when there is none.
    // "[abc" gives abc, and any text after ']' is ignored.
    if (t.front() == '[') {
        std::string_view rest = t.substr(1);
        const auto close = FindChar(rest, ']');
        if (close != std::string_view::npos) rest = rest.substr(0, close);
        p.kind = Kind::Section;
        p.name = Trim(rest);
        return p;
    }
    // Every other non-blank line is an entry. A line without '=' is all key with an empty value,
    // and only the first '=' splits, so "a=b=c" gives key a and value b=c.
    p.kind = Kind::Entry;
    const auto eq = FindChar(t, '=');
    if (eq == std::string_view::npos) {
        p.name = t;
    } else {
        p.name = Trim(t.substr(0, eq));
        p.value = Trim(t.substr(eq + 1));
    }
    return p;
}

struct File {
    std::vector<Line> lines;
    std::string eol = "\r\n";
    bool endsWithEol = true;
};

std::optional<File> Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    File f;
    const auto firstLf = data.find('\n');
    // One line end is kept for the whole file, taken from its first LF. A bare LF makes it "\n",
    // and a file with no LF keeps CRLF.
    if (firstLf != std::string::npos && (firstLf == 0 || data[firstLf - 1] != '\r')) f.eol = "\n";
    std::size_t start = 0;
    while (start < data.size()) {
        auto end = data.find('\n', start);
        const bool last = end == std::string::npos;
        if (last) end = data.size();
        std::string text = data.substr(start, end - start);
        if (!text.empty() && text.back() == '\r') text.pop_back();
        f.lines.push_back({std::move(text)});
        // Text ending in an LF yields no empty last line, because the loop ends when start reaches
        // the size. So a then LF gives one line with endsWithEol true, while a, LF, b gives two
        // lines with it false.
        if (last) f.endsWithEol = false;
        start = end + 1;
    }
    return f;
}

// Writes the whole file through a temporary beside it, so a failed write
// never leaves half a file behind.
bool Store(const std::string& path, const File& f) {
    std::string data;
    for (std::size_t i = 0; i < f.lines.size(); ++i) {
        data += f.lines[i].text;
        if (i + 1 < f.lines.size() || f.endsWithEol) data += f.eol;
    }
    std::string tmp = path + ".XXXXXX";
    const int fd = mkstemp(tmp.data());
    if (fd < 0) return false;
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);  // keep the file's mode
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    const bool ok = ::close(fd) == 0 && done == data.size();
    // The rename replaces the old file in one step. On any failure the temporary is removed and
    // the old file is left as it was.
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

// Index range [begin, end) of the body of the first section named `section`;
// begin is the header line. nullopt when there is none.
struct Range {
    std::size_t header;
    std::size_t end;
};

// Only the first section of that name is found, so a later section with the same name is never
// read or edited here. The body is every line up to the next section line.
std::optional<Range> FindSection(const File& f, std::string_view section, std::size_t from = 0) {
    for (std::size_t i = from; i < f.lines.size(); ++i) {
        const Parsed p = Parse(f.lines[i].text);
        if (p.kind != Kind::Section || !NamesEqual(p.name, section)) continue;
        std::size_t end = i + 1;
        while (end < f.lines.size() && Parse(f.lines[end].text).kind != Kind::Section) ++end;
        return Range{i, end};
    }
    return std::nullopt;
}

bool ValidSection(std::string_view s) {
    // A ']' outside a pair would end the header early when read back, so "a]b" is refused.
    return !s.empty() && s.find_first_of("\r\n") == std::string_view::npos &&
           FindChar(s, ']') == std::string_view::npos;
}

bool ValidKey(std::string_view k) {
    // A leading '[' would make the line a section, and an '=' would move the split, so either
    // would read back as another key.
    return !k.empty() && k.front() != '[' && k.find_first_of("\r\n") == std::string_view::npos &&
           FindChar(k, '=') == std::string_view::npos;
}

}  // namespace

bool NamesEqual(std::string_view a, std::string_view b) {
    // The byte lengths must be equal. Pair boundaries follow a, and b's bytes at a pair must match
    // exactly; "Key" and "KEY" are equal.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size();) {
        const std::size_t n = CharLen(a, i);
        if (n == 2) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
        } else if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
        i += n;
    }
    return true;
}

std::optional<std::string> ReadString(const std::string& path, std::string_view section, std::string_view key) {
    section = Trim(CString(section));
    key = Trim(CString(key));
    const auto f = Load(path);
    if (!f) return std::nullopt;
    const auto range = FindSection(*f, section);
    if (!range) return std::nullopt;
    for (std::size_t i = range->header + 1; i < range->end; ++i) {
        const Parsed p = Parse(f->lines[i].text);
        if (p.kind != Kind::Entry || !NamesEqual(p.name, key)) continue;
        std::string_view v = CString(p.value);
        // One matching pair of quotes around the value is dropped: 'ab' gives ab, while a lone
        // opening quote is kept.
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
            v = v.substr(1, v.size() - 2);
        }
        // Cut at the buffer's size, never inside a double-byte character.
        std::size_t len = 0;
        while (len < v.size() && len + CharLen(v, len) <= kMaxValueBytes) len += CharLen(v, len);
        // A pair that would cross the limit is left out whole, so the result can be one byte
        // shorter than kMaxValueBytes.
        return std::string(v.substr(0, len));
    }
    return std::nullopt;
}

bool WriteString(const std::string& path, std::string_view section, std::string_view key, std::string_view value) {
    section = Trim(CString(section));
    key = Trim(CString(key));
    if (!ValidSection(section) || !ValidKey(key)) return false;
    // The value is cut at a NUL, trimmed, and its line breaks made blanks, so it stays on one
    // line: a, CR, LF, b is stored as a, two blanks, b.
    std::string flat(Trim(CString(value)));
    for (char& c : flat) {
        if (c == '\r' || c == '\n') c = ' ';
    }

    File f = Load(path).value_or(File{});
    const auto range = FindSection(f, section);
    if (!range) {
        // The old last line gets its line end before the new header. A section that is not found
        // is appended at the end with this one key.
        f.endsWithEol = true;
        f.lines.push_back({"[" + std::string(section) + "]"});
        f.lines.push_back({std::string(key) + "=" + flat});
        return Store(path, f);
    }
    // insertAt follows the section's last non-blank line, so a new key goes after the last entry
    // and before the blank lines that part it from the next section.
    std::size_t insertAt = range->header + 1;
    for (std::size_t i = range->header + 1; i < range->end; ++i) {
        const Parsed p = Parse(f.lines[i].text);
        if (p.kind == Kind::Blank) continue;
        insertAt = i + 1;
        if (NamesEqual(p.name, key)) {
            // The first matching key is rewritten in place, keeping its name as spelt in the file;
            // a later duplicate stays.
            f.lines[i].text = std::string(p.name) + "=" + flat;
            return Store(path, f);
        }
    }
    if (insertAt == f.lines.size()) f.endsWithEol = true;
    f.lines.insert(f.lines.begin() + static_cast<std::ptrdiff_t>(insertAt), Line{std::string(key) + "=" + flat});
    return Store(path, f);
}

namespace {

// The lines of a text, without their line ends, each with its start offset.
template <typename F> void ForEachLine(std::string_view data, F&& f) {
    std::size_t start = 0;
    while (start < data.size()) {
        std::size_t end = data.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? data.size() : end + 1;
        if (end == std::string_view::npos) end = data.size();
        std::string_view line = data.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!f(line, start)) return;
        start = next;
    }
}

bool IsSectionLine(std::string_view line) {
    const std::string_view t = Trim(line);
    return !t.empty() && t.front() == '[';
}

// The section lines of a text (those whose first character after blanks is
// '['), without their line ends, each with its start offset: the lines that
// ForEachLine gives and IsSectionLine takes, found by their '[' alone, so a
// long file of entries is not walked line by line.
template <typename F> void ForEachSectionLine(std::string_view data, F&& f) {
    std::size_t from = 0;
    while (from < data.size()) {
        // Each '[' found leads to the line around it. The search then goes on from the next line,
        // so a line is given once however many '[' it holds.
        const std::size_t bracket = data.find('[', from);
        if (bracket == std::string_view::npos) return;
        const std::size_t lf = data.rfind('\n', bracket);
        const std::size_t start = lf == std::string_view::npos ? 0 : lf + 1;
        std::size_t end = data.find('\n', bracket);
        const std::size_t next = end == std::string_view::npos ? data.size() : end + 1;
        if (end == std::string_view::npos) end = data.size();
        // Only blanks may come before the '['. A '[' inside a value, or one that is the trail byte
        // of a pair, has other bytes before it and is skipped.
        if (Trim(data.substr(start, bracket - start)).empty()) {
            std::string_view line = data.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (!f(line, start)) return;
        }
        from = next;
    }
}

// The value as the 1024-byte buffer of the read functions hands it back.
std::string ReadBack(std::string_view value) {
    std::string_view v = CString(value);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    std::size_t len = 0;
    while (len < v.size() && len + CharLen(v, len) <= kMaxValueBytes) len += CharLen(v, len);
    return std::string(v.substr(0, len));
}

}  // namespace

// Gives nullopt when no section has that name, and an empty vector when the section has no
// entries. The walk stops at the next section line after the first match, so only that section's
// entries come back, in file order, duplicates included.
std::optional<std::vector<Entry>> SectionEntries(std::string_view data, std::string_view section) {
    section = Trim(CString(section));
    std::optional<std::vector<Entry>> entries;
    ForEachLine(data, [&](std::string_view line, std::size_t) {
        if (IsSectionLine(line)) {
            if (entries) return false;  // the section's end
            if (NamesEqual(Parse(line).name, section)) entries.emplace();
            return true;
        }
        if (entries) {
            const Parsed p = Parse(line);
            if (p.kind == Kind::Entry) entries->push_back({std::string(p.name), ReadBack(p.value)});
        }
        return true;
    });
    return entries;
}

const std::string* FindEntry(const std::vector<Entry>& entries, std::string_view key) {
    key = Trim(CString(key));
    for (const Entry& e : entries)
        if (NamesEqual(e.Key, key)) return &e.Value;
    return nullptr;
}

std::optional<SectionPlace> PlaceSection(std::string_view data, std::string_view section,
                                         const std::vector<Entry>& entries) {
    section = Trim(CString(section));
    if (!ValidSection(section)) return std::nullopt;
    const auto firstLf = data.find('\n');
    const std::string eol =
        firstLf != std::string_view::npos && (firstLf == 0 || data[firstLf - 1] != '\r') ? "\n" : "\r\n";

    SectionPlace place;
    place.Block = "[" + std::string(section) + "]" + eol;
    for (const Entry& e : entries) {
        const std::string_view key = Trim(CString(e.Key));
        if (!ValidKey(key)) return std::nullopt;
        std::string flat(Trim(CString(e.Value)));
        for (char& c : flat)
            if (c == '\r' || c == '\n') c = ' ';
        place.Block.append(key).append("=").append(flat).append(eol);
    }

    // When the section is absent, both offsets stay at the text's end and the block is appended.
    // For "[a]" CRLF "x=1" CRLF "[b]" CRLF with section a and entry y=2, the block is [a] CRLF y=2
    // CRLF, From is 0 and To is 10, the offset of [b].
    place.From = place.To = data.size();
    bool found = false;
    ForEachSectionLine(data, [&](std::string_view line, std::size_t at) {
        if (found) {
            place.To = at;
            return false;
        }
        if (NamesEqual(Parse(line).name, section)) {
            found = true;
            place.From = at;
        }
        return true;
    });
    // Appending after a last line with no LF puts a line end first, so the header starts a line of
    // its own.
    if (!found && !data.empty() && data.back() != '\n') place.Block.insert(0, eol);
    return place;
}

std::optional<std::string> WithSection(std::string_view data, std::string_view section,
                                       const std::vector<Entry>& entries) {
    const auto place = PlaceSection(data, section, entries);
    if (!place) return std::nullopt;
    std::string out;
    out.reserve(data.size() + place->Block.size());
    out.append(data.substr(0, place->From)).append(place->Block).append(data.substr(place->To));
    return out;
}

bool DeleteKey(const std::string& path, std::string_view section, std::string_view key) {
    section = Trim(CString(section));
    key = Trim(CString(key));
    auto f = Load(path);
    if (!f) return false;
    const auto range = FindSection(*f, section);
    if (!range) return false;
    bool removed = false;
    // Walks backwards so that erasing a line leaves the indexes still to visit unchanged; every
    // matching entry in the section is removed.
    for (std::size_t i = range->end; i-- > range->header + 1;) {
        const Parsed p = Parse(f->lines[i].text);
        if (p.kind == Kind::Entry && NamesEqual(p.name, key)) {
            f->lines.erase(f->lines.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
        }
    }
    return removed && Store(path, *f);
}

bool DeleteSection(const std::string& path, std::string_view section) {
    section = Trim(CString(section));
    auto f = Load(path);
    if (!f) return false;
    const auto range = FindSection(*f, section);
    if (!range) return false;
    f->lines.erase(f->lines.begin() + static_cast<std::ptrdiff_t>(range->header),
                   f->lines.begin() + static_cast<std::ptrdiff_t>(range->end));
    return Store(path, *f);
}

}  // namespace qintar::profile
