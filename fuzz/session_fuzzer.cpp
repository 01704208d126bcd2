// libFuzzer target: any bytes as a stream of 272-byte server commands (a short
// last command is padded with zeros), handed to the real session's
// ProcessCommand with the real handlers and the real table window, offscreen.
// The lobby, the process end, sound, the socket and time are quiet stand-ins:
// a wait returns at once and an end of the process is only counted. Between
// inputs the shared state starts afresh; the windows carry on.
#include "link/command_link.h"
#include "link/main_loop.h"
#include "platform/clock.h"
#include "platform/game_socket.h"
#include "services/image_res_ids.h"
#include "session/chat_sender.h"
#include "session/resets.h"
#include "session/session.h"
#include "table/chat/table_chat.h"
#include "table/exit_windows.h"
#include "table/hand_table_view.h"
#include "table/main_form.h"
#include "table/reconnect_window.h"
#include "table/refused_play_notice.h"
#include "table/result_table_view.h"
#include "table/table_view.h"
#include "video/library/video_library.h"

#include <QApplication>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using namespace qintar;

class QuietSocket final : public GameSocket {
public:
    int State() const override { return state; }
    void Connect(const std::string&, std::uint16_t) override { state = kConnecting; }
    void SendData(std::span<const std::uint8_t>) override {}
    void Close() override { state = kClosed; }
    int state = kConnected;
};

class FixedClock final : public Clock {
public:
    double NowSeconds() const override { return 1000.0; }
};

// Every port that is not the table window: nothing reaches outside the process.
class QuietPorts final : public SoundPort,
                         public LobbyPort,
                         public ProcessPort,
                         public ConnectionPort,
                         public WaitPort,
                         public RelinkPort,
                         public VideoPort,
                         public SecondaryWindows,
                         public AdvertPort,
                         public ChatVoice {
public:
    void CloseAllSeatVideo() override {}
    bool StartOwnCamera() override { return false; }
    void RequestSeatVideo(int, const std::string&) override {}
    void ClearSeatVideo(int) override {}
    void CloseAccountSlots(const std::string&) override {}
    void HideAllSecondary(HideAllKey) override {}
    void HideSpeechBubbles() override {}
    void ShowAdvert(const std::string&) override {}
    void PlayVoice(const QString&, int) override {}
    void PlayOwnClip(const QString&) override {}
    bool SoundDeviceOn() const override { return false; }
    bool SoundOn() const override { return true; }
    void PlayWave(const std::string&, bool) override {}
    void SetWaveVolume(int) override {}
    bool HallExists() override { return true; }
    bool RestoreHall() override { return true; }
    bool MinimizeHall() override { return true; }
    void PostToHall(std::uint32_t) override {}
    void HoldOrders(bool) override {}
    void EndProcess() override { ++ends; }
    void MessageBox(const std::string&, const std::string&) override {}
    bool Connected() const override { return true; }
    void WriteNow(const Command&) override {}
    void CancelConnect() override {}
    void WaitSeconds(float) override {}
    void SleepSeconds(float) override {}
    int ProxyType() const override { return 0; }
    void CloseSocket() override {}
    void ConnectDirect() override {}
    void ConnectViaProxy() override {}
    int ends = 0;
};

struct Table {
    GameState state;
    MainForm form{state};
    TableWindowView view{form, state};
    RefusedPlayNotice notice{form};
    HandTableView hand{form, state, notice};
    ExitWindows exits{form, form.ResIds(), form.pic1};
    ResultTableView results{form, state};
    TableTimers timers;
    QuietPorts quiet;
    QuietSocket socket;
    FixedClock clock;
    CommandLink link{state, socket, session};
    QueuedChatSender sender{state, link};
    TableChat chat{form, state, sender, quiet, QString(), QString()};
    Session session{state, link, loop,
                    Ports{view, view, view, quiet, quiet, quiet, quiet, quiet, quiet, quiet, quiet, hand, view, results,
                          exits, chat, timers, quiet}};
    MainLoop loop{state, link, socket, clock, session};

    Table() {
        form.SizeToScreen(QSize(1024, 768));
        form.SetImageResIds(InitImageResIds(state.ScreenScaleX));
        ResetTableState(state);
        form.InitTableLayout();
        form.InitPlayLayout();
        session.SetRandom([] { return 0.5; });
        view.SetChat(&chat);
    }
};

Table* table = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Both live until the process ends: tearing Qt down at exit is not what is tested.
    new QApplication(*argc, *argv);
    table = new Table;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    GameState fresh;
    fresh.ScreenScaleX = table->state.ScreenScaleX;
    fresh.ScreenScaleY = table->state.ScreenScaleY;
    table->state = fresh;
    table->link.ResetQueues();
    for (std::size_t at = 0; at < size; at += kCommandSize) {
        Command cmd{};
        std::memcpy(cmd.data(), data + at, std::min(kCommandSize, size - at));
        table->session.ProcessCommand(cmd);
        // What the handlers keep must stay within its bounds.
        if (table->state.Seats[0].SeatMask > kSeatMaskBits) __builtin_trap();
    }
    // Windows closed by the handlers go once the events run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
