// The runtime folder, the second-copy lock and the window endpoints on real sockets.
#include "link/lobby/endpoint_window_port.h"
#include "platform/endpoints/instance_lock.h"
#include "platform/endpoints/runtime_folder.h"
#include "platform/endpoints/window_endpoint.h"

#include "support/process_helpers.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <numeric>
#include <thread>

namespace qintar {

// "msg wParam lParam" in a failure's message.
void PrintTo(const WindowMessage& m, std::ostream* os) { *os << m.Msg << " " << m.WParam << " " << m.LParam; }

namespace {

using ::qintar::testing::WaitUntil;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A uid other than the test user's. The root-only tests chown a folder to it, and SendRaw switches
// to it in a child process.
constexpr uid_t kOtherUid = 65534;

// Sends raw bytes to a socket path, optionally as another user (in a child process).
bool SendRaw(const std::string& path, const std::vector<std::uint8_t>& bytes, uid_t asUid = getuid()) {
    // The uid switch happens in a child, so the test process keeps its own identity. The exit code
    // carries the outcome: 2 if the switch failed, 1 for a failed or short send, and 0 only when
    // every byte was sent.
    const pid_t pid = fork();
    if (pid == 0) {
        // setgid must come before setuid, since once root is given up the group can no longer be
        // changed; the uid number is used as the gid as well.
        if (asUid != getuid() && (setgid(asUid) != 0 || setuid(asUid) != 0)) _exit(2);
        const int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
        const ssize_t n =
            sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
        _exit(n == static_cast<ssize_t>(bytes.size()) ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal has not exited normally, so that also counts as failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Copies the fixed-size encoding into a vector so the raw-send tests can cut it short or alter its
// bytes.
std::vector<std::uint8_t> Bytes(const WindowMessage& m) {
    const auto a = EncodeWindowMessage(m);
    return {a.begin(), a.end()};
}

// Traced layout: the four magic bytes, then each field as four bytes, least significant first.
// 0x0112 becomes 12 01 00 00, 0xF120 becomes 20 F1 00 00 and 0x01020304 becomes 04 03 02 01,
// sixteen bytes in all, and decoding gives back the same message.
TEST(WindowMessageWire, SixteenBytesLittleEndianAfterTheMagic) {
    const auto bytes = EncodeWindowMessage({0x0112, 0xF120, 0x01020304});
    EXPECT_THAT(bytes, ElementsAre('W', 'M', 'S', 'G', 0x12, 0x01, 0, 0, 0x20, 0xF1, 0, 0, 0x04, 0x03, 0x02, 0x01));
    EXPECT_EQ(DecodeWindowMessage(bytes.data(), bytes.size()), (WindowMessage{0x0112, 0xF120, 0x01020304}));
}

// Only exactly sixteen bytes starting with the magic decode. Fifteen bytes, seventeen bytes, a
// changed first byte and a zero length each give no message.
TEST(WindowMessageWire, MalformedDatagramsAreNotMessages) {
    auto bytes = EncodeWindowMessage({771, 0, 0});
    EXPECT_FALSE(DecodeWindowMessage(bytes.data(), 15));
    std::vector<std::uint8_t> longer(bytes.begin(), bytes.end());
    longer.push_back(0);
    EXPECT_FALSE(DecodeWindowMessage(longer.data(), longer.size()));
    bytes[0] = 'X';
    EXPECT_FALSE(DecodeWindowMessage(bytes.data(), bytes.size()));
    EXPECT_FALSE(DecodeWindowMessage(bytes.data(), 0));
}

// The name is "w-" followed by 32 hex digits computed from the title alone, so any process can
// find a window's endpoint knowing just its title. The path is the folder, a slash and the name.
TEST(WindowMessageWire, EndpointNamesAreHashesOfTheTitle) {
    EXPECT_EQ(EndpointName("璨枢山庄"), "w-3f751a42c428853037365450980725d4");
    EXPECT_EQ(EndpointName("擎穹"), "w-0c9a032187297c65db975e3c1242ad5a");
    EXPECT_EQ(EndpointPath("/run/x", "擎穹"), "/run/x/w-0c9a032187297c65db975e3c1242ad5a");
}

// Each test gets its own temporary base directory, removed with the fixture; Path joins a name
// onto it.
class RuntimeFolderTest : public ::testing::Test {
protected:
    QTemporaryDir base;
    std::string Path(const char* name) { return base.path().toStdString() + "/" + name; }
};

TEST_F(RuntimeFolderTest, LivesUnderTheRuntimeDirOrTmp) {
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    // The value is copied because setenv may invalidate the pointer getenv returned. It is
    // restored afterwards for later tests, and left unset if it was unset before.
    const std::string keep = saved ? saved : "";
    setenv("XDG_RUNTIME_DIR", "/run/user/1234", 1);
    EXPECT_EQ(RuntimeFolderPath(), "/run/user/1234/qintar");
    unsetenv("XDG_RUNTIME_DIR");
    // Without the variable the folder falls back to /tmp, named with the numeric uid so each user
    // gets a separate one.
    EXPECT_EQ(RuntimeFolderPath(), "/tmp/qintar-" + std::to_string(getuid()));
    if (saved) setenv("XDG_RUNTIME_DIR", keep.c_str(), 1);
}

TEST_F(RuntimeFolderTest, CreatedPrivateAndReopened) {
    const std::string p = Path("qintar");
    // The folder is created with mode 0700, and a second call on the existing folder also
    // succeeds, so it can be called at every start.
    ASSERT_TRUE(EnsurePrivateFolder(p));
    struct stat st {};
    ASSERT_EQ(stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(EnsurePrivateFolder(p));
}

TEST_F(RuntimeFolderTest, WiderModeIsRefused) {
    const std::string p = Path("open");
    ASSERT_EQ(mkdir(p.c_str(), 0700), 0);
    // Group read and search bits make the folder unacceptable, with a reason that says so. The
    // reason argument is optional, and 0701, where others may only search, is refused as well.
    chmod(p.c_str(), 0750);
    std::string reason;
    EXPECT_FALSE(EnsurePrivateFolder(p, &reason));
    EXPECT_THAT(reason, ::testing::HasSubstr("open to other users"));
    chmod(p.c_str(), 0701);
    EXPECT_FALSE(EnsurePrivateFolder(p));
}

TEST_F(RuntimeFolderTest, AnotherUsersFolderIsRefused) {
    const std::string p = Path("theirs");
    ASSERT_EQ(mkdir(p.c_str(), 0700), 0);
    // Only root can give a folder to another uid. Other users check against "/", which root owns.
    if (getuid() == 0) {
        ASSERT_EQ(chown(p.c_str(), kOtherUid, kOtherUid), 0);
        EXPECT_FALSE(EnsurePrivateFolder(p));
    }
    // A folder of root's is another user's for everyone else.
    if (getuid() != 0) {
        EXPECT_FALSE(EnsurePrivateFolder("/"));
    }
}

TEST_F(RuntimeFolderTest, SymlinkOrFileIsRefused) {
    const std::string target = Path("real");
    ASSERT_EQ(mkdir(target.c_str(), 0700), 0);
    const std::string link = Path("link");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    // The link points at a folder that would pass on its own, yet it is refused, so the path
    // itself is examined and not followed. A plain file is refused too.
    EXPECT_FALSE(EnsurePrivateFolder(link));
    const std::string file = Path("file");
    FILE* f = std::fopen(file.c_str(), "w");
    std::fclose(f);
    EXPECT_FALSE(EnsurePrivateFolder(file));
}

TEST(InstanceLockTest, SecondCopyIsRefusedUntilTheFirstEnds) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    {
        // The lock is held by the object. A second object in the same process is refused, and so
        // is one in a forked child, whose exit code 1 means refused. Once first is destroyed at
        // the end of the scope, a fresh object can take the lock.
        InstanceLock first;
        ASSERT_TRUE(first.TryLock(folder));
        InstanceLock second;
        EXPECT_FALSE(second.TryLock(folder));
        // Also from another process.
        const pid_t pid = fork();
        if (pid == 0) {
            InstanceLock other;
            _exit(other.TryLock(folder) ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_EQ(WEXITSTATUS(status), 1);
    }
    InstanceLock again;
    EXPECT_TRUE(again.TryLock(folder));
}

// A lock file that is not a plain file is not taken, and the reason is not
// "another copy runs".
TEST(InstanceLockTest, ALockFileThatIsNotAPlainFileIsRefusedWithItsReason) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string path = folder + "/" + kInstanceLockName;
    // A dangling symbolic link at the lock file's name.
    ASSERT_EQ(symlink((folder + "/elsewhere").c_str(), path.c_str()), 0);
    InstanceLock linked;
    EXPECT_FALSE(linked.TryLock(folder));
    EXPECT_NE(linked.Failure().find("symbolic link"), std::string::npos) << linked.Failure();
    ASSERT_EQ(unlink(path.c_str()), 0);
    // A directory at that name is refused too, with some reason.
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    InstanceLock folderLock;
    EXPECT_FALSE(folderLock.TryLock(folder));
    EXPECT_FALSE(folderLock.Failure().empty());
    ASSERT_EQ(rmdir(path.c_str()), 0);
    // With a proper lock file, plain contention leaves Failure empty, which tells a caller that a
    // busy lock is not a broken lock file.
    InstanceLock first, second;
    ASSERT_TRUE(first.TryLock(folder));
    EXPECT_FALSE(second.TryLock(folder));
    EXPECT_TRUE(second.Failure().empty());  // held by another: no fault of the file
}

class EndpointTest : public ::testing::Test {
protected:
    void SetUp() override { folder = dir.path().toStdString(); }
    // Every endpoint handler in these tests appends to received, which the tests poll through
    // WaitUntil until the expected count arrives.
    WindowEndpoint::Handler Recorder() {
        return [this](const WindowMessage& m) { received.push_back(m); };
    }
    QTemporaryDir dir;
    std::string folder;
    std::vector<WindowMessage> received;
};

TEST_F(EndpointTest, PostedMessagesArriveInOrder) {
    WindowEndpoint table;
    ASSERT_TRUE(table.Open(folder, "擎穹", Recorder()));
    EXPECT_TRUE(WindowExists(folder, "擎穹"));
    // Both posts are delivered and reach the handler in the order they were sent; WindowExists is
    // already true once Open has succeeded.
    EXPECT_EQ(PostWindowMessage(folder, "擎穹", {1125, 0, 0}), PostResult::Delivered);
    EXPECT_EQ(PostWindowMessage(folder, "擎穹", {22, 1, 2}), PostResult::Delivered);
    ASSERT_TRUE(WaitUntil([&] { return received.size() == 2; }));
    EXPECT_THAT(received, ElementsAre(WindowMessage{1125, 0, 0}, WindowMessage{22, 1, 2}));
}

TEST_F(EndpointTest, NoWindowWhenNothingIsBound) {
    EXPECT_FALSE(WindowExists(folder, "璨枢山庄"));
    EXPECT_EQ(PostWindowMessage(folder, "璨枢山庄", {771, 0, 0}), PostResult::NoWindow);
    WindowEndpoint lobby;
    ASSERT_TRUE(lobby.Open(folder, "璨枢山庄", Recorder()));
    // After Close the title has no endpoint again: WindowExists is false and posting reports
    // NoWindow, just as before Open.
    lobby.Close();
    EXPECT_FALSE(WindowExists(folder, "璨枢山庄"));
    EXPECT_EQ(PostWindowMessage(folder, "璨枢山庄", {771, 0, 0}), PostResult::NoWindow);
}

TEST_F(EndpointTest, MalformedDatagramsAreDropped) {
    WindowEndpoint table;
    ASSERT_TRUE(table.Open(folder, "擎穹", Recorder()));
    auto good = Bytes({771, 0, 0});
    const std::vector<std::uint8_t> shortOne(good.begin(), good.end() - 1);
    auto badMagic = good;
    // Corrupts the last magic byte.
    badMagic[3] = 'X';
    ASSERT_TRUE(SendRaw(table.Path(), shortOne));
    ASSERT_TRUE(SendRaw(table.Path(), badMagic));
    // One hundred bytes: too long, even though they start like the magic.
    ASSERT_TRUE(SendRaw(table.Path(), std::vector<std::uint8_t>(100, 'W')));
    ASSERT_TRUE(SendRaw(table.Path(), good));
    // Datagrams on one socket are read in the order sent, so once the good one has arrived the
    // three bad ones have already been read and dropped. ReadPending then drains anything left
    // before the exact check.
    ASSERT_TRUE(WaitUntil([&] { return !received.empty(); }));
    table.ReadPending();
    EXPECT_THAT(received, ElementsAre(WindowMessage{771, 0, 0}));
}

TEST_F(EndpointTest, DatagramsFromAnotherUserAreDropped) {
    if (getuid() != 0) GTEST_SKIP() << "needs root to send as another user";
    // An open folder and socket, so only the sender check stands between them.
    chmod(folder.c_str(), 0777);
    WindowEndpoint table;
    ASSERT_TRUE(table.Open(folder, "擎穹", Recorder()));
    chmod(table.Path().c_str(), 0666);
    // The other user's datagram goes first, and SendRaw only reports that the send was accepted,
    // so its absence from received shows the endpoint dropped it.
    ASSERT_TRUE(SendRaw(table.Path(), Bytes({1024, 0, 0}), kOtherUid));
    ASSERT_TRUE(SendRaw(table.Path(), Bytes({1125, 0, 0})));
    ASSERT_TRUE(WaitUntil([&] { return !received.empty(); }));
    table.ReadPending();
    EXPECT_THAT(received, ElementsAre(WindowMessage{1125, 0, 0}));
}

TEST_F(EndpointTest, StaleSocketIsReplacedButALiveWindowKeepsItsTitle) {
    const std::string path = EndpointPath(folder, "擎穹");
    {
        // A socket file whose owner died.
        const int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
        // Binding creates the socket file, and closing the descriptor leaves that file with no
        // reader.
        ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
        close(fd);
    }
    WindowEndpoint first;
    // Open replaces the dead socket file. A second Open of the same live title fails, and the post
    // still reaches first's handler.
    ASSERT_TRUE(first.Open(folder, "擎穹", Recorder()));
    WindowEndpoint second;
    EXPECT_FALSE(second.Open(folder, "擎穹", Recorder()));
    EXPECT_EQ(PostWindowMessage(folder, "擎穹", {1125, 0, 0}), PostResult::Delivered);
    ASSERT_TRUE(WaitUntil([&] { return received.size() == 1; }));
}

TEST_F(EndpointTest, AFileThatIsNoSocketIsLeftAlone) {
    const std::string path = EndpointPath(folder, "擎穹");
    FILE* f = std::fopen(path.c_str(), "w");
    std::fclose(f);
    WindowEndpoint table;
    // A regular file at the endpoint path makes Open fail and is not removed, so Open only
    // replaces socket files.
    EXPECT_FALSE(table.Open(folder, "擎穹", Recorder()));
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0);
}

// What a window that stops reading gets when it reads again: what its full
// queue took, then what the outbox kept. Nothing is refused while the window
// exists; of the answers to queries and of the window commands only the latest
// waits, at the end of the line; everything else waits in its place, however
// much of it comes.
struct Posted {
    // The message together with how the outbox keeps it once the window's queue is full; by
    // default it waits in its place.
    WindowMessage Message;
    Keeping As = Keeping::InOrder;
};
// Order keeps every copy in place. Answer and the two system commands each keep only their latest,
// with answers and commands counted separately.
Posted Order(std::uint32_t msg) { return {{msg, 0, 0}, Keeping::InOrder}; }
Posted Answer(std::uint32_t msg) { return {{msg, 0, 0}, Keeping::LatestAnswer}; }
const Posted kRestore{{kWmSysCommand, kScRestore, 0}, Keeping::LatestSysCommand};
const Posted kMinimise{{kWmSysCommand, kScMinimize, 0}, Keeping::LatestSysCommand};
// A run of posts, n times over.
std::vector<Posted> Times(std::size_t n, const std::vector<Posted>& run) {
    std::vector<Posted> all;
    for (std::size_t i = 0; i < n; ++i) all.insert(all.end(), run.begin(), run.end());
    return all;
}
// Takes the left vector by value so it can be appended to and returned.
std::vector<Posted> operator+(std::vector<Posted> a, const std::vector<Posted>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct KeepCase {
    const char* Name;
    std::vector<Posted> Posts;    // after the window's queue is full
    std::vector<Posted> Kept;     // what waits, in order
    // Bounds KeptEntries, which can be smaller than the number of kept messages. The 394-order
    // case allows six entries: the filler, 300×1024, 22, 771×2, 1127 and 90×1024. Runs of the same
    // message therefore have to be held as one entry.
    std::size_t MostEntries = 8;  // what the keep may hold for it
};

TEST_F(EndpointTest, WhatAnOutboxKeepsWhileTheWindowDoesNotRead) {
    // A traced case, "polling among the orders": each Answer(1024) replaces the previous one and
    // the Order(1024) copies all stay. Answer(1125) then replaces the answer and moves to the end,
    // and so does the final Answer(1125), leaving 60 orders, 22, the minimise, 1127 and 1125.
    // Keeping goes by kind, not by number: an answer never replaces an order with the same number.
    const KeepCase cases[] = {
        {"answers: only the latest", {Answer(1024), Answer(1125), Answer(1126)}, {Answer(1126)}},
        {"window commands: only the latest", {kRestore, kMinimise, kRestore}, {kRestore}},
        {"eighty answers, then a restore", Times(80, {Answer(1024)}) + std::vector{kRestore}, {Answer(1024), kRestore}},
        {"orders' answers and notices: every one, in order",
         Times(300, {Order(1024)}) + std::vector{Order(22), Order(771), Order(771), Order(1127)} +
             Times(90, {Order(1024)}),
         Times(300, {Order(1024)}) + std::vector{Order(22), Order(771), Order(771), Order(1127)} +
             Times(90, {Order(1024)}),
         6},
        {"an answer never takes an order's answer of its number",
         {Order(1024), Answer(1024), Order(1024), Answer(1125)},
         {Order(1024), Order(1024), Answer(1125)}},
        {"the latest answer and command go to the end of the line",
         {Answer(1125), kMinimise, Order(1024), Order(22), Answer(1024), kRestore},
         {Order(1024), Order(22), Answer(1024), kRestore}},
        {"answers and commands do not take each other's place",
         {kRestore, Answer(1125), kMinimise, Answer(1024)},
         {kMinimise, Answer(1024)}},
        {"polling among the orders",
         Times(60, {Answer(1024), Order(1024)}) +
             std::vector{Answer(1125), Order(22), Answer(1126), kMinimise, Order(1127), Answer(1125)},
         Times(60, {Order(1024)}) + std::vector{Order(22), kMinimise, Order(1127), Answer(1125)}},
    };
    int row = 0;
    for (const KeepCase& c : cases) {
        // Each row gets a fresh title, so endpoints and outboxes from earlier rows cannot
        // interfere.
        const std::string title = "大厅 " + std::to_string(row++);
        std::vector<WindowMessage> got;
        WindowEndpoint lobby;
        ASSERT_TRUE(lobby.Open(folder, title, [&](const WindowMessage& m) { got.push_back(m); })) << c.Name;
        lobby.SetReading(false);
        WindowOutbox outbox(folder, title);
        // The window's queue filled: the last of these is the first message kept.
        std::vector<WindowMessage> expected;
        // Numbered fillers starting at 5000 are posted until the first one comes back Kept. Every
        // filler is expected, the delivered ones first.
        for (std::uint32_t n = 5000;; ++n) {
            const PostResult r = outbox.Post({n, 0, 0});
            ASSERT_NE(r, PostResult::NoWindow) << c.Name;
            expected.push_back({n, 0, 0});
            if (r == PostResult::Kept) break;
            // Caps the loop so a queue that never fills fails the test instead of spinning.
            ASSERT_LT(n, 6000u) << "the window's queue never fills";
        }
        // Because something already waits, each later post must also be kept rather than sent
        // ahead of it.
        for (const Posted& p : c.Posts) ASSERT_EQ(outbox.Post(p.Message, p.As), PostResult::Kept) << c.Name;
        // The kept list starts with the filler that first came back Kept, followed by the case's
        // expected survivors.
        std::vector<WindowMessage> kept{expected.back()};
        for (const Posted& p : c.Kept) kept.push_back(p.Message);
        EXPECT_EQ(outbox.KeptMessages(), kept) << c.Name;
        EXPECT_LE(outbox.KeptEntries(), c.MostEntries) << c.Name;

        lobby.SetReading(true);
        // Once reading resumes, the window should see the delivered fillers and then the kept
        // messages in order; begin() + 1 skips the filler already in expected.
        expected.insert(expected.end(), kept.begin() + 1, kept.end());
        ASSERT_TRUE(WaitUntil([&] { return outbox.KeptCount() == 0 && got.size() >= expected.size(); })) << c.Name;
        EXPECT_EQ(got, expected) << c.Name;
    }
}

// Nothing kept: a message goes straight out. A window that is gone takes what
// was kept for it along, and is not posted to any more.
TEST_F(EndpointTest, AnOutboxToAWindowThatIsGone) {
    WindowEndpoint lobby;
    ASSERT_TRUE(lobby.Open(folder, "璨枢山庄", Recorder()));
    WindowOutbox outbox(folder, "璨枢山庄");
    // With nothing kept, a post is delivered at once.
    EXPECT_EQ(outbox.Post({9, 0, 0}), PostResult::Delivered);
    lobby.SetReading(false);
    // Fills the queue until a post is kept; that filler and the restore make two kept messages.
    while (outbox.Post({11, 0, 0}) == PostResult::Delivered) {
    }
    EXPECT_EQ(outbox.Post({kWmSysCommand, kScRestore, 0}, Keeping::LatestSysCommand), PostResult::Kept);
    ASSERT_EQ(outbox.KeptCount(), 2u);
    lobby.Close();
    // After Close the outbox finds no window and drops everything it kept, and later posts report
    // NoWindow as well.
    EXPECT_EQ(outbox.Post({kWmSysCommand, kScRestore, 0}, Keeping::LatestSysCommand), PostResult::NoWindow);
    EXPECT_EQ(outbox.KeptCount(), 0u);
    EXPECT_EQ(outbox.Post({13, 0, 0}), PostResult::NoWindow);
}

// Before the process ends, what is kept is waited for, within a bound: a
// window that reads in the meantime gets all of it, in order.
TEST_F(EndpointTest, AnOutboxDeliversWhatIsKeptWhileTheWindowReads) {
    // A window read by another thread: a plain datagram socket.
    const int window = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", EndpointPath(folder, "璨枢山庄").c_str());
    ASSERT_EQ(bind(window, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
    WindowOutbox outbox(folder, "璨枢山庄");
    std::uint32_t n = 0;
    while (outbox.Post({n, 0, 0}) == PostResult::Delivered) ++n;
    for (std::uint32_t k = n + 1; k <= n + 5; ++k) ASSERT_EQ(outbox.Post({k, 0, 0}), PostResult::Kept);
    // With the smallest bound and no reader, DeliverKept returns false and keeps all six.
    EXPECT_FALSE(outbox.DeliverKept(1));  // nobody reads: still kept
    EXPECT_EQ(outbox.KeptCount(), 6u);

    std::vector<std::uint32_t> got;
    std::thread reader([&] {
        std::uint8_t data[64];
        // The reader stops after n+6 messages, the delivered and kept ones together.
        while (got.size() < n + 6) {
            const ssize_t size = recv(window, data, sizeof data, 0);
            if (size < 0 && errno == EINTR) continue;
            if (size < 0) return;
            const auto m = DecodeWindowMessage(data, static_cast<std::size_t>(size));
            // An undecodable datagram is recorded as 0xFFFFFFFF, so it shows up as a mismatch.
            got.push_back(m ? m->Msg : 0xFFFFFFFF);
        }
    });
    // DeliverKept sends the kept messages while the reader drains the socket, and returns true
    // once all six are out within the bound.
    EXPECT_TRUE(outbox.DeliverKept(::qintar::testing::kEventCapMs));
    reader.join();
    close(window);
    // Expected is 0 to n+5 without gaps, so the kept messages followed the delivered ones with
    // nothing lost or reordered.
    std::vector<std::uint32_t> expected(n + 6);
    std::iota(expected.begin(), expected.end(), 0u);
    EXPECT_EQ(got, expected);
}

TEST_F(EndpointTest, LobbyLinkOverEndpoints) {
    // The lobby asks the table whether a game is on; the table answers through the lobby's endpoint.
    WindowEndpoint lobby;
    ASSERT_TRUE(lobby.Open(folder, "璨枢山庄", Recorder()));
    EndpointWindowPort port(folder);
    // FindWindow is true only for a title with a bound endpoint, and posting to an unbound title
    // returns false.
    EXPECT_TRUE(port.FindWindow("璨枢山庄"));
    EXPECT_FALSE(port.FindWindow("擎穹"));
    EXPECT_TRUE(port.SendSysCommand("璨枢山庄", kScRestore));
    EXPECT_TRUE(port.PostMessage("璨枢山庄", 1024, 0, 0));
    EXPECT_FALSE(port.PostMessage("擎穹", 1024, 0, 0));
    ASSERT_TRUE(WaitUntil([&] { return received.size() == 2; }));
    // SendSysCommand arrives as a kWmSysCommand message with the command in WParam and zero in
    // LParam.
    EXPECT_THAT(received, ElementsAre(WindowMessage{kWmSysCommand, kScRestore, 0}, WindowMessage{1024, 0, 0}));
}

// A lobby that does not read is there all the same: restoring, minimising and
// posting to it succeed, each kept by where it comes from; only a lobby that
// is gone fails them.
TEST_F(EndpointTest, APortFindsALobbyThatDoesNotReadThere) {
    WindowEndpoint lobby;
    ASSERT_TRUE(lobby.Open(folder, "璨枢山庄", Recorder()));
    lobby.SetReading(false);
    EndpointWindowPort port(folder);
    std::uint32_t n = 5000;
    // Kept stays empty until the lobby's queue fills; when the loop ends, n is the number of the
    // filler that was kept first.
    while (port.Kept("璨枢山庄").empty()) {
        ASSERT_TRUE(port.PostMessage("璨枢山庄", ++n, 0, 0));
        ASSERT_LT(n, 6000u) << "the lobby's queue never fills";
    }
    for (int i = 0; i < 80; ++i) EXPECT_TRUE(port.PostAnswer("璨枢山庄", 1024));
    EXPECT_TRUE(port.SendSysCommand("璨枢山庄", kScRestore));
    for (int i = 0; i < 90; ++i) EXPECT_TRUE(port.PostMessage("璨枢山庄", 1024, 0, 0));
    EXPECT_TRUE(port.SendSysCommand("璨枢山庄", kScMinimize));
    EXPECT_TRUE(port.PostAnswer("璨枢山庄", 1125));
    // Traced: the 80 answers shrink to the latest, and later Answer(1125) replaces it and moves to
    // the end. The minimise replaces the restore and also moves to the end. All 90 orders stay in
    // place after the filler.
    std::vector<WindowMessage> kept{{n, 0, 0}};
    kept.insert(kept.end(), 90, WindowMessage{1024, 0, 0});
    kept.push_back({kWmSysCommand, kScMinimize, 0});
    kept.push_back({1125, 0, 0});
    EXPECT_EQ(port.Kept("璨枢山庄"), kept);

    lobby.Close();
    // Once the lobby is gone, all three kinds of post fail.
    EXPECT_FALSE(port.SendSysCommand("璨枢山庄", kScRestore));
    EXPECT_FALSE(port.PostAnswer("璨枢山庄", 1125));
    EXPECT_FALSE(port.PostMessage("璨枢山庄", 1024, 0, 0));
}

}  // namespace
}  // namespace qintar
