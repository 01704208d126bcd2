#include "platform/termination_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>

namespace qintar {

namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};

// Made once and kept open for the process's life: a handler running on another thread while the signals are given
// back never writes into a descriptor that has been closed and handed out again.
int pipeEnds[2] = {-1, -1};
// Any thread may take a signal: the flag is an atomic that needs no lock, safe in a handler and seen by every thread.
std::atomic<bool> requested{false};
static_assert(std::atomic<bool>::is_always_lock_free);
bool caught = false;
bool notifierActive = false;

extern "C" void NoteRequest(int signal) {
    const int saved = errno;
    requested.store(true);
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t n = write(pipeEnds[1], &number, 1);  // a full pipe already holds a request
    errno = saved;
}

// Reads what the pipe holds; the number of the last signal in it, 0 when it is empty.
int EmptyPipe() {
    unsigned char numbers[16];
    int last = 0;
    for (ssize_t n; (n = read(pipeEnds[0], numbers, sizeof numbers)) > 0;) last = numbers[n - 1];
    return last;
}

// The default actions back; requests not handled are forgotten.
void ReleaseTerminationSignals() {
    for (const int signal : kSignals) ::signal(signal, SIG_DFL);
    caught = false;
    EmptyPipe();
    requested.store(false);
}

}  // namespace

void IgnoreBrokenPipes() {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPIPE, &action, nullptr);
}

bool CatchTerminationSignals() {
    if (caught) return true;
    if (pipeEnds[0] < 0 && pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    struct sigaction action {};
    action.sa_handler = NoteRequest;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    bool all = true;
    for (const int signal : kSignals) all = sigaction(signal, &action, nullptr) == 0 && all;
    caught = all;
    return caught;
}

bool TerminationRequested() { return requested.load(); }

std::optional<std::string> ReadLineUnlessTerminated(int fd) {
    std::string line;
    while (true) {
        // The flag is set before the pipe is written: a request that wakes the wait below is seen here.
        if (TerminationRequested()) return std::nullopt;
        std::array<pollfd, 2> watched{pollfd{fd, POLLIN, 0}, pollfd{pipeEnds[0], POLLIN, 0}};
        if (poll(watched.data(), pipeEnds[0] >= 0 ? 2 : 1, -1) < 0) {
            if (errno == EINTR) continue;
            return line;
        }
        if (watched[0].revents == 0) continue;
        char ch = 0;
        const ssize_t n = read(fd, &ch, 1);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (n <= 0 || ch == '\n') return line;
        line += ch;
    }
}

TerminationSignals::TerminationSignals(std::function<void(int)> requested) : requested_(std::move(requested)) {
    if (notifierActive || !CatchTerminationSignals()) return;
    notifierActive = true;
    installed_ = true;
    // Level-triggered: what the pipe already holds is reported once the event loop runs.
    notifier_ = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Drain(); });
}

TerminationSignals::~TerminationSignals() {
    if (!notifier_) return;
    notifier_.reset();
    ReleaseTerminationSignals();
    notifierActive = false;
}

void TerminationSignals::Drain() {
    const int last = EmptyPipe();
    if (last != 0 && requested_) requested_(last);
}

}  // namespace qintar
