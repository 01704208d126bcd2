// scripted_server --scenario FILE [--port N] [--port-file FILE] [--timeout SECONDS] [--time-scale F]
// Plays a scenario against the client that connects to 127.0.0.1:PORT and
// exits 0 when every step was done, 1 when a step failed or time ran out.
// --time-scale F makes the scenario's waits and pauses F times as long (as
// QINTAR_TIME_SCALE does to the client's periods); time limits stay as written.
#include "scripted_server/scripted_server.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <iostream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString scenarioPath;
    QString portFile;
    int port = 0;
    int timeoutSeconds = 60;
    double timeScale = 1.0;
    const QStringList args = app.arguments();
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
                     "[--time-scale F]\n";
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
    server.OnLog([](const std::string& line) { std::cout << "[server] " << line << std::endl; });
    server.OnFinished([&app](bool ok) { app.exit(ok ? 0 : 1); });
    std::cout << "[server] listening on 127.0.0.1:" << server.Port() << std::endl;
    if (!portFile.isEmpty()) {
        QFile out(portFile);
        if (out.open(QIODevice::WriteOnly)) out.write(QByteArray::number(server.Port()));
    }
    QTimer::singleShot(timeoutSeconds * 1000, &app, [&app] {
        std::cout << "[server] FAILED: time ran out" << std::endl;
        app.exit(1);
    });
    server.Run(std::move(*steps));
    return app.exec();
}
