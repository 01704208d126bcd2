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
namespace {

using ::qintar::testing::WaitUntil;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr uid_t kOtherUid = 65534;

// Sends raw bytes to a socket path, optionally as another user (in a child process).
bool SendRaw(const std::string& path, const std::vector<std::uint8_t>& bytes, uid_t asUid = getuid()) {
    const pid_t pid = fork();
    if (pid == 0) {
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
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::uint8_t> Bytes(const WindowMessage& m) {
    const auto a = EncodeWindowMessage(m);
    return {a.begin(), a.end()};
}

TEST(WindowMessageWire, SixteenBytesLittleEndianAfterTheMagic) {
    const auto bytes = EncodeWindowMessage({0x0112, 0xF120, 0x01020304});
    EXPECT_THAT(bytes, ElementsAre('W', 'M', 'S', 'G', 0x12, 0x01, 0, 0, 0x20, 0xF1, 0, 0, 0x04, 0x03, 0x02, 0x01));
    EXPECT_EQ(DecodeWindowMessage(bytes.data(), bytes.size()), (WindowMessage{0x0112, 0xF120, 0x01020304}));
}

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

TEST(WindowMessageWire, EndpointNamesAreHashesOfTheTitle) {
    EXPECT_EQ(EndpointName("璨枢山庄"), "w-3f751a42c428853037365450980725d4");
    EXPECT_EQ(EndpointName("擎穹"), "w-0c9a032187297c65db975e3c1242ad5a");
    EXPECT_EQ(EndpointPath("/run/x", "擎穹"), "/run/x/w-0c9a032187297c65db975e3c1242ad5a");
}

class RuntimeFolderTest : public ::testing::Test {
protected:
    QTemporaryDir base;
    std::string Path(const char* name) { return base.path().toStdString() + "/" + name; }
};

TEST_F(RuntimeFolderTest, LivesUnderTheRuntimeDirOrTmp) {
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string keep = saved ? saved : "";
    setenv("XDG_RUNTIME_DIR", "/run/user/1234", 1);
    EXPECT_EQ(RuntimeFolderPath(), "/run/user/1234/qintar");
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(RuntimeFolderPath(), "/tmp/qintar-" + std::to_string(getuid()));
    if (saved) setenv("XDG_RUNTIME_DIR", keep.c_str(), 1);
}

TEST_F(RuntimeFolderTest, CreatedPrivateAndReopened) {
    const std::string p = Path("qintar");
    ASSERT_TRUE(EnsurePrivateFolder(p));
    struct stat st {};
    ASSERT_EQ(stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(EnsurePrivateFolder(p));
}

TEST_F(RuntimeFolderTest, WiderModeIsRefused) {
    const std::string p = Path("open");
    ASSERT_EQ(mkdir(p.c_str(), 0700), 0);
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
    ASSERT_EQ(symlink((folder + "/elsewhere").c_str(), path.c_str()), 0);
    InstanceLock linked;
    EXPECT_FALSE(linked.TryLock(folder));
    EXPECT_NE(linked.Failure().find("symbolic link"), std::string::npos) << linked.Failure();
    ASSERT_EQ(unlink(path.c_str()), 0);
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    InstanceLock folderLock;
    EXPECT_FALSE(folderLock.TryLock(folder));
    EXPECT_FALSE(folderLock.Failure().empty());
    ASSERT_EQ(rmdir(path.c_str()), 0);
    InstanceLock first, second;
    ASSERT_TRUE(first.TryLock(folder));
    EXPECT_FALSE(second.TryLock(folder));
    EXPECT_TRUE(second.Failure().empty());  // held by another: no fault of the file
}

class EndpointTest : public ::testing::Test {
protected:
    void SetUp() override { folder = dir.path().toStdString(); }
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
    badMagic[3] = 'X';
    ASSERT_TRUE(SendRaw(table.Path(), shortOne));
    ASSERT_TRUE(SendRaw(table.Path(), badMagic));
    ASSERT_TRUE(SendRaw(table.Path(), std::vector<std::uint8_t>(100, 'W')));
    ASSERT_TRUE(SendRaw(table.Path(), good));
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
        ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
        close(fd);
    }
    WindowEndpoint first;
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
    EXPECT_FALSE(table.Open(folder, "擎穹", Recorder()));
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0);
}

// A window that stops reading: what its full queue refuses is kept in order
// and delivered when it reads again. The keep is bounded: its oldest message
// that may be given up goes first, and with none such the new one is refused.
// A window that goes away is not posted to any more.
TEST_F(EndpointTest, AnOutboxKeepsWhatAFullQueueRefusesUntilTheWindowReadsAgain) {
    WindowEndpoint lobby;
    ASSERT_TRUE(lobby.Open(folder, "璨枢山庄", Recorder()));
    lobby.SetReading(false);
    // Odd message numbers may be given up.
    WindowOutbox outbox(folder, "璨枢山庄", 3, [](const WindowMessage& m) { return m.Msg % 2 == 1; });
    std::vector<std::uint32_t> sent;
    std::uint32_t n = 1000;
    for (PostResult r = PostResult::Delivered; r == PostResult::Delivered; n += 2) {
        r = outbox.Post({n, 0, 0});
        ASSERT_NE(r, PostResult::NoWindow);
        if (r == PostResult::Delivered) sent.push_back(n);
        ASSERT_LT(sent.size(), 10000u) << "the window's queue never fills";
    }
    const std::uint32_t firstKept = n - 2;
    EXPECT_EQ(outbox.Post({1, 0, 0}), PostResult::Kept);
    EXPECT_EQ(outbox.Post({3, 0, 0}), PostResult::Kept);     // the keep is full
    EXPECT_EQ(outbox.Post({5, 0, 0}), PostResult::Kept);     // 1 goes
    EXPECT_EQ(outbox.Post({2000, 0, 0}), PostResult::Kept);  // 3 goes
    EXPECT_EQ(outbox.Post({2002, 0, 0}), PostResult::Kept);  // 5 goes
    EXPECT_EQ(outbox.Post({7, 0, 0}), PostResult::Dropped);  // nothing may go
    EXPECT_EQ(outbox.Post({2004, 0, 0}), PostResult::Dropped);
    EXPECT_EQ(outbox.KeptCount(), 3u);

    lobby.SetReading(true);
    ASSERT_TRUE(WaitUntil([&] { return outbox.KeptCount() == 0 && !received.empty() && received.back().Msg == 2002; }));
    for (const std::uint32_t m : {firstKept, 2000u, 2002u}) sent.push_back(m);
    std::vector<std::uint32_t> got;
    for (const WindowMessage& m : received) got.push_back(m.Msg);
    EXPECT_EQ(got, sent);
    // Nothing kept: a message goes straight out again.
    EXPECT_EQ(outbox.Post({9, 0, 0}), PostResult::Delivered);

    // A window that is gone takes what was kept for it along.
    lobby.SetReading(false);
    while (outbox.Post({11, 0, 0}) == PostResult::Delivered) {
    }
    ASSERT_EQ(outbox.KeptCount(), 1u);
    lobby.Close();
    EXPECT_EQ(outbox.Post({13, 0, 0}), PostResult::NoWindow);
    EXPECT_EQ(outbox.KeptCount(), 0u);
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
    WindowOutbox outbox(folder, "璨枢山庄", 64, {});
    std::uint32_t n = 0;
    while (outbox.Post({n, 0, 0}) == PostResult::Delivered) ++n;
    for (std::uint32_t k = n + 1; k <= n + 5; ++k) ASSERT_EQ(outbox.Post({k, 0, 0}), PostResult::Kept);
    EXPECT_FALSE(outbox.DeliverKept(1));  // nobody reads: still kept
    EXPECT_EQ(outbox.KeptCount(), 6u);

    std::vector<std::uint32_t> got;
    std::thread reader([&] {
        std::uint8_t data[64];
        while (got.size() < n + 6) {
            const ssize_t size = recv(window, data, sizeof data, 0);
            if (size < 0 && errno == EINTR) continue;
            if (size < 0) return;
            const auto m = DecodeWindowMessage(data, static_cast<std::size_t>(size));
            got.push_back(m ? m->Msg : 0xFFFFFFFF);
        }
    });
    EXPECT_TRUE(outbox.DeliverKept(::qintar::testing::kEventCapMs));
    reader.join();
    close(window);
    std::vector<std::uint32_t> expected(n + 6);
    std::iota(expected.begin(), expected.end(), 0u);
    EXPECT_EQ(got, expected);
}

TEST_F(EndpointTest, LobbyLinkOverEndpoints) {
    // The lobby asks the table whether a game is on; the table answers through the lobby's endpoint.
    WindowEndpoint lobby;
    ASSERT_TRUE(lobby.Open(folder, "璨枢山庄", Recorder()));
    EndpointWindowPort port(folder);
    EXPECT_TRUE(port.FindWindow("璨枢山庄"));
    EXPECT_FALSE(port.FindWindow("擎穹"));
    EXPECT_TRUE(port.SendSysCommand("璨枢山庄", kScRestore));
    EXPECT_TRUE(port.PostMessage("璨枢山庄", 1024, 0, 0));
    EXPECT_FALSE(port.PostMessage("擎穹", 1024, 0, 0));
    ASSERT_TRUE(WaitUntil([&] { return received.size() == 2; }));
    EXPECT_THAT(received, ElementsAre(WindowMessage{kWmSysCommand, kScRestore, 0}, WindowMessage{1024, 0, 0}));
}

}  // namespace
}  // namespace qintar
