// qintar: the table client. The lobby starts it with its 13-field line as
// the program's arguments (joined by single spaces), or with the single
// argument "-" and the line on standard input, which other users cannot read.
// QINTAR_RUN_SECONDS=N ends the program after N seconds (demos, headless runs).
#include "app/client.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    QApplication app(argc, argv);

    std::string line;
    if (argc == 2 && std::string(argv[1]) == "-") {
        std::getline(std::cin, line);
    } else {
        for (int i = 1; i < argc; ++i) line += (i > 1 ? " " : "") + std::string(argv[i]);
    }

    qintar::Client client;
    if (!client.Start(line)) {
        client.MessageBox("本游戏需从游戏大厅中启动！", "警告");
        return 1;
    }
    if (const char* seconds = std::getenv("QINTAR_RUN_SECONDS")) {
        QTimer::singleShot(std::atoi(seconds) * 1000, &app, [&] {
            client.Loop().Stop();  // leaving on purpose: no link watch
            client.Socket().Close();
            app.quit();
        });
    }
    return app.exec();
}
