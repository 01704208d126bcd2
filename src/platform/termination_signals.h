// SIGTERM, SIGINT and SIGHUP as events of the window thread: the handler only
// writes the signal's number into a pipe (async-signal-safe), and a socket
// notifier on the pipe's other end runs the callback from the event loop, so
// the program ends in order (the table left, the endpoints removed) instead of
// at the signal's default action. One instance at a time; it restores the
// default actions when it goes.
#pragma once

#include <QSocketNotifier>

#include <functional>
#include <memory>

namespace qintar {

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
