#include "app/client.h"

#include "platform/endpoints/runtime_folder.h"
#include "services/image_res_ids.h"
#include "services/sound.h"
#include "video/library/relay_address.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QScreen>
#include <QUrl>
#include <QWindowStateChangeEvent>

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

// Watches the table window's return from the minimised state.
class TableWindowWatch final : public QObject {
public:
    TableWindowWatch(std::function<void()> restored, std::function<void()> minimised, std::function<void()> closed)
        : restored_(std::move(restored)), minimised_(std::move(minimised)), closed_(std::move(closed)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowStateChange) {
            const auto* change = static_cast<QWindowStateChangeEvent*>(event);
            const auto* window = static_cast<QWidget*>(watched);
            if ((change->oldState() & Qt::WindowMinimized) && !window->isMinimized()) restored_();
            if (!(change->oldState() & Qt::WindowMinimized) && window->isMinimized()) minimised_();
        } else if (event->type() == QEvent::Close) {
            // Closed from outside: the orderly end of the process.
            closed_();
            return true;
        }
        return false;
    }

private:
    std::function<void()> restored_;
    std::function<void()> minimised_;
    std::function<void()> closed_;
};

}  // namespace

Client::Client()
    : folder_(RuntimeFolderOrEmpty()),
      chat_(form_, state_, chatSender_, chatVoice_, QString(),
            QCoreApplication::applicationDirPath() + QStringLiteral("/chat.ini")),
      pluginHost_(
          &form_, [this] { return windows_.PostMessage(kPluginWindowTitle, kPluginSignalMessage, 0, 0); },
          [] { StopWave(); }) {
    view_.SetChat(&chat_);
    process_.SetOwnerWindow(&form_);
    videoPanes_.SetZoomWindows(&zooms_);
    paneCard_ = std::make_unique<PlainPaneCard>(&form_);
    PaneBarHooks hooks;
    hooks.OpenFolder = [](const QString& folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); };
    hooks.LaunchPlugin = [this] {
        LaunchPlugin(pluginHost_, QCoreApplication::applicationDirPath(),
                     PluginFields{QString::fromStdString(state_.Players[0].Account),
                                  QString::fromStdString(settings_.LoginTicket), QString::fromLatin1(kDefaultWebHost)});
    };
    paneBar_ = std::make_unique<PaneBar>(form_, state_, peerVideo_, zooms_, *paneCard_, std::move(hooks));
    video_.SetPreview([this](const QImage& image) { form_.vcap1->ShowImage(image); });
    if (auto relay = RelayAddressFromEnvironment()) peerVideo_.SetRelayOverride(relay->Host, relay->Port);
    view_.SetRefusedPlayNotice(&notice_);
    handResult_.SetWindows(&results_);
    // While the SOCKS5 negotiation runs the socket belongs to the proxy client.
    link_.SetProxyReceiver([this](std::span<const std::uint8_t> bytes) { proxy_.OnData(bytes.data(), bytes.size()); });
    Winsock1.OnConnected([this] {
        if (!state_.LinkOpen) proxy_.OnConnected();
    });
    Winsock1.OnClose([this] {
        if (!state_.LinkOpen) proxy_.OnClosed();
    });
    stateWatch_ = std::make_unique<TableWindowWatch>(
        [this] {
            if (QGuiApplication::platformName() != QLatin1String("offscreen")) {  // nothing to bring forward there
                form_.raise();
                form_.activateWindow();
            }
            session_.TableRestored();
        },
        [this] { session_.TableMinimised(); }, [this] { session_.TableUnloaded(); });
    form_.installEventFilter(stateWatch_.get());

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
    // The windows the hide-all key closes or hides, in their order.
    secondaryWindows_.Join(
        "Information", [this] { results_.HidePlayerCard(); }, [this] { results_.HidePlayerCard(); });
    secondaryWindows_.Join("Talk", [this] { chat_.HideChatWindows(); });
    secondaryWindows_.Join(
        "VosSet",
        [this] {
            if (vosSet_) vosSet_->hide();
        },
        [this] {
            if (vosSet_) vosSet_->hide();
        });
    secondaryWindows_.Join(
        "frmExit",
        [this] {
            if (exits_.frmExit() != nullptr) exits_.frmExit()->hide();
        },
        [this] {
            if (exits_.frmExit() != nullptr) exits_.frmExit()->hide();
        });
    secondaryWindows_.Join("Score", [this] { results_.HideResultWindows(); });
    secondaryWindows_.Join(
        "ChuPai", [this] { notice_.hide(); }, [this] { notice_.hide(); });
    secondaryWindows_.JoinSpeechBubbles([this] { chat_.HideSpeechBubbles(); });
    // The frame's close button is the bar's exit button; dragging hides the chat windows.
    form_.Frame->OnClose = [this] { keyWindows_.ToggleExitDialog(true); };
    form_.Frame->OnDragStart = [this] { keyWindows_.HideChatWindows(); };
}

Client::~Client() {
    form_.removeEventFilter(stateWatch_.get());
    loop_.Stop();
    UnloadWindows();
    CloseSound();
}

void Client::UnloadWindows() {
    if (unloaded_) return;
    unloaded_ = true;
    // No lobby message reaches the table any more.
    tableEndpoint_.Close();
    if (MusicOn) StopMusic();
    if (SoundDeviceOn) StopWave();
    peerVideo_.StopPeerVideo();
    peerVideo_.StopOwnCamera();
    // The other windows, in their order (those of other parts close with them).
    exits_.UnloadExitWindows();
    timers_.UnloadReconnectWindow();
    vosSet_.reset();
}

void Client::ToggleExitWindow() {
    if (exits_.frmExit() != nullptr && exits_.frmExit()->isVisible()) {
        exits_.frmExit()->hide();
        return;
    }
    ShowExitWindow();
}

void Client::ToggleSoundSettings() {
    if (!vosSet_) {
        vosSet_ = std::make_unique<VosSet>(form_.ResIds(), soundSwitches_, state_.Players[0].VoiceSet == "00", &form_);
    }
    if (vosSet_->isVisible()) {
        vosSet_->hide();
    } else {
        vosSet_->CentreOver(&form_);
        vosSet_->show();
    }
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
    return outcome;
}

// --- start-up ----------------------------------------------------------------------------------------------------

bool Client::OtherCopyRunning() {
    if (folder_.empty()) throw std::runtime_error("no runtime folder");
    return !lock_.TryLock(folder_);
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
    MusicOn = SoundOn = SoundDeviceOn = true;
    InitSoundPaths();
    if (!SoundDeviceOn) return;
    InitSound();
    StopWave();
    PlayWave(SoundFiles[1], 1);
    SetWaveVolume(3000);
}

void Client::InitImageResIds() { form_.SetImageResIds(qintar::InitImageResIds(state_.ScreenScaleX)); }

void Client::InitTableLayout() { form_.InitTableLayout(); }

void Client::SetLocation(const std::string& text, int fontSize) {
    QFont font = form_.Location->font();
    font.setPointSize(fontSize);
    form_.Location->setFont(font);
    form_.Location->setText(QString::fromStdString(text));
}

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

void Client::SetWindowCaption(const std::string& caption) { form_.setWindowTitle(QString::fromStdString(caption)); }

void Client::ShowMinimised() { form_.showMinimized(); }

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
    if (msg == kWmSysCommand && wParam == kScRestore) form_.showNormal();
    if (msg == kWmSysCommand && wParam == kScMinimize) form_.showMinimized();
    return 0;
}

void Client::PostToHall(std::uint32_t msg) { lobbyLink_.PostToHall(msg); }

void Client::WriteLogin() { Winsock1.SendData(loop_.LoginPacket()); }

void Client::DeliverGameBytes(const std::uint8_t* data, std::size_t size) { link_.DataArrival({data, size}); }

}  // namespace qintar
