// Requests to end heard from the program's first line: the start-up line read
// unless a request comes first, and a request that came before the event loop
// took the requests over reaching it all the same.
#include "platform/termination_signals.h"
#include "support/process_helpers.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace qintar {
namespace {

using ::qintar::testing::WaitUntil;

class LinePipe {
public:
    LinePipe() { EXPECT_EQ(::pipe2(ends_, O_CLOEXEC), 0); }
    ~LinePipe() {
        ::close(ends_[0]);
        CloseWriteEnd();
    }
    LinePipe(const LinePipe&) = delete;
    LinePipe& operator=(const LinePipe&) = delete;
    int ReadEnd() const { return ends_[0]; }
    void Write(const std::string& text) {
        EXPECT_EQ(::write(ends_[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    void CloseWriteEnd() {
        if (ends_[1] >= 0) ::close(ends_[1]);
        ends_[1] = -1;
    }
    int Unread() const {
        int n = -1;
        return ::ioctl(ends_[0], FIONREAD, &n) == 0 ? n : -1;
    }

private:
    int ends_[2] = {-1, -1};
};

TEST(TerminationRequests, TheLineEndsAtItsEndOrAtTheInputsEnd) {
    const TerminationSignals requests([](int) {});  // caught; forgotten again when the test ends
    ASSERT_TRUE(requests.Installed());
    LinePipe in;
    // One line, and nothing after it taken from the input.
    in.Write("a$b$\nc$");
    EXPECT_EQ(ReadLineUnlessTerminated(in.ReadEnd()), "a$b$");
    EXPECT_EQ(in.Unread(), 2);
    in.CloseWriteEnd();
    EXPECT_EQ(ReadLineUnlessTerminated(in.ReadEnd()), "c$");
    EXPECT_EQ(ReadLineUnlessTerminated(in.ReadEnd()), "");
    EXPECT_FALSE(TerminationRequested());
}

// The request comes while the reader waits for the rest of the line: what came of it is read (the pipe is empty
// again) and the reader is waiting when another thread asks the process to end.
TEST(TerminationRequests, ARequestWhileTheLineIsAwaitedEndsTheWait) {
    const TerminationSignals requests([](int) {});
    LinePipe in;
    in.Write("a$b$");
    std::jthread requester([&in] {
        const auto cap = std::chrono::steady_clock::now() + std::chrono::milliseconds(testing::kEventCapMs);
        while (in.Unread() != 0 && std::chrono::steady_clock::now() < cap) std::this_thread::yield();
        ::kill(::getpid(), SIGTERM);
    });
    EXPECT_EQ(ReadLineUnlessTerminated(in.ReadEnd()), std::nullopt);
    EXPECT_TRUE(TerminationRequested());
}

// Caught first, as main does, the request comes before the event loop takes the requests over: the event loop
// hears it once it runs.
TEST(TerminationRequests, ARequestBeforeTheEventLoopTakesOverReachesIt) {
    ASSERT_TRUE(CatchTerminationSignals());
    ASSERT_EQ(::raise(SIGHUP), 0);
    EXPECT_TRUE(TerminationRequested());
    int heard = 0;
    {
        const TerminationSignals requests([&heard](int signal) { heard = signal; });
        ASSERT_TRUE(WaitUntil([&] { return heard != 0; }));
        EXPECT_EQ(heard, SIGHUP);
    }
    // Given back: the default action again, nothing left of the request.
    EXPECT_FALSE(TerminationRequested());
    struct sigaction action {};
    ASSERT_EQ(::sigaction(SIGHUP, nullptr, &action), 0);
    EXPECT_EQ(action.sa_handler, SIG_DFL);
}

}  // namespace
}  // namespace qintar
