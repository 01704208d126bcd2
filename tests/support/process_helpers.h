// Helpers for tests that run programs and sockets on 127.0.0.1: waiting for a
// condition while events run, a free port, and a child process whose output
// is collected as it comes.
//
// Tests wait for events, never for a length of time: WaitUntil returns as soon
// as its condition holds, and its cap only ends a test that is already broken,
// so it is minutes, for a sanitizer build on a machine busy with other jobs.
// Periods of the client (countdowns, keep-alives, waits) are shortened with
// QINTAR_TIME_SCALE rather than waited through; what must happen at a time is
// checked on an injected clock in the unit tests.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTcpServer>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qintar::testing {

// How long a wait for an event may take before the test counts it as missing.
inline constexpr int kEventCapMs = 180000;

// Runs events until `pred` holds; false when it still does not after `ms`.
// The bound is generous: it only keeps a broken test from hanging.
template <typename Pred> bool WaitUntil(Pred pred, int ms = kEventCapMs) {
    QElapsedTimer clock;
    clock.start();
    while (!pred()) {
        if (clock.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// A port on 127.0.0.1 that was free a moment ago.
inline std::uint16_t FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A child process. Standard output and error are gathered while events run;
// `input`, when given, is written to standard input, which is then closed.
// The destructor first sends `quitLine` (if any) or asks the process to
// terminate, then kills what is left.
class TestProcess {
public:
    TestProcess(const QString& program, const QStringList& args, const QByteArray& input = {}, QByteArray quitLine = {})
        : TestProcess(QProcessEnvironment::systemEnvironment(), program, args, std::move(quitLine)) {
        if (!input.isNull()) {
            process_.write(input);
            process_.closeWriteChannel();
        }
    }
    TestProcess(const QProcessEnvironment& env, const QString& program, const QStringList& args,
                QByteArray quitLine = {})
        : quitLine_(std::move(quitLine)) {
        QObject::connect(&process_, &QProcess::readyReadStandardOutput,
                         [this] { out_ += process_.readAllStandardOutput(); });
        QObject::connect(&process_, &QProcess::readyReadStandardError,
                         [this] { err_ += process_.readAllStandardError(); });
        process_.setProcessEnvironment(env);
        process_.start(program, args);
    }
    ~TestProcess() {
        if (process_.state() == QProcess::NotRunning) return;
        if (!quitLine_.isEmpty())
            process_.write(quitLine_);
        else
            process_.terminate();
        if (process_.waitForFinished(60000)) return;  // returns as soon as it has ended
        process_.kill();
        process_.waitForFinished(30000);
    }
    TestProcess(const TestProcess&) = delete;
    TestProcess& operator=(const TestProcess&) = delete;

    void Write(const QByteArray& text) { process_.write(text); }
    void Write(const std::string& text) { process_.write(text.data(), static_cast<qint64>(text.size())); }
    void Write(const char* text) { process_.write(text); }
    void CloseInput() { process_.closeWriteChannel(); }
    bool WaitFor(const QString& text) {
        return WaitUntil([&] { return QString::fromUtf8(out_).contains(text); });
    }
    bool WaitFor(const char* text) { return WaitFor(QString::fromUtf8(text)); }
    bool WaitFor(const std::string& text) { return WaitFor(QString::fromStdString(text)); }
    bool WaitForError(const QString& text) {
        return WaitUntil([&] { return QString::fromUtf8(err_).contains(text); });
    }
    bool WaitForError(const char* text) { return WaitForError(QString::fromUtf8(text)); }
    bool WaitForError(const std::string& text) { return WaitForError(QString::fromStdString(text)); }
    bool WaitEnd() {
        return WaitUntil([&] { return process_.state() == QProcess::NotRunning; });
    }
    std::string Out() const { return out_.toStdString(); }
    std::string Err() const { return err_.toStdString(); }
    // Standard output so far, one entry a non-empty line.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const QByteArray& line : out_.split('\n'))
            if (!line.isEmpty()) lines.push_back(line.toStdString());
        return lines;
    }
    QProcess& Process() { return process_; }

private:
    QProcess process_;
    QByteArray out_;
    QByteArray err_;
    QByteArray quitLine_;
};

}  // namespace qintar::testing
