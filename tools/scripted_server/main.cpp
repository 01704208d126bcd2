// scripted_server --scenario FILE [--port N] [--port-file FILE] [--timeout SECONDS] [--time-scale F]
//                 [--marks-stdin]
// Plays a scenario against the client that connects to 127.0.0.1:PORT and
// exits 0 when every step was done, 1 when a step failed or time ran out
// (--timeout, 60 s by default; 0: no limit, the caller ends the server).
// --time-scale F makes the scenario's waits and pauses F times as long (as
// QINTAR_TIME_SCALE does to the client's periods); time limits stay as written.
// --marks-stdin reads marks for the scenario's gates from standard input, one a
// line (the desktop tour says so when it is ready for the table's next step).
#include "scripted_server/scripted_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>

#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString scenarioPath;
    QString portFile;
    int port = 0;
    int timeoutSeconds = 60;
    double timeScale = 1.0;
    bool marksOnStdin = false;
    QStringList args = app.arguments();
    if (const qsizetype flag = args.indexOf("--marks-stdin"); flag > 0) {
        marksOnStdin = true;
        args.removeAt(flag);
    }
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--scenario")
            scenarioPath = args[i + 1];
        else if (args[i] == "--port")
            port = args[i + 1].toInt();
        else if (args[i] == "--port-file")
            portFile = args[i + 1];
        else if (args[i] == "--timeout")
            timeoutSeconds = args[i + 1].toInt();
        else if (args[i] == "--time-scale")
            timeScale = args[i + 1].toDouble();
    }
    QFile file(scenarioPath);
    if (scenarioPath.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        std::cerr << "usage: scripted_server --scenario FILE [--port N] [--port-file FILE] [--timeout S] "
                     "[--time-scale F] [--marks-stdin]\n";
        return 2;
    }
    std::string error;
    auto steps = qintar::tools::ParseScenario(file.readAll().toStdString(), error);
    if (!steps) {
        std::cerr << scenarioPath.toStdString() << ": " << error << "\n";
        return 2;
    }
    if (!(timeScale >= 0.01 && timeScale <= 100)) {
        std::cerr << "--time-scale must be a number from 0.01 to 100\n";
        return 2;
    }
    qintar::tools::ScriptedServer server;
    server.SetTimeScale(timeScale);
    if (!server.Listen(static_cast<std::uint16_t>(port))) {
        std::cerr << "cannot listen on 127.0.0.1:" << port << "\n";
        return 2;
    }
    // Each line with the seconds since the start, to set beside the log of the client's other side.
    QElapsedTimer clock;
    clock.start();
    server.OnLog([&clock](const std::string& line) {
        std::printf("[server %.1fs] %s\n", static_cast<double>(clock.elapsed()) / 1000, line.c_str());
        std::fflush(stdout);
    });
    server.OnFinished([&app](bool ok) { app.exit(ok ? 0 : 1); });
    std::cout << "[server] listening on 127.0.0.1:" << server.Port() << std::endl;
    if (!portFile.isEmpty()) {
        QFile out(portFile);
        if (out.open(QIODevice::WriteOnly)) out.write(QByteArray::number(server.Port()));
    }
    if (timeoutSeconds > 0) {
        QTimer::singleShot(std::chrono::seconds(timeoutSeconds), &app, [&app] {
            std::cout << "[server] FAILED: time ran out" << std::endl;
            app.exit(1);
        });
    }
    // Marks on standard input, read a line at a time as they come; the end of the input ends the reading.
    QSocketNotifier marks(STDIN_FILENO, QSocketNotifier::Read);
    marks.setEnabled(marksOnStdin);
    std::string pending;
    QObject::connect(&marks, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            marks.setEnabled(false);
            return;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            const std::string mark = pending.substr(0, end);
            if (!mark.empty()) server.Mark(mark);
        }
    });
    server.Run(std::move(*steps));
    return app.exec();
}
