#include "core/gbk.h"

#include <iconv.h>

#include <cerrno>

namespace qintar {

// One iconv conversion, open for the object's life.
class GbkUnits::Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (Usable()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Usable() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts `in` from its front, appending to out, up to its end (true) or up
    // to a sequence that does not convert or is cut off (false; `in` then starts
    // there and the conversion state is reset).
    bool Run(std::string_view& in, std::string& out) {
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char buffer[256];
        bool ok = true;
        while (srcLeft > 0) {
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            const std::size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer, static_cast<std::size_t>(dst - buffer));
            if (r != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            ok = false;
            break;
        }
        in = std::string_view(src, srcLeft);
        return ok;
    }

private:
    iconv_t cd_;
};

namespace {

using Converter = GbkUnits::Converter;

// The whole text converted; what does not convert becomes `replacement` and is
// skipped: one byte, and from UTF-8 the continuation bytes after it.
std::string Convert(const char* to, const char* from, std::string_view in, std::string_view replacement,
                    bool fromUtf8) {
    Converter converter(to, from);
    std::string out;
    if (!converter.Usable()) return out;
    out.reserve(in.size() * 2);
    while (!converter.Run(in, out)) {
        out.append(replacement);
        in.remove_prefix(1);
        while (fromUtf8 && !in.empty() && (static_cast<unsigned char>(in.front()) & 0xC0) == 0x80) in.remove_prefix(1);
    }
    return out;
}

}  // namespace

std::string ToGbk(std::string_view utf8) { return Convert("GBK", "UTF-8", utf8, "?", true); }

std::string FromGbk(std::string_view gbk, std::string_view replacement) {
    return Convert("UTF-8", "GBK", gbk, replacement, false);
}

GbkUnits::GbkUnits() : converter_(std::make_unique<Converter>("UTF-8", "GBK")) {}

GbkUnits::~GbkUnits() = default;

void GbkUnits::Append(std::string& out, const std::uint8_t* unit, std::size_t size) {
    if (size == 1 && unit[0] < 0x80) {
        if (unit[0] != 0) out.push_back(static_cast<char>(unit[0]));
        return;
    }
    if (!converter_->Usable()) {
        out.append(kReplacementCharacter);
        return;
    }
    const char bytes[2] = {static_cast<char>(unit[0]), size > 1 ? static_cast<char>(unit[1]) : '\0'};
    std::string_view in(bytes, size);
    std::string converted;
    const bool whole = converter_->Run(in, converted);
    for (char c : converted)
        if (c != '\0') out.push_back(c);
    if (!whole) out.append(kReplacementCharacter);
}

}  // namespace qintar
