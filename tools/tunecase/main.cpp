// A stand-in of the music-box plug-in for tests and the demo: a small window
// titled "tunecase" that answers to its title through the window endpoints
// and writes one line per event to the file named by TUNECASE_LOG (else to
// standard error): "start <argument> ...", "ticket yes|no" (never the
// ticket itself) and "signal <msg> <wParam> <lParam>" for each message. Message 0x10 ends it.
#include "platform/endpoints/runtime_folder.h"
#include "platform/endpoints/window_endpoint.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTextStream>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

namespace {

constexpr std::uint32_t kCloseMessage = 0x10;  // ends the stand-in

void Log(const QString& line) {
    const QString path = qEnvironmentVariable("TUNECASE_LOG");
    if (path.isEmpty()) {
        std::fprintf(stderr, "%s\n", line.toUtf8().constData());
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::Append | QIODevice::Text)) return;
    QTextStream(&file) << line << '\n';
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    Log(QStringLiteral("start ") + args.join(QLatin1Char(' ')));
    Log(QStringLiteral("ticket ") + (qEnvironmentVariableIsEmpty("TUNECASE_TICKET") ? "no" : "yes"));

    QWidget window;
    window.setWindowTitle(QStringLiteral("tunecase"));
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(QStringLiteral("星河乐匣 (stand-in)\n") + args.join(QLatin1Char(' ')), &window);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    window.resize(260, 90);

    qintar::WindowEndpoint endpoint;
    const auto folder = qintar::OpenRuntimeFolder();
    if (!folder || !endpoint.Open(*folder, "tunecase", [label](const qintar::WindowMessage& m) {
            Log(QStringLiteral("signal %1 %2 %3").arg(m.Msg).arg(m.WParam).arg(m.LParam));
            label->setText(label->text() + QStringLiteral("\nsignal %1").arg(m.Msg));
            if (m.Msg == kCloseMessage) QCoreApplication::quit();
        })) {
        Log(QStringLiteral("no endpoint"));
        return 1;
    }
    Log(QStringLiteral("window"));
    window.show();
    return app.exec();
}
