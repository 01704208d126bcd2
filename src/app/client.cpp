#include "app/client.h"

#include <QGuiApplication>
#include <QMessageBox>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace qintar {

namespace {
constexpr const char* kConnectingText = "正在连接服务器...";
}

std::vector<std::string> SplitLobbyLine(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t at = line.find('$'); at != std::string::npos; at = line.find('$', from)) {
        fields.push_back(line.substr(from, at - from));
        from = at + 1;
    }
    return fields;
}

Client::Client() = default;

bool Client::Start(const std::string& lobbyLine) {
    const auto fields = SplitLobbyLine(lobbyLine);
    if (fields.size() < 4) return false;
    const std::string& host = fields[2];
    int port = 0;
    const std::string& portText = fields[3];
    const auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    if (host.empty() || ec != std::errc() || end != portText.data() + portText.size() || port <= 0 || port > 65535) {
        return false;
    }

    // Until the real login command is built from the line: a login of zeros.
    Command& login = loop_.LoginPacket();
    login = Command{};
    login[kTypeOffset] = CmdLogin;

    table_.SetStatusLine(0, kConnectingText);
    state_.LinkOpen = true;
    Winsock1.Connect(host, static_cast<std::uint16_t>(port));
    state_.LoginPending = true;
    state_.TaskTicks[2] = 0;
    loop_.Start();
    table_.show();
    return true;
}

void Client::ResetTable() {
    ResetTableLink(state_, link_, loop_, Winsock1);
    table_.SetStatusLine(0, "");
    table_.SetStatusLine(1, "");
    table_.MinimizeTable();
}

void Client::EndProcess() {
    std::fflush(nullptr);
    std::_Exit(0);
}

void Client::MessageBox(const std::string& text, const std::string& title) {
    std::cerr << text << std::endl;
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;  // nobody could press OK
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title), QString::fromStdString(text), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace qintar
