// A reader and writer of INI files with the semantics of the private-profile
// functions the game's files were written for. Works on the file's own bytes
// (GBK): nothing is recoded, sections and keys compare without regard to ASCII
// case, values come back trimmed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qintar::profile {

// Longest value handed back, in bytes (the 1024-byte buffer less its 0).
inline constexpr std::size_t kMaxValueBytes = 1023;

// The value of `key` in `section`, trimmed of blanks and of one pair of
// matching quotes; nullopt when the file, the section or the key is missing.
std::optional<std::string> ReadString(const std::string& path, std::string_view section, std::string_view key);

// Writes key = value into the section, creating the file and the section as
// needed. A line break in the value becomes a blank, so a value can never add
// a line of its own. A section or key that could not be read back as written
// (empty, or holding a line break, a bracket or '=' where it would end the
// name) is refused. False when refused or when the file cannot be written.
bool WriteString(const std::string& path, std::string_view section, std::string_view key, std::string_view value);

// Removes the key (every copy of it in the first matching section).
bool DeleteKey(const std::string& path, std::string_view section, std::string_view key);

// Removes the first matching section with all its keys.
bool DeleteSection(const std::string& path, std::string_view section);

// A whole section read or written at once, on the file's text in memory, so
// a file is read once and written once however many keys change.
struct Entry {
    std::string Key;
    std::string Value;
};

// The entries of the first section named `section` in a file's text, keys
// trimmed and values as ReadString gives them; nullopt when there is none.
std::optional<std::vector<Entry>> SectionEntries(std::string_view data, std::string_view section);

// The value of the first entry named `key` (names compared as NamesEqual); null when there is none.
const std::string* FindEntry(const std::vector<Entry>& entries, std::string_view key);

// The file's text with the first section named `section` holding exactly
// these entries, in the file's own line ends; a new section goes at the end.
// Values are flattened as WriteString does. nullopt when the section or a key
// could not be read back as written.
std::optional<std::string> WithSection(std::string_view data, std::string_view section,
                                       const std::vector<Entry>& entries);

// The same change as a splice, so a large file need not be copied in memory:
// the new text is the old text's bytes before `From`, then `Block`, then its
// bytes from `To` on.
struct SectionPlace {
    std::size_t From = 0;
    std::size_t To = 0;
    std::string Block;
};
std::optional<SectionPlace> PlaceSection(std::string_view data, std::string_view section,
                                         const std::vector<Entry>& entries);

// Compares two GBK names the way the profile functions do: ASCII letters
// without case, the two bytes of a double-byte character exactly.
bool NamesEqual(std::string_view a, std::string_view b);

}  // namespace qintar::profile
