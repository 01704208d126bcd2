// A game server for tests and the demo: listens on 127.0.0.1, takes one
// client at a time, and plays a scenario of 272-byte commands (scenario.h
// gives the format). Writes can be cut at any byte to test the client's
// framing.
//
// A scenario fails on a step it cannot parse, an expect or await-close that
// times out, or a client that leaves while it is expected to speak.
#pragma once

#include "scripted_server/scenario.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qintar::tools {

class ScriptedServer {
public:
    ScriptedServer();
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    // Listens on 127.0.0.1 (port 0: any free port).
    bool Listen(std::uint16_t port = 0);
    std::uint16_t Port() const;

    // Plays the steps; the first step that needs a client waits for one.
    void Run(std::vector<ScriptStep> steps);

    bool Finished() const { return finished_; }
    bool Succeeded() const { return finished_ && ok_; }
    const std::string& Failure() const { return failure_; }
    // Every command the client sent, in order.
    const std::vector<Command>& Received() const { return received_; }

    // A mark a `gate` step waits for: given once, it opens every gate of that name. Each time it is given, the
    // commands of the `on` steps of that name passed so far are written.
    void Mark(const std::string& mark);

    // Told once when the scenario ends (true: every step done).
    void OnFinished(std::function<void(bool)> done) { done_ = std::move(done); }
    // One line per event: connections, commands written and read (type and mask only).
    void OnLog(std::function<void(const std::string&)> log) { log_ = std::move(log); }
    // Waits and pauses last `scale` times what the scenario says, as the client's periods do under
    // QINTAR_TIME_SCALE; time limits stay as written.
    void SetTimeScale(double scale) { timeScale_ = scale; }

private:
    void Continue();
    void Step();
    void Fail(const std::string& why);
    void Finish();
    void Log(const std::string& line);
    void TakeClient();
    void ReadClient();
    void ClientGone();
    void Write(const std::vector<std::uint8_t>& bytes);
    // An `on` step's command, asked for by its mark: whole, after the pieces of a write still under way.
    void WriteAsked(const ScriptStep& on);
    void WritePieces();
    void ArmTimeout(int ms, const std::string& what);
    // The expect step's type arrived: true when its checked bytes are as written, else the scenario fails.
    bool Meets(const ScriptStep& expect, const Command& c);
    void PassStep();
    int Scaled(int ms) const;

    QTcpServer server_;
    QTcpSocket* client_ = nullptr;  // owned by server_
    QTimer stepTimer_;
    QTimer timeout_;
    std::vector<ScriptStep> steps_;
    std::size_t next_ = 0;
    bool running_ = false;
    bool finished_ = false;
    bool ok_ = false;
    std::string failure_;
    enum class Waiting { Nothing, Client, Command, Close, Timer, Pieces, Gate } waiting_ = Waiting::Nothing;
    int expectType_ = -1;
    std::size_t expectFrom_ = 0;
    std::vector<std::uint8_t> inbox_;
    std::vector<Command> received_;
    std::vector<std::string> marks_;
    std::vector<std::size_t> asked_;  // the `on` steps passed so far
    int chunk_ = 0;
    int pauseMs_ = 0;
    std::vector<std::size_t> splitPoints_;
    bool holding_ = false;
    std::vector<std::uint8_t> held_;
    std::deque<std::vector<std::uint8_t>> pieces_;
    std::function<void(bool)> done_;
    std::function<void(const std::string&)> log_;
    double timeScale_ = 1.0;
};

}  // namespace qintar::tools
