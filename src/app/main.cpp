// qintar: the table client. The lobby starts it with its 13-field line as
// the program's arguments (joined by single spaces), or with the single
// argument "-" and the line on standard input, which other users cannot read.
// The arguments are copied and blanked first thing in main, before the toolkit
// starts (it is built on the copy), so the ticket leaves the process's visible
// command line as soon as the program runs.
// SIGTERM, SIGINT and SIGHUP are heard from the first line of main. One that
// comes before the table's start-up (the toolkit starting, the line awaited on
// standard input, the windows being built) ends the program there with the
// lobby restored: the lobby the line names, the default one while the line is
// unread. From the start-up on one leaves the table as the exit does and ends
// the program. SIGPIPE is ignored from the first line too: a reader of the
// program's output that has gone never ends it.
// QINTAR_RUN_SECONDS=N ends the program after N seconds (demos, headless runs).
// QINTAR_TIME_SCALE=F (tests and demos only) makes every period of the game F
// times its real length, from 0.01 to 100: 0.1 runs the countdowns, keep-alives
// and waits ten times faster.
#include "app/client.h"
#include "desktop/design_fonts.h"
#include "link/startup/command_line.h"
#include "platform/termination_signals.h"

#include <QApplication>
#include <QTimer>

#include <fontconfig/fontconfig.h>
#include <malloc.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// The time scale from QINTAR_TIME_SCALE; 1 when it is unset or not a number in range.
double TimeScaleFromEnvironment() {
    const char* text = std::getenv("QINTAR_TIME_SCALE");
    if (text == nullptr || *text == '\0') return 1.0;
    char* end = nullptr;
    const double scale = std::strtod(text, &end);
    if (*end != '\0' || !std::isfinite(scale) || scale < 0.01 || scale > 100) {
        std::cerr << "qintar: QINTAR_TIME_SCALE must be a number from 0.01 to 100; the real time is used" << std::endl;
        return 1.0;
    }
    return scale;
}

// A request to end before the table's start-up: the lobby the line names restored (the default lobby while the line
// is unread), nothing else started; the program's status.
int EndBeforeTheTable(const std::string& lineSoFar) {
    qintar::RestoreHallBeforeTable(qintar::HallTitleOf(lineSoFar));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    qintar::IgnoreBrokenPipes();
    qintar::CatchTerminationSignals();
    qintar::ArgumentCopy arguments(argc, argv);
    qintar::BlankArguments({argv + 1, argv + argc});
    // Pictures are decoded and converted through blocks of a megabyte and more that live for a moment. A fixed
    // threshold gives every block from 128 KiB up a mapping of its own, returned when it is freed; by default the
    // threshold rises to the largest block freed, and the blocks after it stay in the heap's pages for good.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // Fontconfig reads its configuration (some sixty files) on a thread of its own while the toolkit comes up; the
    // toolkit's font database then finds it read. Joined when main ends.
    const std::jthread fontConfiguration([] { FcInit(); });
    // Qt takes its own options out of the copy; the line is what it leaves.
    QApplication app(arguments.Count(), arguments.Values());
    // The design's font names; the application's face comes with the table window's layout or the first message box.
    qintar::InstallDesignFontNames();
    const std::vector<std::string> args = arguments.Rest();
    // The table window's pictures, decoded on a thread of their own while the client reads its line and builds its
    // windows; start-up takes them as it lays the window out.
    auto pictures =
        std::make_unique<qintar::PictureReadAhead>(qintar::MainForm::StartPictures(qintar::PrimaryScreenSize()));
    const std::optional<std::string> line =
        qintar::ReadStartupText(args, [] { return qintar::ReadLineUnlessTerminated(STDIN_FILENO); });
    if (!line || qintar::TerminationRequested()) return EndBeforeTheTable(line.value_or(""));

    qintar::Client client;
    client.SetTimeScale(TimeScaleFromEnvironment());
    // The window thread takes the requests over for the start-up and the stay: one that comes after the look below
    // waits in the pipe until the event loop runs.
    const qintar::TerminationSignals endRequests([&client](int) { client.EndOnRequest(); });
    if (qintar::TerminationRequested()) return EndBeforeTheTable(*line);
    if (client.Start(*line, std::move(pictures)) == qintar::StartupOutcome::Ended) return 0;
    if (const char* seconds = std::getenv("QINTAR_RUN_SECONDS")) {
        QTimer::singleShot(std::atoi(seconds) * 1000, &app, [&] {
            client.StopLink();
            app.quit();
        });
    }
    return app.exec();
}
