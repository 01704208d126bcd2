// The game-history file: sheets stored per game and read back as stored,
// written whole through a rename, bounded when damaged, and deleted.
#include "services/game_history.h"

#include "services/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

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

// The disk's side of a save, watched: at each sync, what the file and its
// temporary file hold; the file's sync fails when asked to.
struct WatchedSync final : DiskSync {
    struct Seen {
        std::string step;
        QByteArray file, temporary;  // "(none)" when missing
        QString folder;
    };
    QString path;
    bool failFile = false;
    std::vector<Seen> seen;

    static QByteArray Read(const QString& name) {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    }
    bool SyncFile(int) override {
        seen.push_back({"file", Read(path), Read(path + QStringLiteral(".tmp")), {}});
        errno = EIO;
        return !failFile;
    }
    bool SyncFolder(const QString& folder) override {
        seen.push_back({"folder", Read(path), Read(path + QStringLiteral(".tmp")), folder});
        return true;
    }
};

// The new file reaches the disk whole before it replaces the old one, and the
// folder's entry after; a file that cannot be synced replaces nothing.
TEST_F(HistoryFixture, TheNewFileIsSyncedBeforeItReplacesTheOldOneAndTheFolderAfter) {
    ASSERT_TRUE(file.Save(1, MakeSheet(2, "old")));
    WatchedSync sync;
    sync.path = file.Path();
    const GameHistoryFile watched(file.Path(), sync);
    const QByteArray before = WatchedSync::Read(file.Path());

    ASSERT_TRUE(watched.Save(2, MakeSheet(3, "new")));
    const QByteArray after = WatchedSync::Read(file.Path());
    ASSERT_EQ(sync.seen.size(), 2u);
    EXPECT_EQ(sync.seen[0].step, "file");
    EXPECT_EQ(sync.seen[0].file, before);
    EXPECT_EQ(sync.seen[0].temporary, after);
    EXPECT_EQ(sync.seen[1].step, "folder");
    EXPECT_EQ(sync.seen[1].folder, QFileInfo(file.Path()).absolutePath());
    EXPECT_EQ(sync.seen[1].file, after);
    EXPECT_EQ(sync.seen[1].temporary, "(none)");

    sync.seen.clear();
    sync.failFile = true;
    std::string why;
    EXPECT_FALSE(watched.Save(3, MakeSheet(1, "lost"), &why));
    EXPECT_EQ(sync.seen.size(), 1u);  // no rename, so no folder to sync
    EXPECT_NE(why.find("synced"), std::string::npos) << why;
    EXPECT_EQ(WatchedSync::Read(file.Path()), after);
    EXPECT_FALSE(QFile::exists(file.Path() + QStringLiteral(".tmp")));
}

TEST(GameHistoryPath, LivesInTheUsersDataFolder) {
    qputenv("XDG_DATA_HOME", "/some/where");
    EXPECT_EQ(GameHistoryFile::DefaultPath(), QStringLiteral("/some/where/qintar/info.qv"));
    qputenv("XDG_DATA_HOME", "relative");
    EXPECT_EQ(GameHistoryFile::DefaultPath(), QDir::homePath() + QStringLiteral("/.local/share/qintar/info.qv"));
}

}  // namespace
}  // namespace qintar
