/*
 * Plays a parsed scenario against one TCP client at a time, with the Qt event loop driving every
 * step. Step walks steps_ from next_ and stops when a step must wait, recording the reason in
 * waiting_. The event that ends the wait clears waiting_ and runs Step again, usually after
 * advancing next_. That event is a new connection, received bytes, a mark, a timer, the client
 * closing, or the last piece of a paced write. Bytes from the client are cut into fixed-size
 * commands in received_, which expect steps search from expectFrom_. A single timeout_ serves
 * expect, gate and await-close. Fail or Finish ends the run and calls the done callback.
 */
#include "scripted_server/scripted_server.h"

#include <QHostAddress>

#include <algorithm>
#include <cmath>

namespace qintar::tools {

ScriptedServer::ScriptedServer() {
    // Single-shot, so each limit armed by ArmTimeout fires at most once.
    timeout_.setSingleShot(true);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
        // A connection that arrives while no step waits for one stays pending in server_. It waits
        // there until a step that needs a client takes it.
        if (running_ && waiting_ == Waiting::Client) {
            waiting_ = Waiting::Nothing;  // the waiting step takes it
            Continue();
        }
    });
}

ScriptedServer::~ScriptedServer() {
    // Signals are detached before abort so that ClientGone does not run while the server is being
    // destroyed.
    running_ = false;
    if (client_) {
        QObject::disconnect(client_, nullptr, nullptr, nullptr);
        client_->abort();
    }
}

bool ScriptedServer::Listen(std::uint16_t port) { return server_.listen(QHostAddress::LocalHost, port); }

std::uint16_t ScriptedServer::Port() const { return server_.serverPort(); }

void ScriptedServer::Run(std::vector<ScriptStep> steps) {
    steps_ = std::move(steps);
    next_ = 0;
    // Only the step position and the list of passed `on` steps restart. marks_, received_ and the
    // chunk, split and hold settings carry over from an earlier run.
    asked_.clear();
    running_ = true;
    finished_ = ok_ = false;
    // The first step runs later from the event loop, not inside Run.
    Continue();
}

void ScriptedServer::Mark(const std::string& mark) {
    // Marks are remembered, so a gate reached after its mark was given passes at once.
    if (std::find(marks_.begin(), marks_.end(), mark) == marks_.end()) marks_.push_back(mark);
    Log("mark " + mark);
    if (running_) {
        // Each `on` step of this name already passed writes its command now, even while another
        // step is waiting.
        for (const std::size_t on : asked_) {
            if (steps_[on].mark == mark) WriteAsked(steps_[on]);
        }
    }
    // Only the gate that is currently waiting is opened. Its timeout is stopped first so that it
    // cannot fail the step after it.
    if (running_ && waiting_ == Waiting::Gate && next_ < steps_.size() && steps_[next_].mark == mark) {
        timeout_.stop();
        Log("gate " + mark + " passed");
        PassStep();
    }
}

void ScriptedServer::PassStep() {
    waiting_ = Waiting::Nothing;
    ++next_;
    Continue();
}

bool ScriptedServer::Meets(const ScriptStep& expect, const Command& c) {
    // Only the offsets named by the expect's fields are compared. An expect with no fields is met
    // by any command of its type.
    for (const std::size_t at : expect.checked) {
        if (c[at] != expect.command[at]) {
            // The first byte that differs fails the whole scenario, and the message gives both
            // values in decimal.
            Fail("the command of type " + std::to_string(expect.number) + " holds " + std::to_string(c[at]) +
                 " at offset " + std::to_string(at) + " where the scenario expects " +
                 std::to_string(expect.command[at]));
            return false;
        }
    }
    if (!expect.checked.empty()) Log("expect " + std::to_string(expect.number) + " met");
    return true;
}

void ScriptedServer::Log(const std::string& line) {
    if (log_) log_(line);
}

void ScriptedServer::Continue() {
    // Step is queued with a zero-delay timer instead of being called directly. The caller, often a
    // socket or timer handler, then returns before further steps run.
    QTimer::singleShot(0, &server_, [this] { Step(); });
}

void ScriptedServer::Fail(const std::string& why) {
    // Only the first failure is kept; once the run has ended, further calls return at once.
    if (!running_) return;
    const int line = next_ < steps_.size() ? steps_[next_].line : 0;
    failure_ = "step at line " + std::to_string(line) + ": " + why;
    Log("FAILED " + failure_);
    ok_ = false;
    running_ = false;
    finished_ = true;
    // Stopping timeout_ leaves any pending wait or piece timers queued. Those handlers check
    // running_ and do nothing.
    timeout_.stop();
    if (done_) done_(false);
}

void ScriptedServer::Finish() {
    Log("scenario done");
    ok_ = true;
    running_ = false;
    finished_ = true;
    if (done_) done_(true);
}

// Rounds to the nearest millisecond: 250 ms at scale 1.5 gives 375.
int ScriptedServer::Scaled(int ms) const { return static_cast<int>(std::lround(ms * timeScale_)); }

void ScriptedServer::ArmTimeout(int ms, const std::string& what) {
    timeout_.stop();
    // Dropping the earlier step's handler means an old message can never fire for this wait.
    timeout_.disconnect();
    // With kNoLimit the timer stays stopped, and the step waits only for its event.
    if (ms == kNoLimit) return;
    QObject::connect(&timeout_, &QTimer::timeout, [this, what] { Fail("timed out waiting for " + what); });
    timeout_.start(ms);
}

void ScriptedServer::Step() {
    using Kind = ScriptStep::Kind;
    // Plays steps back to back until one must wait, the run ends, or the list runs out.
    while (running_ && waiting_ == Waiting::Nothing) {
        if (next_ >= steps_.size()) {
            Finish();
            return;
        }
        const ScriptStep& s = steps_[next_];
        const bool needsClient = s.kind == Kind::Send || s.kind == Kind::Expect || s.kind == Kind::Flush ||
                                 s.kind == Kind::Close || s.kind == Kind::AwaitClose;
        // An Accept always takes a connection. A step that talks to the client takes one itself if
        // none is connected, so a scenario may omit accept. AwaitClose with no client simply
        // passes.
        if (s.kind == Kind::Accept || (needsClient && !client_ && s.kind != Kind::AwaitClose)) {
            // With no pending connection, the newConnection handler later resumes from this same
            // step.
            if (!server_.hasPendingConnections()) {
                waiting_ = Waiting::Client;
                return;
            }
            TakeClient();
            if (s.kind == Kind::Accept) {
                ++next_;
                continue;
            }
        }
        switch (s.kind) {
        case Kind::Accept: break;
        case Kind::Send: {
            Log("send type " + std::to_string(s.command[kTypeOffset]) +
                (s.length < kCommandSize ? " (first " + std::to_string(s.length) + " bytes)" : ""));
            // Only the first `length` bytes are sent, which is how partial= produces a truncated
            // command.
            std::vector<std::uint8_t> bytes(s.command.begin(),
                                            s.command.begin() + static_cast<std::ptrdiff_t>(s.length));
            // While holding, sends only gather bytes. The split and chunk settings apply when
            // Flush writes them as one buffer.
            if (holding_) {
                held_.insert(held_.end(), bytes.begin(), bytes.end());
            } else {
                Write(bytes);
            }
            break;
        }
        case Kind::Chunk:
            chunk_ = s.number;
            pauseMs_ = s.ms;
            break;
        case Kind::Split: splitPoints_ = s.points; break;
        case Kind::Hold:
            holding_ = true;
            held_.clear();
            break;
        case Kind::Flush:
            holding_ = false;
            Write(held_);
            held_.clear();
            break;
        case Kind::Wait:
            waiting_ = Waiting::Timer;
            // The delay is scaled, and timeout_ plays no part in it. The handler checks the state
            // again because Fail may have ended the run meanwhile. It calls Step directly because
            // it already runs from the event loop.
            QTimer::singleShot(Scaled(s.ms), &server_, [this] {
                if (!running_ || waiting_ != Waiting::Timer) return;
                waiting_ = Waiting::Nothing;
                ++next_;
                Step();
            });
            return;
        case Kind::Expect:
            expectType_ = s.number;
            // Commands that arrived before this step are searched first, so an early reply is not
            // missed. The search starts just after the last matched command, which stops one
            // command from meeting two expects. Commands skipped on the way to a match are passed
            // for good. With received types [5, 7], an expect 7 makes a later expect 5 wait for a
            // new 5.
            for (std::size_t i = expectFrom_; i < received_.size(); ++i) {
                if (received_[i][kTypeOffset] == expectType_) {
                    expectFrom_ = i + 1;
                    expectType_ = -1;
                    // On a mismatch Meets has already failed the run, so Step simply stops.
                    if (!Meets(s, received_[i])) return;
                    break;
                }
            }
            // expectType_ stays set while waiting so that ReadClient knows which type ends the
            // wait.
            if (expectType_ >= 0) {
                waiting_ = Waiting::Command;
                ArmTimeout(s.ms, "a command of type " + std::to_string(s.number));
                return;
            }
            break;
        case Kind::Gate:
            // A mark given at any earlier time, even before this gate was reached, opens it at
            // once.
            if (std::find(marks_.begin(), marks_.end(), s.mark) != marks_.end()) {
                Log("gate " + s.mark + " passed");
                break;
            }
            Log("gate " + s.mark + " waiting");
            waiting_ = Waiting::Gate;
            ArmTimeout(s.ms, "the mark " + s.mark);
            return;
        case Kind::On:
            Log("on " + s.mark + ": send type " + std::to_string(s.command[kTypeOffset]));
            // The step's index is kept, and Mark looks the step up in steps_ each time it is
            // given.
            asked_.push_back(next_);
            break;
        case Kind::Close:
            Log("close");
            if (client_) {
                // Handlers are detached first so that ClientGone does not run for a close the
                // scenario asked for. Deletion is deferred to the event loop.
                QObject::disconnect(client_, nullptr, nullptr, nullptr);
                client_->disconnectFromHost();
                client_->deleteLater();
                client_ = nullptr;
            }
            break;
        case Kind::AwaitClose:
            // A client that is already gone, or was closed by a close step, lets await-close pass
            // at once.
            if (client_ && client_->state() == QAbstractSocket::ConnectedState) {
                waiting_ = Waiting::Close;
                ArmTimeout(s.ms, "the client to close");
                return;
            }
            break;
        }
        if (waiting_ != Waiting::Nothing) return;  // pieces still being written
        ++next_;
    }
}

void ScriptedServer::TakeClient() {
    // Only one client is kept at a time. A previous client is aborted and dropped without running
    // ClientGone.
    if (client_) {
        QObject::disconnect(client_, nullptr, nullptr, nullptr);
        client_->abort();
        client_->deleteLater();
    }
    client_ = server_.nextPendingConnection();
    if (!client_) return;
    client_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Leftover bytes from the old client must not prefix the new client's commands. Commands
    // received earlier are no longer offered to later expects.
    inbox_.clear();
    expectFrom_ = received_.size();
    QObject::connect(client_, &QTcpSocket::readyRead, [this] { ReadClient(); });
    QObject::connect(client_, &QTcpSocket::disconnected, [this] { ClientGone(); });
    Log("client connected");
    // What the client sent before the connection was taken was announced to nobody.
    if (client_->bytesAvailable() > 0) ReadClient();
}

void ScriptedServer::ReadClient() {
    const QByteArray data = client_->readAll();
    inbox_.insert(inbox_.end(), data.begin(), data.end());
    std::size_t at = 0;
    // Whole commands are cut from the front of inbox_, and a tail shorter than kCommandSize waits
    // for the next read. For example, 300 bytes of 272-byte commands give one command and keep 28
    // bytes.
    for (; inbox_.size() - at >= kCommandSize; at += kCommandSize) {
        Command c;
        std::copy_n(inbox_.begin() + static_cast<std::ptrdiff_t>(at), kCommandSize, c.begin());
        received_.push_back(c);
        // Type and seat mask only: a login carries the ticket.
        Log("recv type " + std::to_string(c[kTypeOffset]) + " mask " + std::to_string(c[kSeatMaskOffset]));
    }
    inbox_.erase(inbox_.begin(), inbox_.begin() + static_cast<std::ptrdiff_t>(at));
    // Only the first matching command ends the wait. Later ones stay in received_ for the
    // following expects.
    if (running_ && waiting_ == Waiting::Command) {
        for (std::size_t i = expectFrom_; i < received_.size(); ++i) {
            if (received_[i][kTypeOffset] == expectType_) {
                expectFrom_ = i + 1;
                expectType_ = -1;
                timeout_.stop();
                // On a mismatch Meets has failed the run, and nothing advances.
                if (Meets(steps_[next_], received_[i])) PassStep();
                return;
            }
        }
    }
}

void ScriptedServer::ClientGone() {
    Log("client closed");
    // client_ is cleared first, so steps scheduled from here see no client and wait for a new
    // connection.
    QTcpSocket* gone = client_;
    client_ = nullptr;
    if (gone) {
        QObject::disconnect(gone, nullptr, nullptr, nullptr);
        gone->deleteLater();
    }
    if (!running_) return;
    // The client leaving is the awaited event only for await-close. During an expect or a paced
    // write it fails the run, and in any other state it is only logged.
    if (waiting_ == Waiting::Close) {
        timeout_.stop();
        waiting_ = Waiting::Nothing;
        ++next_;
        Continue();
    } else if (waiting_ == Waiting::Command) {
        Fail("the client left while a command was expected");
    } else if (waiting_ == Waiting::Pieces) {
        // Unsent pieces are dropped so that no later write starts with them.
        pieces_.clear();
        Fail("the client left during a write");
    }
}

void ScriptedServer::Write(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::size_t> cuts;
    // Split points apply to this write only and are then cleared. Points of zero, points at or
    // past the end, and points not above the previous kept one are skipped. For example, points
    // 100, 50, 200 on 272 bytes cut at 100 and 200. Without split points, a chunk size cuts every
    // chunk_ bytes.
    if (!splitPoints_.empty()) {
        for (const std::size_t p : splitPoints_) {
            if (p > 0 && p < bytes.size() && (cuts.empty() || p > cuts.back())) cuts.push_back(p);
        }
        splitPoints_.clear();
    } else if (chunk_ > 0) {
        for (std::size_t p = static_cast<std::size_t>(chunk_); p < bytes.size();
             p += static_cast<std::size_t>(chunk_)) {
            cuts.push_back(p);
        }
    }
    std::size_t from = 0;
    // The end of the buffer closes the last piece, so there is always at least one piece, possibly
    // an empty one.
    cuts.push_back(bytes.size());
    for (const std::size_t to : cuts) {
        pieces_.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                             bytes.begin() + static_cast<std::ptrdiff_t>(to));
        from = to;
    }
    // Without a pause, every piece is written and flushed in turn within this call, and the step
    // needs no wait.
    if (pauseMs_ <= 0) {
        while (!pieces_.empty() && client_) {
            client_->write(reinterpret_cast<const char*>(pieces_.front().data()),
                           static_cast<qint64>(pieces_.front().size()));
            client_->flush();
            pieces_.pop_front();
        }
        pieces_.clear();
        return;
    }
    // With a pause, the step waits in Pieces, and WritePieces advances next_ after the last piece.
    waiting_ = Waiting::Pieces;
    WritePieces();
}

void ScriptedServer::WriteAsked(const ScriptStep& on) {
    if (!client_) {
        Log("mark " + on.mark + ": no client for its send");
        return;
    }
    Log("send type " + std::to_string(on.command[kTypeOffset]) + " (asked by " + on.mark + ")");
    std::vector<std::uint8_t> bytes(on.command.begin(), on.command.begin() + static_cast<std::ptrdiff_t>(on.length));
    // The asked command joins the queue as a single piece, so it goes out one pause after the
    // pieces ahead of it.
    if (!pieces_.empty()) {
        pieces_.push_back(std::move(bytes));
        return;
    }
    client_->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    client_->flush();
}

void ScriptedServer::WritePieces() {
    // A timer that fires after Fail, or after the write has ended, does nothing.
    if (!running_ || waiting_ != Waiting::Pieces) return;
    // An empty queue means the write is complete, and the Send or Flush step that started it is
    // passed here.
    if (pieces_.empty() || !client_) {
        pieces_.clear();
        waiting_ = Waiting::Nothing;
        ++next_;
        Continue();
        return;
    }
    client_->write(reinterpret_cast<const char*>(pieces_.front().data()), static_cast<qint64>(pieces_.front().size()));
    client_->flush();
    pieces_.pop_front();
    // Every piece is followed by the scaled pause, the last one too, so the step ends one pause
    // after the final piece.
    QTimer::singleShot(Scaled(pauseMs_), &server_, [this] { WritePieces(); });
}

}  // namespace qintar::tools
