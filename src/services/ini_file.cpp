#include "services/ini_file.h"

#include "services/profile.h"

#include <QFile>

#include <iconv.h>
#include <algorithm>
#include <cerrno>

namespace qintar {
namespace {

// Length of the UTF-8 sequence that starts with `lead`.
std::size_t Utf8Len(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// Runs iconv over the whole input; a character it cannot convert becomes '?'
// and is skipped (a whole UTF-8 sequence, or one byte of GBK).
std::string Convert(const char* to, const char* from, std::string_view in, bool fromUtf8) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    std::string out;
    char buf[256];
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    while (srcLeft > 0) {
        char* dst = buf;
        std::size_t dstLeft = sizeof buf;
        const std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buf, sizeof buf - dstLeft);
        if (r != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
        out += '?';
        const std::size_t step = fromUtf8 ? Utf8Len(static_cast<unsigned char>(*src)) : 1;
        src += std::min(step, srcLeft);
        srcLeft -= std::min(step, srcLeft);
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return out;
}

std::string Local(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString TrimSpaces(QString s) {
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s[b] == u' ') ++b;
    while (e > b && s[e - 1] == u' ') --e;
    return s.mid(b, e - b);
}

}  // namespace

std::string ToGbk(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return Convert("GBK", "UTF-8", std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), true);
}

QString FromGbk(std::string_view bytes) {
    const std::string utf8 = Convert("UTF-8", "GBK", bytes, false);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString classIniFile::GetIniKey(const QString& section, const QString& key) const {
    const auto value = profile::ReadString(Local(INIFileName), ToGbk(section), ToGbk(key));
    if (!value) return {};
    QString text = TrimSpaces(FromGbk(*value));
    text.remove(QChar(0));
    return text;
}

void classIniFile::WriteIniKey(const QString& section, const QString& key, const QString& value) const {
    profile::WriteString(Local(INIFileName), ToGbk(section), ToGbk(key), ToGbk(value));
}

void classIniFile::DelIniKey(const QString& section, const QString& key) const {
    profile::DeleteKey(Local(INIFileName), ToGbk(section), ToGbk(key));
}

void classIniFile::DelIniSec(const QString& section) const {
    profile::DeleteSection(Local(INIFileName), ToGbk(section));
}

}  // namespace qintar
