// The session: its making and the link's calls (a command, the silence, the
// link lost).
#include "session/session.h"

#include "session/resets.h"

namespace qintar {

namespace {
constexpr const char* kSilenceText = "已经与服务器断开连接，请重新入座！";
constexpr const char* kNoLobbyText = "没有找到璨枢山庄！";
}  // namespace

// handlers_ is built on context_, which is initialised earlier from its member initialiser.
// dispatcher_ is declared after handlers_, so *handlers_ already exists when it is used.
Session::Session(SessionState& state, const GameState& game, CommandLink& link, MainLoop& loop, Ports ports)
    : state_(state),
      game_(game),
      link_(link),
      loop_(loop),
      ports_(ports),
      handlers_(std::make_unique<SessionHandlers>(context_)),
      dispatcher_(state, *handlers_) {}

Session::~Session() = default;

// --- the link's calls ----------------------------------------------------------------------------------------------

void Session::ProcessCommand(Command& cmd) { dispatcher_.ProcessCommand(cmd); }

bool Session::Busy() const { return dispatcher_.Busy(); }

void Session::PostToHall(std::uint32_t msg) { ports_.Lobby.PostToHall(msg); }

bool Session::SilenceTimedOut() {
    if (!ports_.Lobby.HallExists()) {
        EndProcess();
        return false;
    }
    ports_.Table.SetStatusLine(0, kSilenceText);
    BackToLobby();
    return true;
}

// In a game while logged in, LoggedIn is cleared and keep-alive starts. A further loss in the same
// game then matches neither branch until a login sets LoggedIn again.
bool Session::LinkDown() {
    if (!ports_.Lobby.HallExists()) {
        ports_.Process.MessageBox(kNoLobbyText, "");
        EndProcess();
        return false;
    }
    if (!state_.Hand.GameInProgress) {
        BackToLobby();
    } else if (state_.Login.LoggedIn) {
        state_.Login.LoggedIn = false;
        loop_.StopLinkWatch();
        StartKeepAlive();
    }
    return true;
}

// The held queue keeps its commands for the new connection. Loading the reconnect window calls
// ReconnectWindowLoaded, which starts the reconnect timers.
void Session::StartKeepAlive() {
    // The queued commands wait for the new connection.
    link_.HoldQueue(true);
    ports_.Timers.SetKeepAliveTimer(true);
    ports_.Timers.LoadReconnectWindow();
}

// TableStarted is cleared before the reset. GiveUpReconnecting and the exit windows run the same
// reset sequence.
void Session::BackToLobby() {
    ports_.Table.MinimizeTable();
    ports_.Lobby.RestoreHall();
    state_.Table.TableStarted = false;
    ResetTable();
    ClearHands();
    NewGameReset();
}

}  // namespace qintar
