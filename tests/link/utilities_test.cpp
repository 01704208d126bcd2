// The small shared procedures: the file test and the two waits.
#include "link/utilities.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>

namespace qintar {
namespace {

// The dot-prefixed twin shows that a hidden file is never matched, even when asked for by its
// exact name. The case-changed name shows that matching is case-sensitive. The last check passes
// the temporary folder itself, with its own last path component as the name, so a directory does
// not count as a match.
TEST(DirMatches, OnlyAVisibleFileOfExactlyThatName) {
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString();
    for (const char* name : {"info.qv", ".info.qv"}) {
        QFile file(QString::fromStdString(base + "/" + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(DirMatches(base + "/info.qv", "info.qv"));
    EXPECT_FALSE(DirMatches(base + "/info.qv", "Info.qv"));
    EXPECT_FALSE(DirMatches(base + "/missing.qv", "missing.qv"));
    EXPECT_FALSE(DirMatches(base + "/.info.qv", ".info.qv"));
    EXPECT_FALSE(DirMatches(base, dir.path().section('/', -1).toStdString()));  // a folder
}

TEST(Waits, WaitHandlesEventsAndSleepDoesNot) {
    bool fired = false;
    QTimer::singleShot(10, [&] { fired = true; });
    // SleepSeconds blocks without running the event loop, so the 10 ms timer is still pending
    // after 50 ms. WaitSeconds runs events while it waits, so the timer fires, and the wait still
    // takes nearly its full time.
    SleepSeconds(0.05f);
    EXPECT_FALSE(fired);
    const auto start = std::chrono::steady_clock::now();
    WaitSeconds(0.1f);
    EXPECT_TRUE(fired);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(90));
}

}  // namespace
}  // namespace qintar
