// stay_shots OUTDIR: pictures of the stay at the table, offscreen: the demo's
// five players seated by the real session's handlers, one of them gone, and
// the exit windows and the sound settings window.
#include "../shot_support.h"
#include "core/gbk.h"
#include "desktop/design_fonts.h"
#include "support/wired_table.h"
#include "table/reconnect_window.h"
#include "table/vos_set.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <cstring>

namespace {

using namespace qintar;

// Builds a player-joined command in a zeroed buffer, so each copied string ends at the first zero
// byte after it. Coins go little-endian into bytes 96 to 99: 52000 = 0xCB20 gives 0x20, 0xCB, 0,
// 0.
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

// Grabs the widget alone, without the windows over it, and lets shots::Save print the wrote or
// FAILED line.
bool Save(QWidget& w, const QString& path) { return shots::Save(w.grab().toImage(), path); }

}  // namespace

int main(int argc, char** argv) {
    const shots::ShotApplication run(argc, argv, "stay_shots OUTDIR");
    if (run.OutDir.isEmpty()) return 2;
    const QString& out = run.OutDir;
    InstallDesignFonts();

    testing::WiredTable t(QStringLiteral(QINTAR_CHAT_INI));
    Session& session = t.session;
    MainForm& form = t.form;
    ExitWindows& exits = t.exits;

    auto send = [&session](Command c) { session.ProcessCommand(c); };
    send(Join(1, "alice", "阿丽", 52000, "w3", "第三级", false));
    send(Join(2, "bob", "老包", 18000, "m2", "第一级", false));
    send(Join(4, "carol", "Carol", 75000, "w7", "第五级", false));
    send(Join(8, "david", "大卫", 9000, "m5", "第二级", true));
    send(Join(16, "eve", "小易", 61000, "m9", "第四级", false));
    // ok collects every result with &=, so one failed picture still lets the rest be written and
    // makes main return 1.
    bool ok = Save(form, out + "/stay_seated.png");
    // The leave command carries only the account, at the offset where Join puts the nickname; seat
    // 2 is then taken by another player.
    Command left{};
    left[kTypeOffset] = CmdPlayerLeft;
    std::memcpy(&left[16], "bob", 3);
    send(left);
    send(Join(2, "frank", "阿福", 33000, "m4", "第二级", false));
    ok &= Save(form, out + "/stay_reseated.png");

    exits.ToggleExitDialog(true, true);
    ok &= Save(*exits.frmExit(), out + "/frmExit.png");
    exits.ShowOtherExit("玩家老包退出了游戏！游戏结束！");
    ok &= Save(*exits.frmOtherExit(), out + "/frmOtherExit.png");
    // Built from the form's resource ids and the wired table's switches.
    VosSet vos(form.ResIds(), t.switches, false);
    ok &= Save(vos, out + "/VosSet.png");
    ReconnectWindow reconnect;
    // The countdown is set to 3 seconds before the grab.
    reconnect.ShowSeconds(3);
    ok &= Save(reconnect, out + "/frmReconnect.png");
    return ok ? 0 : 1;
}
