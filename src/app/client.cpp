#include "app/client.h"

#include "platform/endpoints/runtime_folder.h"
#include "video/library/relay_address.h"

#include <QDesktopServices>
#include <QTimer>
#include <QUrl>

#include <iostream>
#include <utility>

namespace qintar {

namespace {

// How long after start-up what it left for the login's going out waits at most.
constexpr int kLeftoversAtTheLatestMs = 1000;

std::string RuntimeFolderOrEmpty() {
    std::string reason;
    if (auto folder = OpenRuntimeFolder(&reason)) return *folder;
    std::cerr << "qintar: runtime folder refused: " << reason << std::endl;
    return {};
}

}  // namespace

void RestoreHallBeforeTable(const std::string& hallTitle) {
    EndpointWindowPort windows(RuntimeFolderOrEmpty());
    windows.SendSysCommand(hallTitle, kScRestore);  // no lobby: nothing to restore, nothing to say
    windows.DeliverKept(EndpointWindowPort::kDeliveryAtEndMs);
}

Client::Client(ClientEdges edges) : edges_(std::move(edges)), folder_(RuntimeFolderOrEmpty()) {
    qtVideo_.SetPreview([this](const QImage& image) { form_.vcap1->ShowImage(image); });
    if (auto relay = RelayAddressFromEnvironment()) peerVideo_.SetRelayOverride(relay->Host, relay->Port);
    // QINTAR_WEB_HOST names another web host for the rules page (tests and demos).
    if (const QByteArray host = qgetenv("QINTAR_WEB_HOST"); !host.isEmpty())
        results_.SetWebHost(QString::fromUtf8(host));
    // While the SOCKS5 negotiation runs the socket belongs to the proxy client.
    link_.SetProxyReceiver([this](std::span<const std::uint8_t> bytes) { proxy_.OnData(bytes.data(), bytes.size()); });
    Winsock1.OnConnected([this] {
        if (!state_.Link.LinkOpen) proxy_.OnConnected();
    });
    Winsock1.OnClose([this] {
        if (!state_.Link.LinkOpen) proxy_.OnClosed();
    });
    // The quiet period after a connect order runs on the client's clock, time scale and all.
    lobbyLink_.SetClock([this] { return clock_.NowSeconds(); });
    // At the end on a request the lobby's orders still waiting get their answers; what the lobby's full queue
    // refused goes out before the process ends (a restore, above all).
    process_.SetBeforeEnd([this] {
        if (endingOnRequest_) lobbyLink_.AnswerAtEnd();
        endpointWindows_.DeliverKept(EndpointWindowPort::kDeliveryAtEndMs);
        // The history file as the last save or delete handed over leaves it (deleted when the table was left).
        history_.Finish();
    });
    link_.SetLoginWrittenObserver([this] { startupHost_.RunLeftovers(); });
    ConnectReports();
}

void Client::ConnectReports() {
    // The video panes and the zoom windows reach each other through the peer video.
    videoPanes_.SetZoomWindows(&zooms_);
    sessionLink_.Attach(session_);
    lobbyHost_.Attach(session_);
    chat_.ConnectInput(session_.Chat());
    session_.SetHandResult(&handResult_);
    timers_.SetEvents({[this] { session_.KeepAliveTick(); }, [this] { session_.ReconnectWindowLoaded(); },
                       [this] { session_.ReconnectTimerTick(); }, [this] { session_.ReconnectCountTick(); }});
    exits_.SetActions([this] { session_.ExitConfirmed(); }, [this] { session_.OtherExitChosen(); });
    for (int i = 0; i < int(form_.AnNiu.size()); ++i)
        QObject::connect(form_.AnNiu[i], &ImageControl::Clicked, [this, i] { bar_.Click(i); });
    for (int v = 0; v < kViewSeats; ++v)
        QObject::connect(form_.Tou[v], &ImageControl::MouseMoved, [this, v] { results_.ShowPlayerCard(v); });
    keys_.Watch(form_.pic1, form_.Chat);
    // The frame's close button is the bar's exit button; dragging hides the chat windows.
    form_.Frame->OnClose = [this] { bar_.Click(BarExit); };
    form_.Frame->OnDragStart = [this] { chat_.HideChatWindows(); };
}

PaneBarHooks Client::PaneHooks() {
    PaneBarHooks hooks;
    hooks.OpenFolder = [](const QString& folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); };
    hooks.LaunchPlugin = [this] {
        LaunchPlugin(
            pluginHost_, QCoreApplication::applicationDirPath(),
            PluginFields{QString::fromStdString(state_.Players[0].Account),
                         QString::fromStdString(settings_.LoginTicket), QString::fromStdString(DefaultWebHost())});
    };
    return hooks;
}

Client::~Client() {
    windowWatch_.reset();
    loop_.Stop();
    UnloadWindows();
    soundService_.Close();
}

void Client::SetTimeScale(double scale) {
    steadyClock_.SetTimeScale(scale);
    bong_.SetTimeScale(scale);
    timers_.SetTimeScale(scale);
    eventLoopWait_.SetTimeScale(scale);
    hand_.SetTimeScale(scale);
    notice_.SetTimeScale(scale);
}

void Client::StopLink() {
    loop_.Stop();
    Winsock1.Close();
}

ClientTestView Client::Test() {
    return ClientTestView{.State = state_,
                          .Form = form_,
                          .View = view_,
                          .Hand = hand_,
                          .Session = session_,
                          .Loop = loop_,
                          .Link = link_,
                          .Socket = Winsock1,
                          .Lobby = lobbyLink_,
                          .Chat = chat_,
                          .Exits = exits_,
                          .Results = results_,
                          .History = history_,
                          .Notice = notice_,
                          .SoundSettings = soundSettings_,
                          .Sound = soundService_,
                          .Switches = soundSwitches_,
                          .Timers = timers_,
                          .Bar = bar_,
                          .Zooms = zooms_,
                          .Panes = videoPanes_,
                          .PaneBars = paneBar_,
                          .Video = peerVideo_,
                          .LobbyCalls = lobbyHost_,
                          .StartupCalls = startupHost_};
}

void Client::UnloadWindows() {
    if (unloaded_) return;
    unloaded_ = true;
    // No lobby message reaches the table any more.
    tableEndpoint_.Close();
    if (soundService_.Switches().SoundDeviceOn) soundService_.StopWave();
    peerVideo_.StopPeerVideo();
    peerVideo_.StopOwnCamera();
    // The other windows, in their order.
    secondaryWindows_.UnloadAll(zooms_, timers_);
}

void GameRelink::ConnectDirect() {
    // Each attempt's login step begins afresh.
    socket_.Connect(settings_.ServerHost, settings_.ServerPort);
    loop_.Start();
}

void GameRelink::ConnectViaProxy() { proxy_.ConnectViaProxy(ProxyTargetOf(settings_)); }

StartupOutcome Client::Start(const std::string& lineText, std::unique_ptr<PictureReadAhead> pictures) {
    connector_.SetStarting(true);
    startupHost_.SetPictureReadAhead(std::move(pictures));
    const StartupOutcome outcome = startup_.Load(lineText);
    connector_.SetStarting(false);
    if (outcome == StartupOutcome::Started) {
        // The only copy now: a history file an earlier run left behind holds another table's games.
        history_.File().Remove();
        // Where no login goes out (no connection started, or none made), what start-up left runs all the same.
        QTimer::singleShot(kLeftoversAtTheLatestMs, &form_, [this] { startupHost_.RunLeftovers(); });
    }
    return outcome;
}

}  // namespace qintar
