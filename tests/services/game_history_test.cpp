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
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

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

#if defined(__x86_64__)
constexpr std::uint32_t kAuditArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr std::uint32_t kAuditArch = AUDIT_ARCH_AARCH64;
#else
constexpr std::uint32_t kAuditArch = 0;
#endif

// From here on every call that waits for the disk (fsync, fdatasync, syncfs,
// sync, sync_file_range) fails with EIO in this process, as on a disk that
// cannot be reached. False when the system does not let the filter in.
bool RefuseDiskSyncs() {
    constexpr std::uint32_t kRefused = SECCOMP_RET_ERRNO | EIO;
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kAuditArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_fsync, 5, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_fdatasync, 4, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_syncfs, 3, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_sync, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_sync_file_range, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, kRefused),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// A save waits for no disk: it asks for no sync, so in a process where every
// sync fails it still replaces the file, and the sheet reads back. Run in a
// fresh copy of this program, since the refusal cannot be lifted.
TEST_F(HistoryFixture, ASaveAsksForNoSync) {
    if (kAuditArch == 0) GTEST_SKIP() << "no sync filter for this processor";
    ASSERT_TRUE(file.Save(1, MakeSheet(2, "old")));
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (!RefuseDiskSyncs()) {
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
