#include "link/startup/startup_sequence.h"

#include "link/startup/command_line.h"
#include "link/startup/login_packet.h"

#include <exception>

namespace qintar {

namespace {

// Start values of the link's flags that start-up owns (the rest start with their owners).
void SetStartValues(LinkState& s) {
    s.SendPending = false;
    s.RecvActive = false;
    s.LoginPending = false;
    s.LinkWatch = false;
    s.ReconnectPending = false;
    s.SilentTicks = 0;
    s.TaskTicks[TickLinkWatch] = 0;
}

}  // namespace

StartupOutcome StartupSequence::Load(const std::string& lineText) {
    // Until the line is read, the lobby to restore is the one the line names, if any.
    settings_.HallTitle = HallTitleOf(lineText);
    try {
        return Run(lineText);
    } catch (const std::exception&) {
        return StartFailed();
    }
}

StartupOutcome StartupSequence::StartFailed() {
    host_.ShowMessage(kStartFailedText, "");
    if (host_.RestoreHall(settings_.HallTitle)) host_.EndProcess();
    return StartupOutcome::Ended;
}

StartupOutcome StartupSequence::Run(const std::string& lineText) {
    // 1. One copy only.
    if (host_.OtherCopyRunning()) {
        host_.ShowMessage(kAlreadyRunningText, kWarningTitle);
        if (host_.RestoreHall(settings_.HallTitle)) host_.EndProcess();
        return StartupOutcome::Ended;
    }

    // 2 and 6-7.
    session_.SetStartValues();
    SetStartValues(state_);
    host_.StartSound();

    // 9. The lobby's line.
    const StartupLineResult parsed = ParseStartupLine(lineText);
    if (parsed.Error == StartupLineError::Empty) {
        host_.ShowMessage(kNotFromLobbyText, kWarningTitle);
        host_.EndProcess();
        return StartupOutcome::Ended;
    }
    if (!parsed.Ok()) return StartFailed();
    const StartupLine& line = parsed.Line;
    session_.SetOwnAccount(line.Account);
    settings_.LoginTicket = line.LoginTicket;
    settings_.ServerHost = line.ServerHost;
    settings_.ServerPort = line.ServerPort;
    settings_.ProxyType = line.ProxyType;
    settings_.ProxyHost = line.ProxyHost;
    settings_.ProxyPort = line.ProxyPort;
    settings_.ProxyUser = line.ProxyUser;
    settings_.ProxyPass = line.ProxyPass;
    settings_.NamedHallMode = line.NamedHallMode;
    settings_.TableCaption = line.TableCaption;

    // 10-11.
    host_.StartPeerLink(settings_.ServerHost, line.Account);
    host_.SetStatusLine(kConnectingText);

    // 12-13.
    host_.SetMainLoopRunning(false);
    state_.LinkOpen = true;
    settings_.LoginPacket = LoginPacket(line.Account, line.LoginTicket);

    // 14. The login itself is written once the socket is connected.
    StartConnection(settings_, state_, host_);

    // 3-5 and 8, and the location of step 9. Window size, layout scale, frame
    // decorations, the picture-id tables and the table window's layout, its
    // play layout included: nothing of the window shows before step 16, so it
    // is laid out in one pass, once the connection is under way (the login's
    // ticks run from the connect and need nothing of the window).
    session_.ResetTableState();
    const WindowGeometry geometry = host_.LayOutTable();
    host_.SetLocation(line.Location, LocationFontSize(line.Location, geometry.ScreenScaleX < 1.0));

    // 15.
    if (settings_.NamedHallMode) {
        settings_.HallTitle = line.HallTitle;
        caption_ = line.TableCaption;
        host_.SetWindowCaption(caption_);
        session_.UseNamedLobbyTurn();
    } else {
        settings_.HallTitle = kDefaultHallTitle;
    }

    // 16.
    if (!host_.RestoreHall(settings_.HallTitle)) return StartupOutcome::Ended;
    host_.ShowMinimised();
    host_.StartOwnCamera();

    // 17.
    session_.ClearOwnSeat();

    // 18. Last, so no lobby message is handled before start-up is complete.
    if (!host_.InstallTableWndProc(caption_)) return StartFailed();
    return StartupOutcome::Started;
}

}  // namespace qintar
