// scripted_server --scenario FILE [--port N] [--port-file FILE] [--timeout SECONDS]
// Plays a scenario against the client that connects to 127.0.0.1:PORT and
// exits 0 when every step was done, 1 when a step failed or time ran out.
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
    }
    QFile file(scenarioPath);
    if (scenarioPath.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        std::cerr << "usage: scripted_server --scenario FILE [--port N] [--port-file FILE] [--timeout S]\n";
        return 2;
    }
    std::string error;
    auto steps = qintar::tools::ParseScenario(file.readAll().toStdString(), error);
    if (!steps) {
        std::cerr << scenarioPath.toStdString() << ": " << error << "\n";
        return 2;
    }
    qintar::tools::ScriptedServer server;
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
