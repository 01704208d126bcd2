// The files the client writes for the player, the game-history file and the
// photos, refuse a symbolic link in their path the same way: nothing is
// written through it, wherever it stands, and a real folder of the player's
// that others could enter is closed to them.
#include "services/game_history.h"
#include "services/own_folder.h"
#include "video/album/photo_album.h"
#include "video/camera/frame_codec.h"
#include "video/camera/test_pattern.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace qintar {
namespace {

using Sheet = std::array<std::vector<std::string>, kHistoryLists>;

// A file that cannot be opened reads as an empty array, so in a snapshot it looks the same as an
// empty file.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT_TRUE only returns from this helper when the open fails; the calling test goes on and
// fails later on its own checks.
void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Every file of a folder with its bytes.
std::map<QString, QByteArray> Snapshot(const QString& folder) {
    // Only plain, non-hidden entries are keyed, by name alone, so a change inside a subfolder of
    // the link target would not show.
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) files[name] = ReadAll(folder + "/" + name);
    return files;
}

TEST(OwnFiles, ALinkAnywhereInThePathIsRefusedByHistoryAndPhotosAlike) {
    // The photo's file name comes from these fields without padding: 2010, 9, 11, 8, 5, 3 give the
    // "2010911853.bmp" that one case below lays a link on.
    const QDateTime when(QDate(2010, 9, 11), QTime(8, 5, 3));
    const QByteArray frame = EncodeFrame(TestPatternImage("t", 1, {64, 48}));
    struct Case {
        const char* name;
        // Lays out the data folder `data`; `target` is where a link points.
        std::function<void(const QString& data, const QString& target)> layout;
        bool historySaved;
        bool photoSaved;
    };
    const Case cases[] = {
        {"nothing there yet", [](const QString&, const QString&) {}, true, true},
        {"the qintar folder is a link",
         [](const QString& d, const QString& t) {
             // The target already holds a history file, so a load through the link would find a
             // record; the expected empty load shows it was not read.
             Write(t + "/info.qv", "[juNum:1]\r\ncount( 0 )=1\r\n");
             ASSERT_TRUE(QFile::link(t, d + "/qintar"));
         },
         false, false},
        {"the photo folder is a link",
         [](const QString& d, const QString& t) {
             ASSERT_TRUE(QDir().mkpath(d + "/qintar"));
             ASSERT_TRUE(QFile::link(t, d + "/qintar/photo"));
         },
         true, false},
        {"the history file is a link",
         [](const QString& d, const QString& t) {
             ASSERT_TRUE(QDir().mkpath(d + "/qintar"));
             // The link's target has content, so the Remove below would empty the snapshot if it
             // deleted through the link.
             Write(t + "/old", "[juNum:7]\r\ncount( 0 )=1\r\n");
             ASSERT_TRUE(QFile::link(t + "/old", d + "/qintar/info.qv"));
         },
         false, true},
        {"the photo's name is a link",
         [](const QString& d, const QString& t) {
             ASSERT_TRUE(QDir().mkpath(d + "/qintar/photo"));
             Write(t + "/old", "keep");
             ASSERT_TRUE(QFile::link(t + "/old", d + "/qintar/photo/2010911853.bmp"));
         },
         true, true},
        {"a file stands in for the qintar folder", [](const QString& d, const QString&) { Write(d + "/qintar", "x"); },
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh folders for each case keep one layout from leaking into the next, and both are
        // deleted when the loop turns.
        QTemporaryDir data, target;
        c.layout(data.path(), target.path());
        // The snapshot is taken after the layout, so the later comparison only sees what the
        // client did.
        const auto before = Snapshot(target.path());

        GameHistoryFile history(data.path() + "/qintar/info.qv");
        Sheet sheet;
        sheet[0] = {"胜利"};
        EXPECT_EQ(history.Save(1, sheet), c.historySaved);
        // A refused save must also leave nothing to load, while a kept save must read back.
        EXPECT_EQ(history.Load(1).empty(), !c.historySaved);
        const auto photo = SavePhoto(data.path() + "/qintar/photo", frame, when);
        EXPECT_EQ(photo.has_value(), c.photoSaved);
        if (photo) {
            EXPECT_FALSE(QFileInfo(*photo).isSymLink());
        }

        // Nothing was written, read or removed through the link.
        history.Remove();
        EXPECT_EQ(Snapshot(target.path()), before);
        // After Remove, no link is left at the history path, even in the case that put one there.
        EXPECT_FALSE(QFileInfo(history.Path()).isSymLink());
    }
}

TEST(OwnFiles, AFolderOthersCouldEnterIsClosedAndTheFoldersAboveAreMade) {
    QTemporaryDir data;
    const QString own = data.path() + "/share/qintar";
    ASSERT_TRUE(QDir().mkpath(own));
    // Owner rwx plus other rx leaves the existing folder open for others to enter.
    ASSERT_TRUE(QFile::setPermissions(own, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                               QFileDevice::ReadOther | QFileDevice::ExeOther));
    // The loop checks both the existing parent and the new photo folder, so closing applies to the
    // folder that was already there, not just the new one.
    EXPECT_TRUE(EnsureOwnFolder(own + "/photo", 2));
    for (const QString& path : {own, own + "/photo"}) {
        EXPECT_EQ(QFileInfo(path).permissions() &
                      (QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther),
                  QFileDevice::Permissions())
            << path.toStdString();
    }
    QString reason;
    // None of new/deeper exists yet; on failure, reason is filled and printed.
    EXPECT_TRUE(EnsureOwnFolder(data.path() + "/new/deeper/qintar", 1, &reason)) << reason.toStdString();
    qputenv("XDG_DATA_HOME", "/some/where");
    EXPECT_EQ(DataFolderPath(), QStringLiteral("/some/where/qintar"));
    EXPECT_EQ(PhotoFolderPath(), QStringLiteral("/some/where/qintar/photo"));
    EXPECT_EQ(GameHistoryFile::DefaultPath(), QStringLiteral("/some/where/qintar/info.qv"));
}

}  // namespace
}  // namespace qintar
