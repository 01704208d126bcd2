#include "app/client_hosts.h"

#include "link/utilities.h"
#include "services/sound.h"

#include <QGuiApplication>
#include <QScreen>

#include <iostream>
#include <stdexcept>

namespace qintar {

void EventLoopWait::WaitSeconds(float seconds) { qintar::WaitSeconds(static_cast<float>(seconds * scale_)); }
void EventLoopWait::SleepSeconds(float seconds) { qintar::SleepSeconds(static_cast<float>(seconds * scale_)); }

namespace {

void SetRunning(MainLoop& loop, bool on) {
    if (on) {
        loop.Start();
    } else {
        loop.Stop();
    }
}

}  // namespace

// --- the game connection -------------------------------------------------------------------------------------------

void GameConnector::ConnectDirect(const std::string& host, std::uint16_t port) {
    if (starting_) loop_.LoginPacket() = settings_.LoginPacket;
    socket_.Connect(host, port);  // drops an earlier connection first
}

void GameConnector::ConnectViaProxy(const LinkSettings& settings) {
    if (starting_) loop_.LoginPacket() = settings_.LoginPacket;
    proxy_.ConnectViaProxy(ProxyTargetOf(settings));
}

void GameConnector::SetMainLoopRunning(bool on) { SetRunning(loop_, on); }

// --- the lobby link --------------------------------------------------------------------------------------------------

void LobbyHosting::EndProcess() {
    if (session_ != nullptr) session_->EndProcess();
}

void LobbyHosting::LeaveTable() {
    if (session_ != nullptr) session_->LeaveTable();
}

void LobbyHosting::ResetTable() {
    if (session_ != nullptr) session_->ResetTable();
}

void LobbyHosting::ForgetEarlierConnection() {
    connector_.ForgetEarlierConnection();
    if (session_ != nullptr) session_->FreshLogin();
}

void LobbyHosting::ResetStartButton() {
    if (session_ != nullptr) session_->ResetStartButton();
}

std::uint32_t LobbyHosting::DefaultWindowProc(std::uint32_t msg, std::uint32_t wParam, std::uint32_t /*lParam*/) {
    if (msg == kWmSysCommand && wParam == kScRestore) view_.ShowNormal();
    if (msg == kWmSysCommand && wParam == kScMinimize) view_.MinimizeTable();
    return 0;
}

// --- the SOCKS5 client -----------------------------------------------------------------------------------------------

void ProxyHosting::SetMainLoopRunning(bool on) { SetRunning(loop_, on); }

// --- start-up --------------------------------------------------------------------------------------------------------

bool StartupHosting::OtherCopyRunning() {
    if (p_.Folder.empty()) throw std::runtime_error("no runtime folder");
    if (p_.Lock.TryLock(p_.Folder)) return false;
    // A lock file that cannot be used is no sign of another copy: start-up fails, saying why.
    if (!p_.Lock.Failure().empty()) {
        std::cerr << "qintar: the lock file cannot be used: " << p_.Lock.Failure() << std::endl;
        throw std::runtime_error("lock file unusable");
    }
    return true;
}

void StartupHosting::ShowMessage(const std::string& text, const std::string& title) {
    p_.Process.MessageBox(text, title);
}

bool StartupHosting::RestoreHall(const std::string& hallTitle) {
    p_.Settings.HallTitle = hallTitle;
    return p_.Lobby.RestoreHall();
}

QSize PrimaryScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->size() : QSize(1024, 768);
}

WindowGeometry StartupHosting::LayOutTable() { return StartTableWindow(p_.Form, p_.Layout, PrimaryScreenSize()); }

void StartupHosting::StartSound() {
    // The switches all on; the paths are the service's from its start.
    p_.Sound.Switches() = SoundSwitchState{};
    soundLeft_ = true;
}

void StartupHosting::RunLeftovers() {
    // The device opened, then the background loop played at full volume, off the window thread.
    if (soundLeft_) p_.Sound.Start();
    soundLeft_ = false;
    // The table picture, first drawn when the window is restored.
    if (pictures_ != nullptr) pictures_->HandOverAll();
    pictures_.reset();
}

void StartupHosting::StartPeerLink(const std::string& serverHost, const std::string& /*account*/) {
    // The relay login uses the account start-up stored in Seats[0].
    p_.VideoLibrary.SetLoginTicket(p_.Settings.LoginTicket);
    p_.Video.StartPeerLink(serverHost);
}

bool StartupHosting::InstallTableWndProc(const std::string& caption) {
    if (p_.Folder.empty()) return false;
    return p_.TableEndpoint.Open(p_.Folder, caption,
                                 [this](const WindowMessage& m) { p_.Lobby.TableWndProc(m.Msg, m.WParam, m.LParam); });
}

}  // namespace qintar
