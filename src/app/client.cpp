#include "app/client.h"

#include "platform/endpoints/runtime_folder.h"
#include "services/image_res_ids.h"
#include "services/sound.h"
#include "session/resets.h"
#include "video/library/relay_address.h"

#include <QApplication>
#include <QDesktopServices>
#include <QScreen>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <stdexcept>

namespace qintar {

namespace {

std::string RuntimeFolderOrEmpty() {
    std::string reason;
    if (auto folder = OpenRuntimeFolder(&reason)) return *folder;
    std::cerr << "qintar: runtime folder refused: " << reason << std::endl;
    return {};
}

}  // namespace

Client::Client()
    : folder_(RuntimeFolderOrEmpty()),
      chat_(form_, state_.View, session_.Chat(), chatVoice_, QString(),
            QCoreApplication::applicationDirPath() + QStringLiteral("/chat.ini")),
      pluginHost_(
          &form_, [this] { return windows_.PostMessage(kPluginWindowTitle, kPluginSignalMessage, 0, 0); },
          [] { StopWave(); }) {
    view_.SetChat(&chat_);
    view_.SetZoomWindows(&zooms_);
    process_.SetOwnerWindow(&form_);
    videoPanes_.SetZoomWindows(&zooms_);
    PaneBarHooks hooks;
    hooks.OpenFolder = [](const QString& folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); };
    hooks.LaunchPlugin = [this] {
        LaunchPlugin(pluginHost_, QCoreApplication::applicationDirPath(),
                     PluginFields{QString::fromStdString(state_.Players[0].Account),
                                  QString::fromStdString(settings_.LoginTicket), QString::fromLatin1(kDefaultWebHost)});
    };
    paneBar_ = std::make_unique<PaneBar>(form_, state_, peerVideo_, zooms_, results_, std::move(hooks));
    video_.SetPreview([this](const QImage& image) { form_.vcap1->ShowImage(image); });
    if (auto relay = RelayAddressFromEnvironment()) peerVideo_.SetRelayOverride(relay->Host, relay->Port);
    view_.SetRefusedPlayNotice(&notice_);
    // While the SOCKS5 negotiation runs the socket belongs to the proxy client.
    link_.SetProxyReceiver([this](std::span<const std::uint8_t> bytes) { proxy_.OnData(bytes.data(), bytes.size()); });
    Winsock1.OnConnected([this] {
        if (!state_.Link.LinkOpen) proxy_.OnConnected();
    });
    Winsock1.OnClose([this] {
        if (!state_.Link.LinkOpen) proxy_.OnClosed();
    });

    timers_.SetEvents({[this] { session_.KeepAliveTick(); }, [this] { session_.ReconnectWindowLoaded(); },
                       [this] { session_.ReconnectTimerTick(); }, [this] { session_.ReconnectCountTick(); }});
    exits_.SetActions([this] { session_.ExitConfirmed(); }, [this] { session_.OtherExitChosen(); });
    view_.SetUnload([this] { UnloadWindows(); });

    session_.SetHandResult(&handResult_);
    for (int i = 0; i < int(form_.AnNiu.size()); ++i)
        QObject::connect(form_.AnNiu[i], &ImageControl::Clicked, [this, i] { bar_.Click(i); });
    for (int v = 0; v < kViewSeats; ++v)
        QObject::connect(form_.Tou[v], &ImageControl::MouseMoved, [this, v] { results_.ShowPlayerCard(v); });
    keys_.Watch(form_.pic1, form_.Chat);
    // The frame's close button is the bar's exit button; dragging hides the chat windows.
    form_.Frame->OnClose = [this] { bar_.Click(BarExit); };
    form_.Frame->OnDragStart = [this] { chat_.HideChatWindows(); };
    windowWatch_ = std::make_unique<TableWindowWatch>(
        form_, TableWindowEvents{[this] { session_.TableMinimised(); }, [this] { session_.TableRestored(); },
                                 [this] { session_.TableUnloaded(); }});
}

Client::~Client() {
    windowWatch_.reset();
    loop_.Stop();
    UnloadWindows();
    CloseSound();
}

void Client::SetTimeScale(double scale) {
    clock_.SetTimeScale(scale);
    bong_.SetTimeScale(scale);
    timers_.SetTimeScale(scale);
    wait_.SetTimeScale(scale);
    hand_.SetTimeScale(scale);
    notice_.SetTimeScale(scale);
}

void Client::UnloadWindows() {
    if (unloaded_) return;
    unloaded_ = true;
    // No lobby message reaches the table any more.
    tableEndpoint_.Close();
    if (soundOnOff_.SoundDeviceOn) StopWave();
    peerVideo_.StopPeerVideo();
    peerVideo_.StopOwnCamera();
    // The other windows, in their order.
    secondaryWindows_.UnloadAll(zooms_, timers_);
}

void Client::Relink::ConnectDirect() {
    // Each attempt's login step begins afresh.
    client_.Winsock1.Connect(client_.settings_.ServerHost, client_.settings_.ServerPort);
    client_.loop_.Start();
}

void Client::Relink::ConnectViaProxy() { client_.proxy_.ConnectViaProxy(ProxyTargetOf(client_.settings_)); }

StartupOutcome Client::Start(const std::string& lineText) {
    starting_ = true;
    const StartupOutcome outcome = startup_.Load(lineText);
    starting_ = false;
    // The only copy now: a history file an earlier run left behind holds another table's games.
    if (outcome == StartupOutcome::Started) results_.HistoryFile().Remove();
    return outcome;
}

// --- start-up ----------------------------------------------------------------------------------------------------

bool Client::OtherCopyRunning() {
    if (folder_.empty()) throw std::runtime_error("no runtime folder");
    if (lock_.TryLock(folder_)) return false;
    // A lock file that cannot be used is no sign of another copy: start-up fails, saying why.
    if (!lock_.Failure().empty()) {
        std::cerr << "qintar: the lock file cannot be used: " << lock_.Failure() << std::endl;
        throw std::runtime_error("lock file unusable");
    }
    return true;
}

void Client::ShowMessage(const std::string& text, const std::string& title) { process_.MessageBox(text, title); }

bool Client::RestoreHall(const std::string& hallTitle) {
    settings_.HallTitle = hallTitle;
    return lobbyLink_.RestoreHall();
}

void Client::ScreenSize(int& width, int& height) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    screen_ = screen != nullptr ? screen->size() : QSize(1024, 768);
    width = screen_.width();
    height = screen_.height();
}

void Client::ApplyGeometry(const WindowGeometry& /*geometry*/) {
    // The window works the same geometry out from the screen it was given.
    form_.SizeToScreen(screen_);
}

void Client::StartSound() {
    soundOnOff_ = SoundSwitchState{};
    InitSoundPaths();
    // InitSound, StopWave, PlayWave(loop) and SetWaveVolume(3000), off the window thread.
    qintar::StartSound(MusicLoopFile, soundOnOff_);
}

void Client::InitImageResIds() { form_.SetImageResIds(qintar::InitImageResIds(state_.View.ScreenScaleX)); }

void Client::InitTableLayout() {
    ResetTableState(state_);
    form_.InitTableLayout();
}

void Client::SetLocation(const std::string& text, int fontSize) { view_.SetLocation(text, fontSize); }

void Client::StartPeerLink(const std::string& serverHost, const std::string& /*account*/) {
    // The relay login uses the account start-up stored in Seats[0].
    video_.SetLoginTicket(settings_.LoginTicket);
    peerVideo_.StartPeerLink(serverHost);
}

void Client::SetStatusLine(const std::string& text) { view_.SetStatusLine(0, text); }

void Client::SetMainLoopRunning(bool on) {
    if (on) {
        loop_.Start();
    } else {
        loop_.Stop();
    }
}

void Client::ConnectDirect(const std::string& host, std::uint16_t port) {
    if (starting_) loop_.LoginPacket() = settings_.LoginPacket;
    Winsock1.Connect(host, port);  // drops an earlier connection first
}

void Client::ConnectViaProxy(const LinkSettings& settings) {
    if (starting_) loop_.LoginPacket() = settings_.LoginPacket;
    proxy_.ConnectViaProxy(ProxyTargetOf(settings));
}

void Client::SetWindowCaption(const std::string& caption) { view_.SetCaption(caption); }

void Client::ShowMinimised() { view_.MinimizeTable(); }

void Client::InitPlayLayout() {
    form_.InitPlayLayout();
    peerVideo_.StartOwnCamera(true);
}

bool Client::InstallTableWndProc(const std::string& caption) {
    if (folder_.empty()) return false;
    return tableEndpoint_.Open(folder_, caption,
                               [this](const WindowMessage& m) { lobbyLink_.TableWndProc(m.Msg, m.WParam, m.LParam); });
}

// --- lobby orders and the SOCKS5 client ----------------------------------------------------------------------------

void Client::ShowMessage(const std::string& text) { process_.MessageBox(text, ""); }

bool Client::SocketConnected() { return Winsock1.State() == GameSocket::kConnected; }

void Client::ResetStartButton() {
    view_.ShowBarPicture(2, 4);  // 开始
    view_.HideCountdown();
}

std::uint32_t Client::DefaultWindowProc(std::uint32_t msg, std::uint32_t wParam, std::uint32_t /*lParam*/) {
    if (msg == kWmSysCommand && wParam == kScRestore) view_.ShowNormal();
    if (msg == kWmSysCommand && wParam == kScMinimize) view_.MinimizeTable();
    return 0;
}

void Client::PostToHall(std::uint32_t msg) { lobbyLink_.PostToHall(msg); }

void Client::WriteLogin() {
    Winsock1.SendData(loop_.LoginPacket());
    link_.LoginWritten();
}

void Client::DeliverGameBytes(const std::uint8_t* data, std::size_t size) { link_.DataArrival({data, size}); }

}  // namespace qintar
