#include "services/game_history.h"

#include "services/ini_file.h"
#include "services/own_folder.h"
#include "services/profile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QtGlobal>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace qintar {

// With QT_LOGGING_RULES="qintar.history.debug=true", how long each store took
// (the long-stay benchmark reads it).
Q_LOGGING_CATEGORY(lcHistory, "qintar.history", QtWarningMsg)

namespace {

// The file mapped for reading, without following a link: an empty view for a
// missing file, nothing for a link or anything but a plain file.
class MappedFile {
public:
    explicit MappedFile(const QString& path) {
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd_ < 0) {
            ok_ = errno == ENOENT;
            return;
        }
        struct stat st {};
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return;
        size_ = static_cast<std::size_t>(st.st_size);
        if (size_ > 0) {
            void* at = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd_, 0);
            if (at == MAP_FAILED) return;
            data_ = static_cast<const char*>(at);
        }
        ok_ = true;
    }
    ~MappedFile() {
        if (data_ != nullptr) ::munmap(const_cast<char*>(data_), size_);
        if (fd_ >= 0) ::close(fd_);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool Ok() const { return ok_; }
    std::string_view Text() const { return data_ != nullptr ? std::string_view(data_, size_) : std::string_view(); }

private:
    int fd_ = -1;
    const char* data_ = nullptr;
    std::size_t size_ = 0;
    bool ok_ = false;
};

// Writes the pieces, in order, to a fresh file beside the target and renames
// it over the target in one step, so a reader finds the old file or the new
// one whole. No sync: the file lives for the stay only and is never read
// after a crash. On failure `why` says which step failed and the system's
// reason; the old file stays as it was and no temporary file is left.
bool ReplaceWhole(const QString& path, std::initializer_list<std::string_view> pieces, std::string& why) {
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temp = QFile::encodeName(path + QStringLiteral(".tmp"));
    ::unlink(temp.constData());
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = std::string("the file cannot be made: ") + std::strerror(errno);
        return false;
    }
    bool written = true;
    for (const std::string_view piece : pieces) {
        std::size_t done = 0;
        while (written && done < piece.size()) {
            const ssize_t n = ::write(fd, piece.data() + done, piece.size() - done);
            if (n < 0 && errno == EINTR) continue;
            written = n > 0;
            if (written) done += static_cast<std::size_t>(n);
            if (n == 0) errno = ENOSPC;
            if (!written) why = std::string("the file cannot be written: ") + std::strerror(errno);
        }
    }
    if (::close(fd) != 0 && written) {
        why = std::string("the file cannot be written: ") + std::strerror(errno);
        written = false;
    }
    if (written && std::rename(temp.constData(), target.constData()) != 0) {
        why = std::string("the file cannot be replaced: ") + std::strerror(errno);
        written = false;
    }
    if (!written) ::unlink(temp.constData());
    return written;
}

// A value as the INI class reads it: blanks at both ends dropped; empty when absent.
QString ValueOf(const std::vector<profile::Entry>& entries, const QString& key) {
    const std::string* value = profile::FindEntry(entries, key.toStdString());
    if (value == nullptr) return {};
    QString text = FromSystemCodePage(*value);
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
    const std::string gbk = ToSystemCodePage(QString::fromStdString(joined));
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

bool GameHistoryFile::Save(int game, const std::array<std::vector<std::string>, kHistoryLists>& lists,
                           std::string* why) const {
    QElapsedTimer took;
    took.start();
    std::string failure;
    const bool saved = Store(game, lists, failure);
    if (!saved && why != nullptr) *why = failure;
    if (saved) qCDebug(lcHistory, "game %d stored in %.3f ms", game, took.nsecsElapsed() / 1e6);
    return saved;
}

bool GameHistoryFile::Store(int game, const std::array<std::vector<std::string>, kHistoryLists>& lists,
                            std::string& why) const {
    QString reason;
    if (!EnsureOwnFolder(QFileInfo(path_).absolutePath(), 1, &reason)) {
        why = "its folder is refused: " + reason.toStdString();
        return false;
    }
    const MappedFile old(path_);
    if (!old.Ok()) {
        why = "it is not a plain file";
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
    const std::string_view text = old.Text();
    const auto place = profile::PlaceSection(text, HistorySection(game).toStdString(), entries);
    if (!place) {
        why = "the file cannot be read as sections";
        return false;
    }
    return ReplaceWhole(path_, {text.substr(0, place->From), place->Block, text.substr(place->To)}, why);
}

std::vector<std::vector<std::string>> GameHistoryFile::Load(int game) const {
    std::vector<std::vector<std::string>> out;
    if (game == 0 || !OwnFolderExists(QFileInfo(path_).absolutePath())) return out;
    const MappedFile file(path_);
    if (!file.Ok() || file.Text().empty()) return out;
    const auto entries = profile::SectionEntries(file.Text(), HistorySection(game).toStdString());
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
