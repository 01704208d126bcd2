// Requests to end the program (SIGTERM, SIGINT, SIGHUP) and a reader of its
// output that has gone (SIGPIPE).
//
// The first lines of main ignore SIGPIPE and catch the three requests with a
// handler that only notes the request and writes the signal's number into a
// pipe (both async-signal-safe). Until the window thread runs, the program
// asks TerminationRequested between its steps and waits on the pipe beside
// its input (ReadLineUnlessTerminated). Then TerminationSignals hands the
// requests to the event loop: a socket notifier on the pipe's other end runs a
// callback, so the program ends in order (the table left, the endpoints
// removed) instead of at the signal's default action. A request that came
// before the notifier existed waits in the pipe: none is lost on the way.
#pragma once

#include <QSocketNotifier>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qintar {

// A write to a pipe or socket whose reader has gone fails with EPIPE instead of ending the program.
void IgnoreBrokenPipes();

// Catches SIGTERM, SIGINT and SIGHUP with the noting handler; more calls change nothing. False when the pipe or a
// handler could not be set up (the default actions may stay).
bool CatchTerminationSignals();

// True once a request to end has come since the signals were caught.
bool TerminationRequested();

// One line from `fd` without its end (the input's end or a read error also ends it), unless a request to end comes
// first: nothing then. Reads byte by byte, so nothing after the line is taken from the input.
std::optional<std::string> ReadLineUnlessTerminated(int fd);

// The requests as events of the window thread. One instance at a time; it
// catches the signals if they are not caught yet, and when it goes the
// default actions come back and the requests not handled are forgotten.
class TerminationSignals {
public:
    explicit TerminationSignals(std::function<void(int signal)> requested);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // False when the pipe or a handler could not be set up (the default actions stay).
    bool Installed() const { return installed_; }

private:
    void Drain();

    std::function<void(int)> requested_;
    std::unique_ptr<QSocketNotifier> notifier_;
    bool installed_ = false;
};

}  // namespace qintar
