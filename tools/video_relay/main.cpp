// The video relay as a program:
//
//     video_relay [--port N] [--listen ADDRESS] [--port-file FILE] [--tickets FILE] [--silent-ms N]
//
// Port 8888 and 127.0.0.1 by default; port 0 takes a free port, written to
// the port file and printed. A ticket file holds "account ticket" lines; with
// one only those pairs may log in. Every ten seconds it prints a line of
// counts when QINTAR_RELAY_STATS is set.
#include "video_relay/video_relay.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <string>

namespace {

// Prints the call's form to stderr and returns 2, the exit status of a wrong call.
int Usage() {
    std::fprintf(stderr,
                 "usage: video_relay [--port N] [--listen ADDRESS] [--port-file FILE] [--tickets FILE] "
                 "[--silent-ms N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);

    quint16 port = 8888;
    QHostAddress address = QHostAddress::LocalHost;
    QString portFile, ticketFile;
    qintar::VideoRelay::Limits limits;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // Every flag takes a value, so a flag in last place is a wrong call; the value is then
        // consumed by advancing i.
        if (i + 1 >= args.size()) return Usage();
        const QString value = args[++i];
        bool ok = true;
        if (a == "--port") {
            port = static_cast<quint16>(value.toUInt(&ok));
        } else if (a == "--listen") {
            ok = address.setAddress(value);
        } else if (a == "--port-file") {
            portFile = value;
        } else if (a == "--tickets") {
            ticketFile = value;
        } else if (a == "--silent-ms") {
            limits.SilentMs = value.toInt(&ok);
            // Zero or a negative silence limit is a wrong call.
            ok = ok && limits.SilentMs > 0;
        } else {
            return Usage();
        }
        if (!ok) return Usage();
    }

    qintar::VideoRelay relay;
    // The limits are set before Listen, which derives the sweep interval from SilentMs.
    relay.SetLimits(limits);
    if (!ticketFile.isEmpty()) {
        QFile file(ticketFile);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "video_relay: cannot read %s\n", qPrintable(ticketFile));
            return 1;
        }
        std::map<std::string, std::string> tickets;
        QTextStream in(&file);
        while (!in.atEnd()) {
            // Only lines of exactly two space-separated fields count, and others are skipped; a
            // repeated account keeps its last ticket. Any ticket file, even an empty one, turns
            // checking on, so with no valid lines no account can log in.
            const QStringList fields = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (fields.size() == 2) tickets[fields[0].toStdString()] = fields[1].toStdString();
        }
        relay.SetTickets(std::move(tickets));
    }
    if (!relay.Listen(address, port)) {
        std::fprintf(stderr, "video_relay: cannot listen on %s:%u\n", qPrintable(address.toString()), port);
        return 1;
    }
    if (!portFile.isEmpty()) {
        // The number goes to FILE.part and is renamed only after it is complete, so a reader never
        // finds the port file half written.
        QFile file(portFile + ".part");
        if (file.open(QIODevice::WriteOnly)) {
            // The port is taken from the relay, not from the port variable, so port 0 writes the
            // free port actually taken.
            file.write(QByteArray::number(relay.Port()) + "\n");
            file.close();
            QFile::remove(portFile);
            file.rename(portFile);
        }
    }
    std::printf("video_relay listening on %s:%u\n", qPrintable(address.toString()), relay.Port());
    std::fflush(stdout);

    QTimer stats;
    if (qEnvironmentVariableIsSet("QINTAR_RELAY_STATS")) {
        QObject::connect(&stats, &QTimer::timeout, [&relay] {
            std::printf("video_relay connections=%d frames_forwarded=%lld frames_dropped=%lld\n", relay.Connections(),
                        static_cast<long long>(relay.FramesForwarded()), static_cast<long long>(relay.FramesDropped()));
            std::fflush(stdout);
        });
        // The counts are printed every 10000 ms while the event loop runs.
        stats.start(10000);
    }
    return app.exec();
}
