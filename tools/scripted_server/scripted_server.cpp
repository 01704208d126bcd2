#include "scripted_server/scripted_server.h"

#include "protocol/gbk.h"

#include <QHostAddress>

#include <charconv>
#include <cmath>
#include <sstream>

namespace qintar::tools {

namespace {

// Splits a line into words; a double-quoted part (with \" and \\) stays one word.
bool Words(std::string_view line, std::vector<std::string>& words, std::string& error) {
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '\\' && i + 1 < line.size()) {
                word += line[++i];
            } else if (c == '"') {
                quoted = false;
            } else {
                word += c;
            }
        } else if (c == '"') {
            quoted = inWord = true;
        } else if (c == '#') {
            break;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted) {
        error = "unterminated quote";
        return false;
    }
    if (inWord) words.push_back(word);
    return true;
}

bool Number(std::string_view s, long long& out) {
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        s.remove_prefix(2);
        base = 16;
    }
    if (s.empty()) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out, base);
    return ec == std::errc() && end == s.data() + s.size();
}

bool Field(const std::string& word, ScriptStep& step, std::string& error) {
    const std::size_t eq = word.find('=');
    if (eq == std::string::npos) {
        error = "expected OFF=VALUE, got " + word;
        return false;
    }
    std::string key = word.substr(0, eq);
    const std::string value = word.substr(eq + 1);
    long long n = 0;
    if (key == "partial") {
        if (!Number(value, n) || n < 0 || n > static_cast<long long>(kCommandSize)) {
            error = "bad partial length " + value;
            return false;
        }
        step.length = static_cast<std::size_t>(n);
        return true;
    }
    std::string kind = "u8";
    if (const std::size_t colon = key.find(':'); colon != std::string::npos) {
        kind = key.substr(colon + 1);
        key = key.substr(0, colon);
    }
    long long offset = 0;
    if (!Number(key, offset) || offset < 0 || offset >= static_cast<long long>(kCommandSize)) {
        error = "bad offset " + key;
        return false;
    }
    std::vector<std::uint8_t> bytes;
    if (kind == "text") {
        const std::string gbk = ToGbk(value);
        bytes.assign(gbk.begin(), gbk.end());
    } else if (kind == "hex") {
        if (value.size() % 2 != 0) {
            error = "odd hex length";
            return false;
        }
        for (std::size_t i = 0; i < value.size(); i += 2) {
            long long b = 0;
            if (!Number("0x" + value.substr(i, 2), b)) {
                error = "bad hex " + value;
                return false;
            }
            bytes.push_back(static_cast<std::uint8_t>(b));
        }
    } else {
        if (!Number(value, n)) {
            error = "bad number " + value;
            return false;
        }
        const auto v = static_cast<unsigned long long>(n);
        int size = 0;
        bool bigEndian = false;
        if (kind == "u8")
            size = 1;
        else if (kind == "u16")
            size = 2;
        else if (kind == "u32")
            size = 4;
        else if (kind == "be32")
            size = 4, bigEndian = true;
        if (size == 0) {
            error = "unknown field kind " + kind;
            return false;
        }
        for (int i = 0; i < size; ++i) {
            const int shift = 8 * (bigEndian ? size - 1 - i : i);
            bytes.push_back(static_cast<std::uint8_t>(v >> shift));
        }
    }
    if (static_cast<std::size_t>(offset) + bytes.size() > kCommandSize) {
        error = "field runs past the command: " + word;
        return false;
    }
    std::copy(bytes.begin(), bytes.end(), step.command.begin() + offset);
    return true;
}

// Reads "timeout=MS" or "pause=MS" style options after the main words.
bool Option(const std::vector<std::string>& words, std::size_t from, const std::string& name, int& value,
            std::string& error) {
    for (std::size_t i = from; i < words.size(); ++i) {
        long long n = 0;
        if (words[i].rfind(name + "=", 0) == 0 && Number(words[i].substr(name.size() + 1), n) && n >= 0) {
            value = static_cast<int>(n);
        } else {
            error = "unexpected " + words[i];
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<std::vector<ScriptStep>> ParseScenario(std::string_view text, std::string& error) {
    std::vector<ScriptStep> steps;
    int lineNumber = 0;
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) {
        ++lineNumber;
        std::vector<std::string> w;
        std::string why;
        auto fail = [&](const std::string& reason) {
            error = "line " + std::to_string(lineNumber) + ": " + reason;
            return std::nullopt;
        };
        if (!Words(line, w, why)) return fail(why);
        if (w.empty()) continue;
        ScriptStep s;
        s.line = lineNumber;
        const std::string& verb = w[0];
        long long n = 0;
        auto needNumber = [&](std::size_t i) { return w.size() > i && Number(w[i], n) && n >= 0; };
        if (verb == "accept" && w.size() == 1) {
            s.kind = ScriptStep::Kind::Accept;
        } else if (verb == "send" && needNumber(1) && n < 256) {
            s.kind = ScriptStep::Kind::Send;
            s.command[kTypeOffset] = static_cast<std::uint8_t>(n);
            for (std::size_t i = 2; i < w.size(); ++i) {
                if (!Field(w[i], s, why)) return fail(why);
            }
        } else if (verb == "chunk" && needNumber(1)) {
            s.kind = ScriptStep::Kind::Chunk;
            s.number = static_cast<int>(n);
            if (!Option(w, 2, "pause", s.ms, why)) return fail(why);
        } else if (verb == "split" && w.size() > 1) {
            s.kind = ScriptStep::Kind::Split;
            for (std::size_t i = 1; i < w.size(); ++i) {
                if (!needNumber(i)) return fail("bad split point " + w[i]);
                s.points.push_back(static_cast<std::size_t>(n));
            }
        } else if (verb == "hold" && w.size() == 1) {
            s.kind = ScriptStep::Kind::Hold;
        } else if (verb == "flush" && w.size() == 1) {
            s.kind = ScriptStep::Kind::Flush;
        } else if (verb == "wait" && needNumber(1) && w.size() == 2) {
            s.kind = ScriptStep::Kind::Wait;
            s.ms = static_cast<int>(n);
        } else if (verb == "expect" && needNumber(1) && n < 256) {
            s.kind = ScriptStep::Kind::Expect;
            s.number = static_cast<int>(n);
            s.ms = 10000;
            if (!Option(w, 2, "timeout", s.ms, why)) return fail(why);
        } else if (verb == "close" && w.size() == 1) {
            s.kind = ScriptStep::Kind::Close;
        } else if (verb == "await-close") {
            s.kind = ScriptStep::Kind::AwaitClose;
            s.ms = 10000;
            if (!Option(w, 1, "timeout", s.ms, why)) return fail(why);
        } else {
            return fail("cannot read: " + line);
        }
        steps.push_back(std::move(s));
    }
    return steps;
}

ScriptedServer::ScriptedServer() {
    timeout_.setSingleShot(true);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
        if (running_ && waiting_ == Waiting::Client) {
            waiting_ = Waiting::Nothing;  // the waiting step takes it
            Continue();
        }
    });
}

ScriptedServer::~ScriptedServer() {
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
    running_ = true;
    finished_ = ok_ = false;
    Continue();
}

void ScriptedServer::Log(const std::string& line) {
    if (log_) log_(line);
}

void ScriptedServer::Continue() {
    QTimer::singleShot(0, &server_, [this] { Step(); });
}

void ScriptedServer::Fail(const std::string& why) {
    if (!running_) return;
    const int line = next_ < steps_.size() ? steps_[next_].line : 0;
    failure_ = "step at line " + std::to_string(line) + ": " + why;
    Log("FAILED " + failure_);
    ok_ = false;
    running_ = false;
    finished_ = true;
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

int ScriptedServer::Scaled(int ms) const { return static_cast<int>(std::lround(ms * timeScale_)); }

void ScriptedServer::ArmTimeout(int ms, const std::string& what) {
    timeout_.disconnect();
    QObject::connect(&timeout_, &QTimer::timeout, [this, what] { Fail("timed out waiting for " + what); });
    timeout_.start(ms);
}

void ScriptedServer::Step() {
    using Kind = ScriptStep::Kind;
    while (running_ && waiting_ == Waiting::Nothing) {
        if (next_ >= steps_.size()) {
            Finish();
            return;
        }
        const ScriptStep& s = steps_[next_];
        const bool needsClient = s.kind == Kind::Send || s.kind == Kind::Expect || s.kind == Kind::Flush ||
                                 s.kind == Kind::Close || s.kind == Kind::AwaitClose;
        if (s.kind == Kind::Accept || (needsClient && !client_ && s.kind != Kind::AwaitClose)) {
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
            std::vector<std::uint8_t> bytes(s.command.begin(),
                                            s.command.begin() + static_cast<std::ptrdiff_t>(s.length));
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
            QTimer::singleShot(Scaled(s.ms), &server_, [this] {
                if (!running_ || waiting_ != Waiting::Timer) return;
                waiting_ = Waiting::Nothing;
                ++next_;
                Step();
            });
            return;
        case Kind::Expect:
            expectType_ = s.number;
            for (std::size_t i = expectFrom_; i < received_.size(); ++i) {
                if (received_[i][kTypeOffset] == expectType_) {
                    expectFrom_ = i + 1;
                    expectType_ = -1;
                    break;
                }
            }
            if (expectType_ >= 0) {
                waiting_ = Waiting::Command;
                ArmTimeout(s.ms, "a command of type " + std::to_string(s.number));
                return;
            }
            break;
        case Kind::Close:
            Log("close");
            if (client_) {
                QObject::disconnect(client_, nullptr, nullptr, nullptr);
                client_->disconnectFromHost();
                client_->deleteLater();
                client_ = nullptr;
            }
            break;
        case Kind::AwaitClose:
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
    if (client_) {
        QObject::disconnect(client_, nullptr, nullptr, nullptr);
        client_->abort();
        client_->deleteLater();
    }
    client_ = server_.nextPendingConnection();
    if (!client_) return;
    client_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    inbox_.clear();
    expectFrom_ = received_.size();
    QObject::connect(client_, &QTcpSocket::readyRead, [this] { ReadClient(); });
    QObject::connect(client_, &QTcpSocket::disconnected, [this] { ClientGone(); });
    Log("client connected");
}

void ScriptedServer::ReadClient() {
    const QByteArray data = client_->readAll();
    inbox_.insert(inbox_.end(), data.begin(), data.end());
    std::size_t at = 0;
    for (; inbox_.size() - at >= kCommandSize; at += kCommandSize) {
        Command c;
        std::copy_n(inbox_.begin() + static_cast<std::ptrdiff_t>(at), kCommandSize, c.begin());
        received_.push_back(c);
        // Type and seat mask only: a login carries the ticket.
        Log("recv type " + std::to_string(c[kTypeOffset]) + " mask " + std::to_string(c[kSeatMaskOffset]));
    }
    inbox_.erase(inbox_.begin(), inbox_.begin() + static_cast<std::ptrdiff_t>(at));
    if (running_ && waiting_ == Waiting::Command) {
        for (std::size_t i = expectFrom_; i < received_.size(); ++i) {
            if (received_[i][kTypeOffset] == expectType_) {
                expectFrom_ = i + 1;
                expectType_ = -1;
                timeout_.stop();
                waiting_ = Waiting::Nothing;
                ++next_;
                Continue();
                return;
            }
        }
    }
}

void ScriptedServer::ClientGone() {
    Log("client closed");
    QTcpSocket* gone = client_;
    client_ = nullptr;
    if (gone) {
        QObject::disconnect(gone, nullptr, nullptr, nullptr);
        gone->deleteLater();
    }
    if (!running_) return;
    if (waiting_ == Waiting::Close) {
        timeout_.stop();
        waiting_ = Waiting::Nothing;
        ++next_;
        Continue();
    } else if (waiting_ == Waiting::Command) {
        Fail("the client left while a command was expected");
    } else if (waiting_ == Waiting::Pieces) {
        pieces_.clear();
        Fail("the client left during a write");
    }
}

void ScriptedServer::Write(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::size_t> cuts;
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
    cuts.push_back(bytes.size());
    for (const std::size_t to : cuts) {
        pieces_.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                             bytes.begin() + static_cast<std::ptrdiff_t>(to));
        from = to;
    }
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
    waiting_ = Waiting::Pieces;
    WritePieces();
}

void ScriptedServer::WritePieces() {
    if (!running_ || waiting_ != Waiting::Pieces) return;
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
    QTimer::singleShot(Scaled(pauseMs_), &server_, [this] { WritePieces(); });
}

}  // namespace qintar::tools
