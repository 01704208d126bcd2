// GBK, the code page of every text on the wire and in the INI files: the one
// converter, over glibc's iconv. What does not convert costs only itself and
// leaves a replacement in its place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qintar {

// U+FFFD, in UTF-8: what the wire's texts show for what is no GBK.
inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// UTF-8 to GBK. A character GBK cannot hold becomes '?'.
std::string ToGbk(std::string_view utf8);

// GBK to UTF-8, the converter finding where each character starts. A byte that
// starts no GBK character becomes `replacement`, and the text goes on at the next byte.
std::string FromGbk(std::string_view gbk, std::string_view replacement = kReplacementCharacter);

// True when `b` starts a two-byte character in the wire rule: any byte of 0x80 or more.
inline bool IsGbkLeadByte(unsigned char b) { return b >= 0x80; }

// GBK to UTF-8 one unit at a time, where the caller's field decides where a
// character starts (a fixed field of the wire). One converter for a whole field.
class GbkUnits {
public:
    GbkUnits();
    ~GbkUnits();
    GbkUnits(const GbkUnits&) = delete;
    GbkUnits& operator=(const GbkUnits&) = delete;

    // Appends the unit (one or two bytes) converted. What does not convert gives one
    // U+FFFD (a lone lead byte, a pair that is no GBK character); a 0 inside a unit gives
    // nothing.
    void Append(std::string& out, const std::uint8_t* unit, std::size_t size);

    class Converter;

private:
    std::unique_ptr<Converter> converter_;
};

}  // namespace qintar
