// The game-history file: sheets stored per game and read back as stored,
// replaced whole through a rename, bounded when damaged, and deleted.
#include "services/game_history.h"

#include "services/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <map>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace qintar {
namespace {

using Sheet = std::array<std::vector<std::string>, kHistoryLists>;
using Loaded = std::vector<std::vector<std::string>>;

Sheet MakeSheet(int lines, const std::string& tag) {
    Sheet s;
    for (int i = 0; i < kHistoryLists; ++i)
        for (int j = 0; j < lines; ++j) s[i].push_back(tag + std::to_string(i) + "-" + std::to_string(j));
    return s;
}

struct HistoryFixture : ::testing::Test {
    QTemporaryDir dir;
    GameHistoryFile file{dir.path() + QStringLiteral("/data/qintar/info.qv")};
};

TEST_F(HistoryFixture, TwoGamesReadBackAsStoredInAPrivateFolder) {
    Sheet first = MakeSheet(3, "a");
    first[0] = {"房间条数：100金币", "", "独保    ", "        ", "明保    × 2"};
    ASSERT_TRUE(file.Save(1, first));
    ASSERT_TRUE(file.Save(2, MakeSheet(2, "b")));
    const Loaded one = file.Load(1);
    ASSERT_EQ(one.size(), 10u);
    // Blanks at both ends are dropped; a line that reads empty is one blank.
    EXPECT_EQ(one[0], (std::vector<std::string>{"房间条数：100金币", " ", "独保", " ", "明保    × 2"}));
    EXPECT_EQ(one[9], first[9]);
    EXPECT_EQ(file.Load(2)[4], MakeSheet(2, "b")[4]);
    EXPECT_TRUE(file.Load(0).empty());
    EXPECT_TRUE(file.Load(3).empty());
    const QFileInfo folder(QFileInfo(file.Path()).absolutePath());
    EXPECT_EQ(folder.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    EXPECT_FALSE(QFile::exists(file.Path() + QStringLiteral(".tmp")));

    // The file is in the INI form of the original keys.
    classIniFile ini;
    ini.INIFileName = file.Path();
    EXPECT_EQ(ini.GetIniKey(QStringLiteral("juNum:1"), QStringLiteral("count( 0 )")), QStringLiteral("5"));
    EXPECT_EQ(ini.GetIniKey(QStringLiteral("juNum:2"), QStringLiteral("count( 4 )( 1 )")), QStringLiteral("b4-1"));
}

TEST_F(HistoryFixture, AShorterSheetOverALongerOneLoadsItsOwnLength) {
    ASSERT_TRUE(file.Save(1, MakeSheet(5, "long")));
    ASSERT_TRUE(file.Save(1, MakeSheet(3, "short")));
    const Loaded got = file.Load(1);
    ASSERT_EQ(got.size(), 10u);
    EXPECT_EQ(got[6], MakeSheet(3, "short")[6]);
}

TEST_F(HistoryFixture, ADamagedFileShowsWhatItCan) {
    QDir().mkpath(QFileInfo(file.Path()).absolutePath());
    QFile raw(file.Path());
    ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
    std::string text =
        "[juNum:1]\ncount( 0 )=2\ncount( 0 )( 0 )=ok\ncount( 1 )=99999999\ncount( 1 )( 0 )=" + std::string(5000, 'x') +
        "\ncount( 2 )=many\n"
        "[juNum:2]\ncount( 0 )=-4\ncount( 1 )=2.9\n\x01\xff garbage line without equals\n[broken\n";
    raw.write(text.data(), static_cast<qint64>(text.size()));
    raw.close();

    const Loaded one = file.Load(1);
    ASSERT_EQ(one.size(), 2u);  // list 2's count is no number: the load stops there
    EXPECT_EQ(one[0], (std::vector<std::string>{"ok", " "}));
    ASSERT_EQ(one[1].size(), std::size_t(kMaxHistoryLines));
    EXPECT_EQ(one[1][0].size(), std::size_t(kMaxHistoryLineChars));
    EXPECT_EQ(one[1][1], " ");
    const Loaded two = file.Load(2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_TRUE(two[0].empty());
    EXPECT_EQ(two[1].size(), 2u);
}

TEST_F(HistoryFixture, RemoveDeletesTheFileAndLoadingAfterFindsNothing) {
    ASSERT_TRUE(file.Save(1, MakeSheet(1, "x")));
    file.Remove();
    EXPECT_FALSE(QFile::exists(file.Path()));
    EXPECT_TRUE(file.Load(1).empty());
    file.Remove();  // nothing there: no harm
}

// Holds the file's thread in the outcome of a save (of game 100) until released.
struct HeldWorker {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::thread releaser;
    bool releasedYet = false;

    explicit HeldWorker(const GameHistoryFile& file) {
        file.SaveLater(100, MakeSheet(1, "held"), [wait = released](bool, const std::string&) { wait.wait(); });
    }
    ~HeldWorker() { Release(); }
    void Release() {
        if (releaser.joinable()) releaser.join();
        if (!releasedYet) release.set_value();
        releasedYet = true;
    }
    // For a call that waits for the file's thread: the thread is let go a while after, from a thread of its own,
    // whether or not the call came back. A call that does not wait comes back with the thread still held.
    void ReleaseInAWhile() {
        releasedYet = true;
        releaser = std::thread([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            release.set_value();
        });
    }
};

// A load comes after the saves handed over before it, however long the file's
// thread takes: it waits for them and shows both sheets, and of a game saved
// twice the second sheet.
TEST_F(HistoryFixture, ALoadSeesEverySaveHandedOverBeforeIt) {
    HeldWorker held(file);
    file.SaveLater(1, MakeSheet(2, "one"));
    file.SaveLater(2, MakeSheet(3, "two"));
    file.SaveLater(2, MakeSheet(4, "two again"));
    held.ReleaseInAWhile();
    const Loaded one = file.Load(1);
    const Loaded two = file.Load(2);
    ASSERT_EQ(one.size(), 10u);
    EXPECT_EQ(one[5], MakeSheet(2, "one")[5]);
    ASSERT_EQ(two.size(), 10u);
    EXPECT_EQ(two[5], MakeSheet(4, "two again")[5]);
}

// The delete comes after the saves handed over before it, whether the caller
// waits for it (at start) or not (on leaving the table): no sheet of the table
// left is written after the delete, and no temporary file stays.
TEST_F(HistoryFixture, NoSaveHandedOverBeforeTheDeleteIsWrittenAfterIt) {
    for (const bool waited : {true, false}) {
        SCOPED_TRACE(waited);
        HeldWorker held(file);
        file.SaveLater(1, MakeSheet(2, "left"));
        if (waited) {
            held.ReleaseInAWhile();
            file.Remove();
        } else {
            file.RemoveLater();
            held.Release();
        }
        file.Finish();
        EXPECT_FALSE(QFile::exists(file.Path()));
        EXPECT_FALSE(QFile::exists(file.Path() + QStringLiteral(".tmp")));
        EXPECT_TRUE(file.Load(1).empty());
    }
}

// The last copy of a file to go ends its thread only once every save handed
// over is stored: a program that ends with saves in flight leaves the file as
// the last of them makes it.
TEST_F(HistoryFixture, SavesInFlightAreStoredBeforeTheFileGoes) {
    constexpr int kInFlight = 20;
    auto own = std::make_unique<GameHistoryFile>(file.Path());
    HeldWorker held(*own);
    for (int game = 1; game <= kInFlight; ++game) own->SaveLater(game, MakeSheet(30, "g" + std::to_string(game)));
    held.ReleaseInAWhile();
    own.reset();  // its only copy goes while the thread is held
    const GameHistoryFile after(file.Path());
    ASSERT_EQ(after.Load(kInFlight).size(), 10u);
    EXPECT_EQ(after.Load(kInFlight)[9], MakeSheet(30, "g" + std::to_string(kInFlight))[9]);
    EXPECT_FALSE(QFile::exists(file.Path() + QStringLiteral(".tmp")));
}

// New threads refused for as long as it stands: a thread made without
// attributes of its own asks for a stack larger than the address space.
class NoNewThreads {
public:
    NoNewThreads() {
        pthread_getattr_default_np(&before_);
        pthread_attr_t huge;
        pthread_attr_init(&huge);
        pthread_attr_setstacksize(&huge, std::size_t{1} << 47);
        pthread_setattr_default_np(&huge);
        pthread_attr_destroy(&huge);
    }
    ~NoNewThreads() {
        pthread_setattr_default_np(&before_);
        pthread_attr_destroy(&before_);
    }
    NoNewThreads(const NoNewThreads&) = delete;
    NoNewThreads& operator=(const NoNewThreads&) = delete;
    static bool Refused() {
        try {
            std::thread([] {}).join();
            return false;
        } catch (const std::system_error&) {
            return true;
        }
    }

private:
    pthread_attr_t before_;
};

// Where the system gives no thread for the file's work, that work runs on the
// callers, still in the order handed over: every save is stored, a load sees
// them, a failure is told, and the delete comes after them.
TEST_F(HistoryFixture, WithNoThreadToBeHadTheWorkRunsInTurnOnTheCallers) {
    {
        const NoNewThreads none;
        if (!NoNewThreads::Refused()) GTEST_SKIP() << "this system makes a thread whatever its stack";
        EXPECT_NO_THROW(file.SaveLater(1, MakeSheet(2, "one")));  // the first call, which would start the thread
    }
    file.SaveLater(2, MakeSheet(3, "two"));
    file.SaveLater(2, MakeSheet(4, "two again"));
    ASSERT_EQ(file.Load(1).size(), 10u);
    EXPECT_EQ(file.Load(1)[5], MakeSheet(2, "one")[5]);
    ASSERT_EQ(file.Load(2).size(), 10u);
    EXPECT_EQ(file.Load(2)[5], MakeSheet(4, "two again")[5]);

    const GameHistoryFile refused(dir.path() + QStringLiteral("/data/qintar/info.qv/below"));  // under a file
    std::string why;
    {
        const NoNewThreads none;
        EXPECT_FALSE(refused.Save(1, MakeSheet(1, "x"), &why));
    }
    EXPECT_FALSE(why.empty());

    file.RemoveLater();
    file.Finish();
    EXPECT_FALSE(QFile::exists(file.Path()));
}

QByteArray ReadAll(const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

// A save replaces the file in one step: a reader that opened the file before
// keeps reading the old one whole (nothing was written into it), and a save
// that cannot be written whole leaves the file as it was. No temporary file
// stays either way.
TEST_F(HistoryFixture, ASaveReplacesTheFileInOneStepOrNotAtAll) {
    const QString temporary = file.Path() + QStringLiteral(".tmp");
    ASSERT_TRUE(file.Save(1, MakeSheet(2, "old")));
    const QByteArray before = ReadAll(file.Path());
    QFile reader(file.Path());
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));

    ASSERT_TRUE(file.Save(2, MakeSheet(3, "new")));
    EXPECT_EQ(reader.readAll(), before);
    const QByteArray after = ReadAll(file.Path());
    EXPECT_TRUE(after.startsWith(before));  // game 1 kept, game 2 after it
    EXPECT_EQ(file.Load(2)[4], MakeSheet(3, "new")[4]);
    EXPECT_FALSE(QFile::exists(temporary));

    // The file system takes no more bytes than the file holds now: the next
    // sheet's write stops part-way.
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    rlimit small = limit;
    small.rlim_cur = static_cast<rlim_t>(after.size());
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string why;
    const bool saved = file.Save(3, MakeSheet(3, "lost"), &why);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    EXPECT_NE(why.find("written"), std::string::npos) << why;
    EXPECT_EQ(ReadAll(file.Path()), after);
    EXPECT_FALSE(QFile::exists(temporary));
    // The sheet that was not stored is not shown either, nor written with the next.
    EXPECT_TRUE(file.Load(3).empty());
    ASSERT_TRUE(file.Save(4, MakeSheet(1, "next")));
    EXPECT_TRUE(file.Load(3).empty());
}

// The file's bytes exactly, in the GBK of the original's files and its line
// ends: three sheets handed over one after the other, the third replacing the
// first's section where it stands.
TEST_F(HistoryFixture, SheetsHandedOverInTurnLeaveTheseBytes) {
    Sheet first;
    first[0] = {"胜利", "独保    ", ""};
    first[9] = {" x "};
    Sheet second;
    second[4] = {"b"};
    Sheet again;
    again[0] = {"y"};
    file.SaveLater(1, first);
    file.SaveLater(2, second);
    file.SaveLater(1, again);
    file.Finish();
    auto section = [](int game, const Sheet& sheet) {
        std::string text = "[juNum:" + std::to_string(game) + "]\r\n";
        for (int i = 0; i < kHistoryLists; ++i) {
            text += "count( " + std::to_string(i) + " )=" + std::to_string(sheet[i].size()) + "\r\n";
            for (std::size_t j = 0; j < sheet[i].size(); ++j)
                text += "count( " + std::to_string(i) + " )( " + std::to_string(j) + " )=" + sheet[i][j] + "\r\n";
        }
        return text;
    };
    EXPECT_EQ(ReadAll(file.Path()).toStdString(), section(1, again) + section(2, second));
    ASSERT_TRUE(file.Save(1, first));
    Sheet stored = first;
    stored[0] = {"\xca\xa4\xc0\xfb", "\xb6\xc0\xb1\xa3", ""};  // 胜利, 独保 without its blanks
    stored[9] = {"x"};
    EXPECT_EQ(ReadAll(file.Path()).toStdString(), section(1, stored) + section(2, second));
}

timespec Modified(const QString& name) {
    struct stat st {};
    ::stat(QFile::encodeName(name).constData(), &st);
    return st.st_mtim;
}

void SetModified(const QString& name, timespec when) {
    const timespec times[2] = {{0, UTIME_OMIT}, when};
    ::utimensat(AT_FDCWD, QFile::encodeName(name).constData(), times, 0);
}

// Whoever changes the file between two saves, the next load shows the change
// and the next save keeps it: the text kept of the file is taken only while
// the file is still the one written. Each change differs from the file
// written in one respect alone.
TEST_F(HistoryFixture, AFileChangedBehindTheClientIsReadAgain) {
    enum class Change { ReplacedAlike, EditedAnHourBack, GrownInPlace };
    for (const Change change : {Change::ReplacedAlike, Change::EditedAnHourBack, Change::GrownInPlace}) {
        SCOPED_TRACE(static_cast<int>(change));
        file.Remove();
        ASSERT_TRUE(file.Save(1, MakeSheet(2, "mine")));
        const timespec written = Modified(file.Path());
        QByteArray text = ReadAll(file.Path());
        std::string theirs = "them";
        switch (change) {
        case Change::ReplacedAlike:  // a new file of the same size and time
            ASSERT_TRUE(GameHistoryFile(file.Path()).Save(1, MakeSheet(2, "them")));
            SetModified(file.Path(), written);
            break;
        case Change::EditedAnHourBack:  // the same file and size, another time
            text.replace("mine", "them");
            break;
        case Change::GrownInPlace:  // the same file and time, another size
            theirs = "their";
            text.replace("mine", "their");
            break;
        }
        if (change != Change::ReplacedAlike) {
            QFile raw(file.Path());
            ASSERT_TRUE(raw.open(QIODevice::ReadWrite));
            ASSERT_EQ(raw.write(text), text.size());
            raw.close();
            SetModified(file.Path(),
                        change == Change::GrownInPlace ? written : timespec{written.tv_sec - 3600, written.tv_nsec});
        }
        EXPECT_EQ(file.Load(1)[3], MakeSheet(2, theirs)[3]);
        ASSERT_TRUE(file.Save(2, MakeSheet(1, "more")));
        EXPECT_EQ(GameHistoryFile(file.Path()).Load(1)[3], MakeSheet(2, theirs)[3]);
        EXPECT_EQ(GameHistoryFile(file.Path()).Load(2)[3], MakeSheet(1, "more")[3]);
    }
}

// The edit of the report: right after game 1 the file is edited in place, its
// section renamed from juNum:1 to juNum:7 (the same file, the same size), and
// its modification time put back to the nanosecond, so that only its change
// time moves. The save of game 2 reads the file again and keeps the edit.
TEST_F(HistoryFixture, AFileEditedInPlaceWithItsTimePutBackIsReadAgain) {
    const QByteArray path = QFile::encodeName(file.Path());
    ASSERT_TRUE(file.Save(1, MakeSheet(2, "mine")));
    struct stat written {};
    ASSERT_EQ(::stat(path.constData(), &written), 0);
    QByteArray text = ReadAll(file.Path());
    ASSERT_EQ(text.count("juNum:1"), 1);
    text.replace("juNum:1", "juNum:7");
    QFile raw(file.Path());
    ASSERT_TRUE(raw.open(QIODevice::ReadWrite));  // in place: no truncation, no new file
    ASSERT_EQ(raw.write(text), text.size());
    raw.close();
    SetModified(file.Path(), written.st_mtim);
    struct stat edited {};
    ASSERT_EQ(::stat(path.constData(), &edited), 0);
    ASSERT_EQ(edited.st_ino, written.st_ino);
    ASSERT_EQ(edited.st_size, written.st_size);
    ASSERT_EQ(edited.st_mtim.tv_sec, written.st_mtim.tv_sec);
    ASSERT_EQ(edited.st_mtim.tv_nsec, written.st_mtim.tv_nsec);

    ASSERT_TRUE(file.Save(2, MakeSheet(1, "more")));
    const QByteArray stored = ReadAll(file.Path());
    EXPECT_TRUE(stored.contains("juNum:7")) << stored.toStdString();
    EXPECT_FALSE(stored.contains("juNum:1")) << stored.toStdString();
    EXPECT_TRUE(stored.contains("juNum:2")) << stored.toStdString();
    EXPECT_TRUE(file.Load(1).empty());
    EXPECT_EQ(file.Load(7)[3], MakeSheet(2, "mine")[3]);
    EXPECT_EQ(file.Load(2)[3], MakeSheet(1, "more")[3]);
}

#if defined(__x86_64__)
constexpr std::uint32_t kAuditArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr std::uint32_t kAuditArch = AUDIT_ARCH_AARCH64;
#else
constexpr std::uint32_t kAuditArch = 0;
#endif

// Ends the process, naming the call, at a call that would wait for the disk.
void SyncAskedFor(int, siginfo_t* info, void*) {
    char message[] = "a save asked for a sync: system call 000\n";
    const std::size_t digits = sizeof message - 3;  // the last of the three digits, before "\n" and the end
    for (int n = info->si_syscall, i = 0; i < 3; ++i, n /= 10) message[digits - i] = static_cast<char>('0' + n % 10);
    [[maybe_unused]] const ssize_t told = ::write(STDERR_FILENO, message, sizeof message - 1);
    ::_exit(3);
}

// From here on every call that waits for the disk, on any of the process's
// threads (the file's own among them), ends this process with exit code 3
// (SyncAskedFor): fsync, fdatasync, syncfs, sync, sync_file_range, an
// msync that waits, and an open for writes that wait (O_SYNC, O_DSYNC). False
// when the system does not let the filter in.
bool EndAtDiskSyncs() {
    // The filter, each jump naming the step it goes to.
    struct Step {
        sock_filter op;
        int ifTrue = -1, ifFalse = -1;
    };
    enum : int { kAllow = 100, kTrap, kMsync, kOpenAt, kOpen };
    constexpr std::uint32_t kLowArg0 = offsetof(seccomp_data, args);  // the low half of a 64-bit argument
    std::vector<Step> steps = {
        {BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch))},
        {BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kAuditArch, 0, 0), -1, kAllow},
        {BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))},
    };
    for (const long nr : {SYS_fsync, SYS_fdatasync, SYS_syncfs, SYS_sync, SYS_sync_file_range})
        steps.push_back({BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(nr), 0, 0), kTrap, -1});
    steps.push_back({BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_msync, 0, 0), kMsync, -1});
    steps.push_back({BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 0), kOpenAt, -1});
#ifdef SYS_open
    steps.push_back({BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_open, 0, 0), kOpen, -1});
#endif
    std::map<int, std::size_t> at;
    auto label = [&](int name) { at[name] = steps.size(); };
    label(kAllow);
    steps.push_back({BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW)});
    // A call whose flag argument (the low half of argument n) asks to wait.
    auto trapWhenFlagged = [&](int name, std::uint32_t argument, std::uint32_t flag) {
        label(name);
        steps.push_back({BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kLowArg0 + 8 * argument)});
        steps.push_back({BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, flag, 0, 0), kTrap, -1});
        steps.push_back({BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW)});
    };
    trapWhenFlagged(kMsync, 2, MS_SYNC);
    trapWhenFlagged(kOpenAt, 2, O_DSYNC);  // O_SYNC holds it too
    trapWhenFlagged(kOpen, 1, O_DSYNC);
    label(kTrap);
    steps.push_back({BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP)});
    std::vector<sock_filter> filter;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        sock_filter op = steps[i].op;
        if (steps[i].ifTrue >= 0) op.jt = static_cast<std::uint8_t>(at.at(steps[i].ifTrue) - i - 1);
        if (steps[i].ifFalse >= 0) op.jf = static_cast<std::uint8_t>(at.at(steps[i].ifFalse) - i - 1);
        filter.push_back(op);
    }
    struct sigaction action {};
    action.sa_sigaction = SyncAskedFor;
    action.sa_flags = SA_SIGINFO;
    const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    return ::sigaction(SIGSYS, &action, nullptr) == 0 && ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &program) == 0;
}

// A save waits for no disk: it asks for no sync at all, so in a process that
// ends at the first call that would wait for the disk it replaces the file,
// and the sheet reads back. Run in a fresh copy of this program, since the
// filter cannot be lifted.
TEST_F(HistoryFixture, ASaveAsksForNoSync) {
    if (kAuditArch == 0) GTEST_SKIP() << "no sync filter for this processor";
    ASSERT_TRUE(file.Save(1, MakeSheet(2, "old")));
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (!EndAtDiskSyncs()) {
                std::fputs("the sync filter was not let in\n", stderr);
                std::exit(2);
            }
            std::string why;
            const bool saved = file.Save(2, MakeSheet(3, "new"), &why);
            const bool readBack = file.Load(2).size() == kHistoryLists && file.Load(2)[4] == MakeSheet(3, "new")[4];
            if (!saved) std::fprintf(stderr, "not saved: %s\n", why.c_str());
            if (!readBack) std::fputs("the sheet does not read back\n", stderr);
            std::exit(saved && readBack ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(GameHistoryPath, LivesInTheUsersDataFolder) {
    qputenv("XDG_DATA_HOME", "/some/where");
    EXPECT_EQ(GameHistoryFile::DefaultPath(), QStringLiteral("/some/where/qintar/info.qv"));
    qputenv("XDG_DATA_HOME", "relative");
    EXPECT_EQ(GameHistoryFile::DefaultPath(), QDir::homePath() + QStringLiteral("/.local/share/qintar/info.qv"));
}

}  // namespace
}  // namespace qintar
