// qintar: the table client. The lobby starts it with its 13-field line as
// the program's arguments (joined by single spaces), or with the single
// argument "-" and the line on standard input, which other users cannot read.
// Arguments are blanked as soon as they are read, so the ticket leaves the
// process's visible command line.
// QINTAR_RUN_SECONDS=N ends the program after N seconds (demos, headless runs).
#include "app/client.h"
#include "link/startup/command_line.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // Qt takes its own options out of the list; every argument's text is blanked all the same.
    const std::vector<char*> given(argv + 1, argv + argc);
    QApplication app(argc, argv);
    const std::vector<std::string> args(argv + 1, argv + argc);
    qintar::BlankArguments(given);
    const std::string line = qintar::ReadStartupText(args, std::cin);

    qintar::Client client;
    if (client.Start(line) == qintar::StartupOutcome::Ended) return 0;
    if (const char* seconds = std::getenv("QINTAR_RUN_SECONDS")) {
        QTimer::singleShot(std::atoi(seconds) * 1000, &app, [&] {
            client.Loop().Stop();  // leaving on purpose: no link watch
            client.Socket().Close();
            app.quit();
        });
    }
    return app.exec();
}
