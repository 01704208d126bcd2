// GBK, the code page of every text on the wire and in the INI files.
#pragma once

#include <string>
#include <string_view>

namespace qintar {

// UTF-8 to GBK. A character GBK cannot hold becomes '?'.
std::string ToGbk(std::string_view utf8);

// GBK to UTF-8. A byte sequence that is not GBK becomes U+FFFD.
std::string FromGbk(std::string_view gbk);

// True when `b` starts a two-byte character in the wire rule: any byte of 0x80 or more.
inline bool IsGbkLeadByte(unsigned char b) { return b >= 0x80; }

}  // namespace qintar
