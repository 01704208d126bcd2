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
#include <pthread.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>

namespace qintar {

// With QT_LOGGING_RULES="qintar.history.debug=true", how long each store took
// (the long-stay benchmark reads it).
Q_LOGGING_CATEGORY(lcHistory, "qintar.history", QtWarningMsg)

namespace {

// A value as the INI class reads it: blanks at both ends dropped; empty when absent.
QString ValueOf(const std::vector<profile::Entry>& entries, const std::string& key) {
    const std::string* value = profile::FindEntry(entries, key);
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

// The file's text as this client last wrote or read it, and what the file
// looked like then; `valid` only while the text is the whole file. The text
// stands for the file only while nothing has changed the file since: the file
// has the same device, inode, size, modification and change times, and the
// watch on it (inotify) has seen no write and no change of its attributes,
// which tells a change apart even within one tick of the file system's clock.
// Without a watch the text is never taken for the file.
struct GameHistoryFile::KnownText {
    bool valid = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    std::string text;
    int watches = -1;  // the inotify instance, made on first use
    int watch = -1;    // on the file the text was taken from
    bool touched = true;

    KnownText() = default;
    KnownText(const KnownText&) = delete;
    KnownText& operator=(const KnownText&) = delete;
    ~KnownText() {
        if (watches >= 0) ::close(watches);
    }

    bool Describes(const struct stat& st) {
        return valid && st.st_dev == device && st.st_ino == inode && st.st_size == size &&
               st.st_mtim.tv_sec == modified.tv_sec && st.st_mtim.tv_nsec == modified.tv_nsec &&
               st.st_ctim.tv_sec == changed.tv_sec && st.st_ctim.tv_nsec == changed.tv_nsec && !Touched();
    }
    // Starts watching the file open as `fd`: whatever changes it from here on
    // is seen. A file is watched before it is read, and before the text
    // written to it is taken for it.
    void Watch(int fd) {
        Touched();  // what the queue holds is of the files before
        Unwatch();
        if (watches < 0) watches = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (watches < 0) return;
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        watch = ::inotify_add_watch(watches, self.c_str(), IN_MODIFY | IN_ATTRIB);
        touched = watch < 0;
    }
    void Take(const struct stat& st) {
        valid = watch >= 0 && !touched;
        device = st.st_dev;
        inode = st.st_ino;
        size = st.st_size;
        modified = st.st_mtim;
        changed = st.st_ctim;
    }
    void Forget() {
        valid = false;
        text.clear();
        Unwatch();
    }

    // Writes the text to a fresh file beside `path` and renames it over the
    // file in one step, so a reader finds the old file or the new one whole;
    // the text then stands for the new file (Take), which is watched from the
    // end of this client's writes on. No sync: the file lives for the stay
    // only and is never read after a crash. On failure `why` says which step
    // failed and the system's reason; the old file stays as it was, no
    // temporary file is left, and the text is forgotten.
    bool ReplaceWhole(const QString& path, std::string& why) {
        const QByteArray target = QFile::encodeName(path);
        const QByteArray temp = QFile::encodeName(path + QStringLiteral(".tmp"));
        ::unlink(temp.constData());
        const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            why = std::string("the file cannot be made: ") + std::strerror(errno);
            Forget();
            return false;
        }
        bool ok = true;
        std::size_t done = 0;
        while (ok && done < text.size()) {
            const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            ok = n > 0;
            if (ok) done += static_cast<std::size_t>(n);
            if (n == 0) errno = ENOSPC;
            if (!ok) why = std::string("the file cannot be written: ") + std::strerror(errno);
        }
        // Watched from here on: whatever writes to the file after this
        // client's writes is seen. The rename sets the change time, so the
        // file is described after it.
        if (ok) Watch(fd);
        struct stat written {};
        if (ok && ::fstat(fd, &written) != 0) {
            why = std::string("the file cannot be read back: ") + std::strerror(errno);
            ok = false;
        }
        if (::close(fd) != 0 && ok) {
            why = std::string("the file cannot be written: ") + std::strerror(errno);
            ok = false;
        }
        if (ok && std::rename(temp.constData(), target.constData()) != 0) {
            why = std::string("the file cannot be replaced: ") + std::strerror(errno);
            ok = false;
        }
        if (!ok) {
            ::unlink(temp.constData());
            Forget();
            return false;
        }
        struct stat renamed {};
        if (::lstat(target.constData(), &renamed) == 0 && renamed.st_dev == written.st_dev &&
            renamed.st_ino == written.st_ino && renamed.st_size == written.st_size &&
            renamed.st_mtim.tv_sec == written.st_mtim.tv_sec && renamed.st_mtim.tv_nsec == written.st_mtim.tv_nsec)
            Take(renamed);
        else
            valid = false;  // the file is another's already: the next save or load reads it
        return true;
    }

private:
    // Whether the watched file was written or its attributes changed (or the
    // watch was lost) since the watch began. Reads what the queue holds.
    bool Touched() {
        if (watches < 0) return true;
        alignas(inotify_event) char events[4096];
        for (;;) {
            const ssize_t n = ::read(watches, events, sizeof events);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                if ((event->mask & IN_Q_OVERFLOW) != 0 || (watch >= 0 && event->wd == watch)) touched = true;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return touched;
    }
    void Unwatch() {
        if (watch >= 0) ::inotify_rm_watch(watches, watch);
        watch = -1;
        touched = true;
    }
};

// The thread that does the file's work, and what it works on: every job
// handed over runs there, one at a time, in the order handed over. The kept
// text is the worker's alone. The last copy of the file to go ends the thread
// once every job handed over is done.
struct GameHistoryFile::Worker {
    Worker() = default;
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;
    ~Worker() {
        {
            const std::lock_guard<std::mutex> hold(lock);
            ending = true;
        }
        changed.notify_all();
        if (thread.joinable()) thread.join();
    }

    // Queues the job and returns its ticket (WaitFor). When no thread can be
    // made, the jobs run on the calling threads instead, still one at a time in
    // the order handed over: a caller that finds another running them leaves
    // its job to that one.
    std::uint64_t HandOver(std::function<void()> job) {
        std::unique_lock<std::mutex> hold(lock);
        jobs.push_back(std::move(job));
        const std::uint64_t ticket = ++handedOver;
        if (!thread.joinable() && !onCaller) {
            try {
                thread = std::thread([this] { Run(); });
            } catch (const std::system_error&) {
                onCaller = true;
            }
        }
        if (!onCaller)
            changed.notify_all();
        else if (!running)
            RunQueued(hold);
        return ticket;
    }
    // Waits until the job of that ticket, and every one before it, is done.
    void WaitFor(std::uint64_t ticket) {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [&] { return finished >= ticket; });
    }
    std::uint64_t LastTicket() {
        const std::lock_guard<std::mutex> hold(lock);
        return handedOver;
    }

    // The jobs, on the worker.
    bool Store(const QString& path, int game, const std::vector<profile::Entry>& entries, std::string& why);
    std::string* CurrentText(const QString& path);
    std::vector<std::vector<std::string>> Read(const QString& path, int game);
    void Delete(const QString& path);

private:
    void Run() {
        // A batch thread never preempts the thread that wakes it: without this the worker, woken on the window
        // thread's processor, ran its job there while the window thread waited, and handing a sheet over took
        // milliseconds now and then instead of a tenth of one.
        sched_param none{};
        pthread_setschedparam(pthread_self(), SCHED_BATCH, &none);
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            changed.wait(hold, [&] { return ending || !jobs.empty(); });
            if (jobs.empty()) return;  // ending, and every job handed over is done
            RunQueued(hold);
        }
    }
    void RunQueued(std::unique_lock<std::mutex>& hold) {
        running = true;
        while (!jobs.empty()) {
            std::function<void()> job = std::move(jobs.front());
            jobs.pop_front();
            hold.unlock();
            try {
                job();
            } catch (...) {
                // A job tells its own failures; what escapes it ends that job alone.
            }
            hold.lock();
            ++finished;
            changed.notify_all();
        }
        running = false;
    }

    KnownText known;
    std::mutex lock;
    std::condition_variable changed;  // a job handed over, a job done, the end
    std::deque<std::function<void()>> jobs;
    std::uint64_t handedOver = 0;
    std::uint64_t finished = 0;
    bool ending = false;
    bool onCaller = false;
    bool running = false;  // a thread is running the queued jobs
    std::thread thread;
};

GameHistoryFile::GameHistoryFile(QString path) : path_(std::move(path)), worker_(std::make_shared<Worker>()) {}

std::string HistorySection(int game) { return "juNum:" + std::to_string(game); }
std::string HistoryCountKey(int list) { return "count( " + std::to_string(list) + " )"; }
std::string HistoryLineKey(int list, int line) { return HistoryCountKey(list) + "( " + std::to_string(line) + " )"; }

QString GameHistoryFile::DefaultPath() { return DataFolderPath() + QStringLiteral("/info.qv"); }

namespace {

// The sheet's keys and values as the file holds them (GBK).
std::vector<profile::Entry> SheetEntries(const GameHistoryFile::Sheet& lists) {
    std::vector<std::string> gbk = GbkLines(lists);
    std::vector<profile::Entry> entries;
    std::size_t next = 0;
    for (int i = 0; i < kHistoryLists; ++i) {
        const auto& lines = lists[static_cast<std::size_t>(i)];
        entries.push_back({HistoryCountKey(i), std::to_string(lines.size())});
        for (std::size_t j = 0; j < lines.size(); ++j)
            entries.push_back(
                {HistoryLineKey(i, static_cast<int>(j)), next < gbk.size() ? std::move(gbk[next++]) : ""});
    }
    return entries;
}

}  // namespace

void GameHistoryFile::SaveLater(int game, const Sheet& lists, SaveDone done) const {
    QElapsedTimer took;
    took.start();
    Worker* worker = worker_.get();  // lives until its last job is done
    worker->HandOver([worker, path = path_, game, entries = SheetEntries(lists), done = std::move(done)] {
        QElapsedTimer stored;
        stored.start();
        std::string why;
        bool saved = false;
        try {
            saved = worker->Store(path, game, entries, why);
        } catch (const std::exception& e) {
            why = std::string("the sheet cannot be placed: ") + e.what();
        }
        if (saved) qCDebug(lcHistory, "game %d stored in %.3f ms", game, stored.nsecsElapsed() / 1e6);
        if (done) done(saved, why);
    });
    qCDebug(lcHistory, "game %d handed over in %.3f ms", game, took.nsecsElapsed() / 1e6);
}

bool GameHistoryFile::Save(int game, const Sheet& lists, std::string* why) const {
    bool stored = false;
    std::string failure;
    SaveLater(game, lists, [&stored, &failure](bool saved, const std::string& reason) {
        stored = saved;
        failure = reason;
    });
    Finish();
    if (!stored && why != nullptr) *why = failure;
    return stored;
}

bool GameHistoryFile::Worker::Store(const QString& path, int game, const std::vector<profile::Entry>& entries,
                                    std::string& why) {
    QString reason;
    if (!EnsureOwnFolder(QFileInfo(path).absolutePath(), 1, &reason)) {
        why = "its folder is refused: " + reason.toStdString();
        return false;
    }
    std::string* text = CurrentText(path);
    if (text == nullptr) {
        why = "it is not a plain file";
        return false;
    }
    // A sheet stored again under the same number replaces the earlier one whole.
    const auto place = profile::PlaceSection(*text, HistorySection(game), entries);
    if (!place) {
        why = "the file cannot be read as sections";
        return false;
    }
    // The kept text becomes the new file's; on failure it is dropped, and the
    // next save or load reads the file, which stayed as it was.
    try {
        text->replace(place->From, place->To - place->From, place->Block);
    } catch (...) {
        known.Forget();
        throw;
    }
    return known.ReplaceWhole(path, why);
}

// The file's text: the kept one while nothing has changed the file since it
// was taken, else the file read anew (without following a link) and kept. Empty for
// a missing file; null for a link, anything but a plain file, or a failed read.
std::string* GameHistoryFile::Worker::CurrentText(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const bool missing = errno == ENOENT;
        known.Forget();
        return missing ? &known.text : nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        known.Forget();
        return nullptr;
    }
    if (known.Describes(st)) {
        ::close(fd);
        return &known.text;
    }
    known.Forget();
    known.Watch(fd);  // a change while the file is read is seen at the next call
    try {
        known.text.resize(static_cast<std::size_t>(st.st_size));
    } catch (const std::bad_alloc&) {
        ::close(fd);
        return nullptr;
    }
    std::size_t done = 0;
    bool failed = false;
    while (done < known.text.size()) {
        const ssize_t n = ::read(fd, known.text.data() + done, known.text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failed = n < 0;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (failed) {
        known.Forget();
        return nullptr;
    }
    // A file that shrank while read is taken as far as it went, and not kept
    // as the file's text: the next call reads it again.
    known.text.resize(done);
    if (done == static_cast<std::size_t>(st.st_size)) known.Take(st);
    return &known.text;
}

std::vector<std::vector<std::string>> GameHistoryFile::Load(int game) const {
    std::vector<std::vector<std::string>> out;
    if (game == 0) return out;
    Worker& worker = *worker_;
    worker.WaitFor(worker.HandOver([&worker, &out, path = path_, game] { out = worker.Read(path, game); }));
    return out;
}

std::vector<std::vector<std::string>> GameHistoryFile::Worker::Read(const QString& path, int game) {
    std::vector<std::vector<std::string>> out;
    if (!OwnFolderExists(QFileInfo(path).absolutePath())) return out;
    const std::string* text = CurrentText(path);
    if (text == nullptr || text->empty()) return out;
    const auto entries = profile::SectionEntries(*text, HistorySection(game));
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
    Worker& worker = *worker_;
    worker.WaitFor(worker.HandOver([&worker, path = path_] { worker.Delete(path); }));
}

void GameHistoryFile::RemoveLater() const {
    Worker* worker = worker_.get();
    worker->HandOver([worker, path = path_] { worker->Delete(path); });
}

void GameHistoryFile::Worker::Delete(const QString& path) {
    if (!OwnFolderExists(QFileInfo(path).absolutePath())) return;  // nothing of ours, nothing through a link
    QFile::remove(path);
    QFile::remove(path + QStringLiteral(".tmp"));
    known.Forget();
    known.text.shrink_to_fit();
}

void GameHistoryFile::Finish() const { worker_->WaitFor(worker_->LastTicket()); }

}  // namespace qintar
