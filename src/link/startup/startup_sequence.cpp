#include "link/startup/startup_sequence.h"

#include "link/startup/command_line.h"
#include "link/startup/login_packet.h"

#include <exception>

namespace qintar {

namespace {

// The turn time of a table started from a named lobby.
constexpr std::int16_t kNamedHallTurnSeconds = 8;

// Start values of the shared flags that start-up owns (the rest start with their owners).
void SetStartValues(GameState& s) {
    s.Link.SendPending = false;
    s.Link.RecvActive = false;
    s.Link.BlinkOn = false;
    s.Link.LoginPending = false;
    s.Link.LinkWatch = false;
    s.Link.PlayClock = false;
    s.Link.ReadyClock = false;
    s.Hand.AwaitingPlay = false;
    s.Link.ReconnectPending = false;
    s.View.HideAllUsed = false;
    s.Link.SilentTicks = 0;
    s.View.TableStarted = false;
    s.Link.BlinkCount = 0;
    s.View.PlayersPresent = 0;
    s.View.GameCount = 0;
    s.Link.TaskTicks[TickLinkWatch] = 0;
    s.View.StartPending = true;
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

    // 2.
    state_.View.BossKeyMode = false;
    state_.Hand.TurnSeconds = kDefaultTurnSeconds;
    state_.View.NoPopups = false;

    // 6-7.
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
    state_.Seats[0].Account = line.Account;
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
    state_.Link.LinkOpen = true;
    settings_.LoginPacket = LoginPacket(line.Account, line.LoginTicket);

    // 14. The login itself is written once the socket is connected.
    StartConnection(settings_, state_, host_);

    // 3-5 and 8, and the location of step 9. Window size, layout scale, frame
    // decorations, the picture-id tables and the table window's layout, its
    // play layout included: nothing of the window shows before step 16, so it
    // is laid out in one pass, once the connection is under way (the login's
    // ticks run from the connect and need nothing of the window).
    const WindowGeometry geometry = host_.LayOutTable();
    host_.SetLocation(line.Location, LocationFontSize(line.Location, geometry.ScreenScaleX < 1.0));

    // 15.
    if (settings_.NamedHallMode) {
        settings_.HallTitle = line.HallTitle;
        caption_ = line.TableCaption;
        host_.SetWindowCaption(caption_);
        state_.Hand.TurnSeconds = kNamedHallTurnSeconds;
        state_.View.BossKeyMode = false;
    } else {
        settings_.HallTitle = kDefaultHallTitle;
    }

    // 16.
    if (!host_.RestoreHall(settings_.HallTitle)) return StartupOutcome::Ended;
    host_.ShowMinimised();
    host_.StartOwnCamera();

    // 17.
    state_.Seats[0].SeatMask = 0;
    state_.Link.Reconnected = false;

    // 18. Last, so no lobby message is handled before start-up is complete.
    if (!host_.InstallTableWndProc(caption_)) return StartFailed();
    return StartupOutcome::Started;
}

}  // namespace qintar
