// Helpers for tests that run programs and sockets on 127.0.0.1: waiting for a
// condition while events run, a free port, and a child process whose output
// is collected as it comes.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTcpServer>

#include <cstdint>
#include <string>

namespace qintar::testing {

// Runs events until `pred` holds; false when it still does not after `ms`.
// The bound is generous: it only keeps a broken test from hanging.
template <typename Pred>
bool WaitUntil(Pred pred, int ms = 10000) {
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
// The destructor first sends `quitLine` (if any), then kills what is left.
class TestProcess {
public:
    TestProcess(const QString& program, const QStringList& args, const QByteArray& input = {},
                QByteArray quitLine = {})
        : quitLine_(std::move(quitLine)) {
        QObject::connect(&process_, &QProcess::readyReadStandardOutput,
                         [this] { out_ += process_.readAllStandardOutput(); });
        QObject::connect(&process_, &QProcess::readyReadStandardError,
                         [this] { err_ += process_.readAllStandardError(); });
        process_.start(program, args);
        if (!input.isNull()) {
            process_.write(input);
            process_.closeWriteChannel();
        }
    }
    ~TestProcess() {
        if (process_.state() == QProcess::NotRunning) return;
        if (!quitLine_.isEmpty()) {
            process_.write(quitLine_);
            if (process_.waitForFinished(3000)) return;
        }
        process_.kill();
        process_.waitForFinished(3000);
    }
    TestProcess(const TestProcess&) = delete;
    TestProcess& operator=(const TestProcess&) = delete;

    void Write(const QByteArray& text) { process_.write(text); }
    bool WaitFor(const QString& text) {
        return WaitUntil([&] { return QString::fromUtf8(out_).contains(text); });
    }
    bool WaitForError(const QString& text) {
        return WaitUntil([&] { return QString::fromUtf8(err_).contains(text); });
    }
    bool WaitEnd() {
        return WaitUntil([&] { return process_.state() == QProcess::NotRunning; });
    }
    std::string Out() const { return out_.toStdString(); }
    std::string Err() const { return err_.toStdString(); }
    QProcess& Process() { return process_; }

private:
    QProcess process_;
    QByteArray out_;
    QByteArray err_;
    QByteArray quitLine_;
};

}  // namespace qintar::testing
