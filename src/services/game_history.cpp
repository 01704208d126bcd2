#include "services/game_history.h"

#include "services/ini_file.h"
#include "services/own_folder.h"
#include "services/profile.h"

#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

namespace qintar {

namespace {

// The file's bytes in one read. A missing file reads as empty; a symbolic
// link or anything but a plain file is not read (nullopt).
std::optional<std::string> ReadWhole(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? std::optional<std::string>(std::string()) : std::nullopt;
    std::optional<std::string> data;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        data.emplace();
        data->reserve(static_cast<std::size_t>(st.st_size));
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n == 0) break;
            if (n < 0) {
                if (errno == EINTR) continue;
                data.reset();
                break;
            }
            data->append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return data;
}

// Writes the bytes to a fresh file beside the target and renames it over the
// target in one step, so a reader finds the old file or the new one whole.
bool ReplaceWhole(const QString& path, const std::string& data) {
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temp = QFile::encodeName(path + QStringLiteral(".tmp"));
    ::unlink(temp.constData());
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    const bool written = ::close(fd) == 0 && done == data.size();
    if (!written || std::rename(temp.constData(), target.constData()) != 0) {
        ::unlink(temp.constData());
        return false;
    }
    return true;
}

// A value as the INI class reads it: blanks at both ends dropped; empty when absent.
QString ValueOf(const std::vector<profile::Entry>& entries, const QString& key) {
    const std::string* value = profile::FindEntry(entries, key.toStdString());
    if (value == nullptr) return {};
    QString text = FromGbk(*value);
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && text[b] == u' ') ++b;
    while (e > b && text[e - 1] == u' ') --e;
    text = text.mid(b, e - b);
    text.remove(QChar(0));
    return text;
}

// The sheet's lines in GBK, converted in one pass. A line break inside a line
// would be written as a blank anyway.
std::vector<std::string> GbkLines(const std::array<std::vector<std::string>, kHistoryLists>& lists) {
    std::string joined;
    for (const auto& lines : lists) {
        for (const std::string& line : lines) {
            for (const char c : line) joined += c == '\n' ? ' ' : c;
            joined += '\n';
        }
    }
    const std::string gbk = ToGbk(QString::fromStdString(joined));
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t end = gbk.find('\n'); end != std::string::npos; end = gbk.find('\n', start)) {
        out.push_back(gbk.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

}  // namespace

QString HistorySection(int game) { return QStringLiteral("juNum:%1").arg(game); }
QString HistoryCountKey(int list) { return QStringLiteral("count( %1 )").arg(list); }
QString HistoryLineKey(int list, int line) { return QStringLiteral("count( %1 )( %2 )").arg(list).arg(line); }

QString GameHistoryFile::DefaultPath() { return DataFolderPath() + QStringLiteral("/info.qv"); }

bool GameHistoryFile::Save(int game, const std::array<std::vector<std::string>, kHistoryLists>& lists) const {
    QString reason;
    if (!EnsureOwnFolder(QFileInfo(path_).absolutePath(), 1, &reason)) {
        qWarning("game history not saved: %s", qUtf8Printable(reason));
        return false;
    }
    const std::optional<std::string> old = ReadWhole(path_);
    if (!old) {
        qWarning("game history not saved: %s is not a plain file", qUtf8Printable(path_));
        return false;
    }
    const std::vector<std::string> gbk = GbkLines(lists);
    std::vector<profile::Entry> entries;
    std::size_t next = 0;
    for (int i = 0; i < kHistoryLists; ++i) {
        const auto& lines = lists[static_cast<std::size_t>(i)];
        entries.push_back({HistoryCountKey(i).toStdString(), std::to_string(lines.size())});
        for (std::size_t j = 0; j < lines.size(); ++j)
            entries.push_back(
                {HistoryLineKey(i, static_cast<int>(j)).toStdString(), next < gbk.size() ? gbk[next++] : ""});
    }
    // A sheet stored again under the same number replaces the earlier one whole.
    const std::optional<std::string> text = profile::WithSection(*old, HistorySection(game).toStdString(), entries);
    return text && ReplaceWhole(path_, *text);
}

std::vector<std::vector<std::string>> GameHistoryFile::Load(int game) const {
    std::vector<std::vector<std::string>> out;
    if (game == 0 || !OwnFolderExists(QFileInfo(path_).absolutePath())) return out;
    const std::optional<std::string> data = ReadWhole(path_);
    if (!data || data->empty()) return out;
    const auto entries = profile::SectionEntries(*data, HistorySection(game).toStdString());
    if (!entries) return out;
    for (int i = 0; i < kHistoryLists; ++i) {
        const QString countText = ValueOf(*entries, HistoryCountKey(i));
        if (countText.isEmpty()) break;
        // The integer part of the value; a value that is no number ends the load too.
        bool ok = false;
        const double value = countText.toDouble(&ok);
        if (!ok || value != value) break;
        const int count = value < 0 ? 0 : value > kMaxHistoryLines ? kMaxHistoryLines : static_cast<int>(value);
        std::vector<std::string> lines;
        lines.reserve(static_cast<std::size_t>(count));
        for (int j = 0; j < count; ++j) {
            QString line = ValueOf(*entries, HistoryLineKey(i, j)).left(kMaxHistoryLineChars);
            if (line.isEmpty()) line = QStringLiteral(" ");
            lines.push_back(line.toStdString());
        }
        out.push_back(std::move(lines));
    }
    return out;
}

void GameHistoryFile::Remove() const {
    if (!OwnFolderExists(QFileInfo(path_).absolutePath())) return;  // nothing of ours, nothing through a link
    QFile::remove(path_);
    QFile::remove(path_ + QStringLiteral(".tmp"));
}

}  // namespace qintar
