// The floor under the client's login time and idle processor time, for bench/client_startup.py: a bare program on
// the same toolkit (Qt Widgets, Qt Network) that starts, shows a window minimised, connects to the game server and
// writes a 272-byte login at its fourth 50 ms tick, each tick arming the next as the client's main loop does; then
// it goes on ticking every 50 ms, as the client's main loop does for the whole stay. Whatever the client takes beyond
// this is its own: at start-up, and at a table where nothing happens.
//
//     bare_start HOST PORT
#include <QApplication>
#include <QByteArray>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::cerr << "usage: bare_start HOST PORT" << std::endl;
        return 2;
    }
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.resize(1024, 768);
    window.showMinimized();

    QTcpSocket socket;
    socket.setProxy(QNetworkProxy::NoProxy);
    socket.connectToHost(QString::fromLocal8Bit(argv[1]), quint16(std::atoi(argv[2])));

    // One single-shot timer armed again after each tick, as the client's main loop arms its own.
    QTimer timer;
    timer.setSingleShot(true);
    timer.setInterval(50);
    constexpr int kLoginTick = 4;
    QByteArray login(272, '\0');
    login[3] = 18;  // the login command's type
    int ticks = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (ticks < kLoginTick && ++ticks == kLoginTick && socket.state() == QAbstractSocket::ConnectedState)
            socket.write(login);
        timer.start();
    });
    timer.start();
    return app.exec();
}
