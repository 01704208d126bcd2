// The client as one object: the shared state, the game socket, the command
// link, the main loop, the command dispatch and the table window, wired
// together. main() only builds it and hands it the lobby's line.
#pragma once

#include "app/placeholder_table.h"
#include "commands/command_handlers.h"
#include "commands/process_command.h"
#include "core/game_state.h"
#include "link/command_link.h"
#include "link/main_loop.h"
#include "link/resets.h"
#include "link/seams.h"
#include "platform/clock.h"
#include "platform/tcp_game_socket.h"

#include <string>
#include <vector>

namespace qintar {

// The fields of the lobby's line: each one ends with '$'.
std::vector<std::string> SplitLobbyLine(const std::string& line);

class Client final : public SessionServices {
public:
    Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Connects to the host and port of the lobby's line (fields 3 and 4) and
    // starts the main loop; the login is written once the socket connects.
    // False when the line does not name a server.
    bool Start(const std::string& lobbyLine);

    // SessionServices.
    void ResetTable() override;
    void EndProcess() override;
    void MessageBox(const std::string& text, const std::string& title) override;

    GameState& State() { return state_; }
    PlaceholderTable& Table() { return table_; }
    MainLoop& Loop() { return loop_; }
    GameSocket& Socket() { return Winsock1; }

private:
    GameState state_;
    TcpGameSocket Winsock1;
    SteadyClock clock_;
    PlaceholderTable table_;
    SoundServices sound_;
    LobbyServices lobby_;
    AnimationServices animation_;
    CommandLink link_{state_, Winsock1, lobby_, *this};
    BasicCardPlay cardPlay_{state_, link_};
    CommandHandlers handlers_;
    CommandDispatcher dispatcher_{state_, handlers_};
    MainLoop loop_{state_, link_,       Winsock1,
                   clock_, dispatcher_, Services{cardPlay_, table_, sound_, lobby_, *this, animation_}};
    TimerBong bong_{loop_};
};

}  // namespace qintar
