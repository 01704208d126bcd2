// The INI file class: reads and writes keys of one INI file in the system
// code page (GBK), as the chat's phrase lists and the game-history file use it.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace qintar {

class classIniFile {
public:
    // The full path of the file; set it before reading or writing.
    QString INIFileName;

    // The key's value, blanks at both ends removed; empty when the key, the
    // section or the file is missing.
    QString GetIniKey(const QString& section, const QString& key) const;

    // Writes key = value, creating the file, the section or the key as
    // needed. A line break in the value is written as a blank.
    void WriteIniKey(const QString& section, const QString& key, const QString& value) const;

    void DelIniKey(const QString& section, const QString& key) const;
    void DelIniSec(const QString& section) const;
};

// Text to and from the system code page, GBK (core/gbk.h): a character GBK
// cannot hold, and a byte that is no GBK, becomes '?'.
std::string ToSystemCodePage(const QString& text);
QString FromSystemCodePage(std::string_view bytes);

}  // namespace qintar
