/*
 * Converts each section, key and value from Qt text to GBK bytes and passes them to the profile
 * functions, with the file name in the file system's encoding. Values read back are trimmed as
 * bytes and then decoded to Qt text.
 */
#include "services/ini_file.h"

#include "core/gbk.h"
#include "core/text.h"
#include "services/profile.h"

#include <QFile>

namespace qintar {
namespace {

// QFile::encodeName gives the file name in the local 8-bit encoding that the C file functions
// take.
std::string Local(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

std::string ToSystemCodePage(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return ToGbk(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

QString FromSystemCodePage(std::string_view bytes) {
    const std::string utf8 = FromGbk(bytes, "?");
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString classIniFile::GetIniKey(const QString& section, const QString& key) const {
    // A missing file, section or key gives nullopt. Both that and a key with an empty value come
    // back as empty text.
    const auto value = profile::ReadString(Local(INIFileName), ToSystemCodePage(section), ToSystemCodePage(key));
    if (!value) return {};
    QString text = FromSystemCodePage(TrimSpaces(*value));  // a GBK trail byte is never a space
    text.remove(QChar(0));
    return text;
}

void classIniFile::WriteIniKey(const QString& section, const QString& key, const QString& value) const {
    profile::WriteString(Local(INIFileName), ToSystemCodePage(section), ToSystemCodePage(key), ToSystemCodePage(value));
}

void classIniFile::DelIniKey(const QString& section, const QString& key) const {
    profile::DeleteKey(Local(INIFileName), ToSystemCodePage(section), ToSystemCodePage(key));
}

void classIniFile::DelIniSec(const QString& section) const {
    profile::DeleteSection(Local(INIFileName), ToSystemCodePage(section));
}

}  // namespace qintar
