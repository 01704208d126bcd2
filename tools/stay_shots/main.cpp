// stay_shots OUTDIR: pictures of the stay at the table, offscreen: the demo's
// five players seated by the real session's handlers, one of them gone, and
// the exit windows and the sound settings window.
#include "../shot_support.h"
#include "link/command_link.h"
#include "link/main_loop.h"
#include "platform/clock.h"
#include "platform/desktop/design_fonts.h"
#include "platform/game_socket.h"
#include "protocol/gbk.h"
#include "services/image_res_ids.h"
#include "session/session.h"
#include "table/exit_windows.h"
#include "table/hand_table_view.h"
#include "table/main_form.h"
#include "table/reconnect_window.h"
#include "table/refused_play_notice.h"
#include "table/stay_standins.h"
#include "table/table_view.h"
#include "table/vos_set.h"
#include "video/library/video_library.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <cstring>

namespace {

using namespace qintar;

class IdleSocket final : public GameSocket {
public:
    int State() const override { return kConnected; }
    void Connect(const std::string&, std::uint16_t) override {}
    void SendData(std::span<const std::uint8_t>) override {}
    void Close() override {}
};

class StillClock final : public Clock {
public:
    double NowSeconds() const override { return 0; }
};

class Quiet final : public SoundPort,
                    public LobbyPort,
                    public ProcessPort,
                    public ConnectionPort,
                    public WaitPort,
                    public RelinkPort,
                    public VideoPort,
                    public SecondaryWindows,
                    public AdvertPort,
                    public ResultPort {
public:
    void CloseAllSeatVideo() override {}
    bool StartOwnCamera() override { return false; }
    void RequestSeatVideo(int, const std::string&) override {}
    void ClearSeatVideo(int) override {}
    void CloseAccountSlots(const std::string&) override {}
    void HideAllSecondary(HideAllKey) override {}
    void HideSpeechBubbles() override {}
    void ShowAdvert(const std::string&) override {}
    void ClearResultLists() override {}
    void ShowResult(const HandOverMessage&) override {}
    void HideResultWindows() override {}
    bool SoundDeviceOn() const override { return false; }
    bool SoundOn() const override { return false; }
    void PlayWave(const std::string&, bool) override {}
    void SetWaveVolume(int) override {}
    bool HallExists() override { return true; }
    bool RestoreHall() override { return true; }
    bool MinimizeHall() override { return true; }
    void PostToHall(std::uint32_t) override {}
    void HoldOrders(bool) override {}
    void EndProcess() override {}
    void MessageBox(const std::string&, const std::string&) override {}
    bool Connected() const override { return false; }
    void WriteNow(const Command&) override {}
    void CancelConnect() override {}
    void WaitSeconds(float) override {}
    void SleepSeconds(float) override {}
    int ProxyType() const override { return 0; }
    void CloseSocket() override {}
    void ConnectDirect() override {}
    void ConnectViaProxy() override {}
};

class Switches final : public SoundSwitches {
public:
    bool Get(int) const override { return true; }
    void Set(int, bool) override {}
    void StartMusic() override {}
    void StopWave() override {}
};

Command Join(std::uint8_t seat, const char* account, const char* nick, std::uint32_t coins, const char* avatar,
             const char* level, bool ready) {
    Command c{};
    c[kTypeOffset] = CmdPlayerJoined;
    c[kSeatMaskOffset] = 1;
    c[226] = seat;
    auto put = [&c](std::size_t at, const std::string& text) { std::memcpy(&c[at], text.data(), text.size()); };
    put(16, ToGbk(nick));
    put(48, avatar);
    put(112, ToGbk(level));
    for (int i = 0; i < 4; ++i) c[96 + i] = static_cast<std::uint8_t>(coins >> (8 * i));
    put(168, account);
    put(184, ToGbk("擎天"));
    c[208] = ready ? 1 : 0;
    return c;
}

// The table window and the real session over it; the link and the session use
// each other, as in the program.
struct Table {
    GameState state;
    MainForm form{state};
    TableWindowView view{form, state};
    RefusedPlayNotice notice{form};
    HandTableView hand{form, state, notice};
    ExitWindows exits{form, form.ResIds()};
    StatusAreaChat chat{form};
    NoResults results;
    TableTimers timers;
    Quiet quiet;
    IdleSocket socket;
    StillClock clock;
    CommandLink link{state, socket, session};
    Session session{state, link, loop,
                    Ports{view, view, view, quiet, quiet, quiet, quiet, quiet, quiet, quiet, quiet, hand, quiet, view,
                          results, exits, chat, timers, quiet}};
    MainLoop loop{state, link, socket, clock, session};

    Table() {
        form.SizeToScreen(QSize(1024, 768));
        form.SetImageResIds(InitImageResIds(state.ScreenScaleX));
        form.InitTableLayout();
        form.InitPlayLayout();
    }
};

bool Save(QWidget& w, const QString& path) { return shots::Save(w.grab().toImage(), path); }

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: stay_shots OUTDIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    InstallDesignFonts();

    Table t;
    Session& session = t.session;
    MainForm& form = t.form;
    ExitWindows& exits = t.exits;

    auto send = [&session](Command c) { session.ProcessCommand(c); };
    send(Join(1, "alice", "阿丽", 52000, "w3", "第三级", false));
    send(Join(2, "bob", "老包", 18000, "m2", "第一级", false));
    send(Join(4, "carol", "Carol", 75000, "w7", "第五级", false));
    send(Join(8, "david", "大卫", 9000, "m5", "第二级", true));
    send(Join(16, "eve", "小易", 61000, "m9", "第四级", false));
    bool ok = Save(form, out + "/stay_seated.png");
    Command left{};
    left[kTypeOffset] = CmdPlayerLeft;
    std::memcpy(&left[16], "bob", 3);
    send(left);
    send(Join(2, "frank", "阿福", 33000, "m4", "第二级", false));
    ok &= Save(form, out + "/stay_reseated.png");

    exits.ShowExit(true);
    ok &= Save(*exits.frmExit(), out + "/frmExit.png");
    exits.ShowOtherExit("玩家老包退出了游戏！游戏结束！");
    ok &= Save(*exits.frmOtherExit(), out + "/frmOtherExit.png");
    Switches switches;
    VosSet vos(form.ResIds(), switches, false);
    ok &= Save(vos, out + "/VosSet.png");
    ReconnectWindow reconnect;
    reconnect.ShowSeconds(3);
    ok &= Save(reconnect, out + "/frmReconnect.png");
    return ok ? 0 : 1;
}
