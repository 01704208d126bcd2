// A stand-in for the lobby: a window endpoint with a title that logs every
// message it receives (one line each on stdout), sends the lobby's orders to the
// table window, and starts the client with a start-up line.
//
//   lobby_standin [--title T] [--table C] [--client PATH] [--line LINE | --line-stdin]
//                 [--args] [--start] [--exit-with-client]
//
// Orders, one per line on stdin: "post N" (any message number), "query" (1125),
// "state" (771), "leave" (1024), "connect" (22), "restore" and "minimise" (the
// table window's system commands), "deaf" (stop reading the lobby's window, as a
// lobby busy elsewhere: messages wait in its queue), "listen" (read again),
// "start" (start the client), "term" (SIGTERM to the client it started),
// "quit". Messages to the table window go in order: what its full queue
// refuses is kept ("kept N") and sent when it reads again.
// With --line-stdin the first stdin line is the start-up line. The client gets
// the line on its stdin with the single argument "-" unless --args asks for it as
// arguments. The line itself is never printed.
#include "platform/endpoints/runtime_folder.h"
#include "platform/endpoints/window_endpoint.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSocketNotifier>
#include <QStringList>

#include <unistd.h>
#include <cstdio>
#include <string>

namespace {

using namespace qintar;

void Say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

std::string Describe(const WindowMessage& m) {
    std::string text =
        "recv " + std::to_string(m.Msg) + " " + std::to_string(m.WParam) + " " + std::to_string(m.LParam);
    if (m.Msg == kWmSysCommand && m.WParam == kScRestore) text += " restore";
    if (m.Msg == kWmSysCommand && m.WParam == kScMinimize) text += " minimise";
    return text;
}

struct Options {
    std::string title = "璨枢山庄";
    std::string table = "擎穹";
    QString client;
    std::string line;
    bool lineFromStdin = false;
    bool lineAsArgs = false;
    bool startAtOnce = false;
    bool exitWithClient = false;
};

class Lobby {
public:
    Lobby(Options options, std::string folder) : options_(std::move(options)), folder_(std::move(folder)) {}
    // The stand-in ends its client with it: asked to end first, killed if it does not.
    ~Lobby() {
        if (client_ == nullptr) return;
        QObject::disconnect(client_, nullptr, nullptr, nullptr);  // its signals would reach this lobby, gone
        if (client_->state() != QProcess::NotRunning) {
            client_->terminate();
            if (!client_->waitForFinished(10000)) {
                client_->kill();
                client_->waitForFinished();
            }
        }
        delete client_;
    }
    Lobby(const Lobby&) = delete;
    Lobby& operator=(const Lobby&) = delete;

    bool Open() {
        if (!endpoint_.Open(folder_, options_.title, [](const WindowMessage& m) { Say(Describe(m)); })) return false;
        notifier_ = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier_, &QSocketNotifier::activated, [this] { ReadStdin(); });
        return true;
    }

    // Carries out one order line.
    void Order(const std::string& line) {
        if (line == "query") return Post(1125);
        if (line == "state") return Post(771);
        if (line == "leave") return Post(1024);
        if (line == "connect") return Post(22);
        if (line == "restore") return Post(kWmSysCommand, kScRestore);
        if (line == "minimise") return Post(kWmSysCommand, kScMinimize);
        if (line == "deaf") return Read(false);
        if (line == "listen") return Read(true);
        if (line == "start") return StartClient();
        if (line == "term") return TerminateClient();
        if (line == "quit") return QCoreApplication::exit(0);
        if (line.rfind("post ", 0) == 0) {
            try {
                return Post(static_cast<std::uint32_t>(std::stoul(line.substr(5))));
            } catch (const std::exception&) {
            }
        }
        if (!line.empty()) Say("unknown order");
    }

private:
    void ReadStdin() {
        char chunk[4096];
        const ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
        if (n <= 0) {
            notifier_->setEnabled(false);
            return;
        }
        pending_.append(chunk, static_cast<std::size_t>(n));
        std::size_t end;
        while ((end = pending_.find('\n')) != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (options_.lineFromStdin && !lineTaken_) {
                lineTaken_ = true;
                options_.line = line;
                if (options_.startAtOnce) StartClient();
                continue;
            }
            Order(line);
        }
    }

    void Post(std::uint32_t msg, std::uint32_t wParam = 0) {
        const PostResult r = table_.Post(WindowMessage{msg, wParam, 0});
        Say((r == PostResult::Delivered ? "posted "
             : r == PostResult::Kept    ? "kept "
                                        : "no-window ") +
            std::to_string(msg));
    }

    void Read(bool on) {
        endpoint_.SetReading(on);
        Say(on ? "listening" : "deaf");
    }

    // Asks the client to end, as a session manager does, at once (after the orders before it).
    void TerminateClient() {
        if (client_ == nullptr || client_->state() == QProcess::NotRunning) {
            Say("no client");
            return;
        }
        client_->terminate();
        Say("terminated");
    }

    void StartClient() {
        if (options_.client.isEmpty()) {
            Say("no client");
            return;
        }
        if (client_ != nullptr && client_->state() != QProcess::NotRunning) {
            Say("client running");
            return;
        }
        client_ = new QProcess(QCoreApplication::instance());
        client_->setProcessChannelMode(QProcess::ForwardedChannels);
        QObject::connect(client_, &QProcess::finished, [this](int code, QProcess::ExitStatus status) {
            // What the client sent before it ended is told before its end.
            endpoint_.ReadPending();
            Say("client-exit " + std::to_string(status == QProcess::NormalExit ? code : -1));
            if (options_.exitWithClient) QCoreApplication::exit(0);
        });
        QObject::connect(client_, &QProcess::errorOccurred, [this](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart) return;
            Say("client-failed");
            if (options_.exitWithClient) QCoreApplication::exit(1);
        });
        if (options_.lineAsArgs) {
            client_->start(options_.client, QString::fromStdString(options_.line).split(' '));
            client_->closeWriteChannel();
        } else {
            client_->start(options_.client, QStringList{"-"});
            const std::string text = options_.line + "\n";
            client_->write(text.data(), static_cast<qint64>(text.size()));
            client_->closeWriteChannel();
        }
        Say("client-started");
    }

    Options options_;
    std::string folder_;
    WindowEndpoint endpoint_;
    WindowOutbox table_{folder_, options_.table};
    QSocketNotifier* notifier_ = nullptr;  // owned by the application
    QProcess* client_ = nullptr;           // owned by the application
    std::string pending_;
    bool lineTaken_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Options options;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--title" && hasValue) {
            options.title = args[++i].toStdString();
        } else if (a == "--table" && hasValue) {
            options.table = args[++i].toStdString();
        } else if (a == "--client" && hasValue) {
            options.client = args[++i];
        } else if (a == "--line" && hasValue) {
            options.line = args[++i].toStdString();
        } else if (a == "--line-stdin") {
            options.lineFromStdin = true;
        } else if (a == "--args") {
            options.lineAsArgs = true;
        } else if (a == "--start") {
            options.startAtOnce = true;
        } else if (a == "--exit-with-client") {
            options.exitWithClient = true;
        } else {
            std::fprintf(stderr, "lobby_standin: unknown option %s\n", a.toLocal8Bit().constData());
            return 2;
        }
    }

    std::string reason;
    const auto folder = OpenRuntimeFolder(&reason);
    if (!folder) {
        std::fprintf(stderr, "lobby_standin: runtime folder refused: %s\n", reason.c_str());
        return 1;
    }
    Lobby lobby(options, *folder);
    if (!lobby.Open()) {
        std::fprintf(stderr, "lobby_standin: cannot open the window \"%s\"\n", options.title.c_str());
        return 1;
    }
    Say("ready");
    if (options.startAtOnce && !options.lineFromStdin) {
        QMetaObject::invokeMethod(
            &app, [&lobby] { lobby.Order("start"); }, Qt::QueuedConnection);
    }
    return app.exec();
}
