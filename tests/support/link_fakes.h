// Test doubles for the link: a socket driven by hand, a clock set by hand,
// services that record every call, and a fixture that wires them to a
// CommandLink and a MainLoop whose ticks the test runs itself.
#pragma once

#include "core/game_state.h"
#include "link/command_link.h"
#include "link/main_loop.h"
#include "platform/clock.h"
#include "platform/game_socket.h"
#include "play/hand.h"
#include "play/own_play.h"
#include "play/relay.h"
#include "protocol/command.h"
#include "session/connection_port.h"
#include "session/ports.h"
#include "session/session.h"
#include "support/call_log.h"
#include "support/drawn_cards.h"
#include "support/server_command.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qintar::testing {

class FakeGameSocket final : public GameSocket {
public:
    int state = kConnected;
    std::vector<std::vector<std::uint8_t>> sent;
    int connects = 0;
    int closes = 0;

    int State() const override { return state; }
    void Connect(const std::string& host, std::uint16_t port) override {
        ++connects;
        SetRemote(host, port);
        state = kConnecting;
    }
    void SendData(std::span<const std::uint8_t> bytes) override { sent.emplace_back(bytes.begin(), bytes.end()); }
    void Close() override {
        ++closes;
        state = kClosed;
    }

    // Hands bytes to the receiver whatever its room (as the rest of a proxy reply comes).
    void Deliver(std::span<const std::uint8_t> bytes) { FireDataArrival(bytes); }
    void Deliver(const Command& cmd) { FireDataArrival(cmd); }
    // Bytes the server sent: as a real socket, no more than the receiver has
    // room for is handed over; the rest waits in `backlog` for ReadMore().
    std::vector<std::uint8_t> backlog;
    void Offer(std::span<const std::uint8_t> bytes) {
        backlog.insert(backlog.end(), bytes.begin(), bytes.end());
        ReadMore();
    }
    void ReadMore() override {
        const std::size_t n = std::min(backlog.size(), ReceiveRoom());
        if (n == 0) return;
        const std::vector<std::uint8_t> part(backlog.begin(), backlog.begin() + static_cast<std::ptrdiff_t>(n));
        backlog.erase(backlog.begin(), backlog.begin() + static_cast<std::ptrdiff_t>(n));
        FireDataArrival(part);
    }
    void BecomeConnected() {
        state = kConnected;
        FireConnected();
    }
    void PeerCloses() {
        state = kClosing;
        FireClose();
    }
};

class ManualClock final : public Clock {
public:
    double now = 1000.0;
    double NowSeconds() const override { return now; }
};

// Records every port call as a short line that names the controls it acts on
// (call_log.h), e.g. "ReadyMark 2: ShowReadyMark 2", "Lobby: PostToHall 22".
// One name for each control, whichever port reaches it: a seat's video pane
// (with its zoom window) "SeatVideo v", the event animation's place
// "EventAnimation", a seat's speech bubble "SpeechBubble v". Hand the fake
// the link (Watch) and the commands queued on it enter the log too. A call
// whose real view draws from the state logs that state as it stands at the
// call: hand the fake the state (DrawFrom), and the own hand's calls log its
// cards in slot order, each face with its picture and a raised card marked
// (drawn_cards.h), so a card drawn at another height than its mark shows.
class RecordingPorts final : public TableView,
                             public CardView,
                             public AnimationPort,
                             public SoundPort,
                             public LobbyPort,
                             public ProcessPort,
                             public VideoPort,
                             public ConnectionPort,
                             public WaitPort,
                             public SecondaryWindows,
                             public AdvertPort,
                             public HandView,
                             public SeatView,
                             public ResultWindows,
                             public ExitWindowsPort,
                             public ChatPort,
                             public LinkTimerPort,
                             public RelinkPort,
                             public DrawsFromState {
public:
    std::vector<std::string> calls;
    bool hallExists = true;
    bool soundDevice = false;
    bool soundOn = false;
    std::function<void()> advertFailed;  // the last ShowAdvert's failure report
    bool connected = true;
    std::function<void()> onClearTable;
    std::function<void(float)> onWait;  // runs "during" a wait
    std::vector<Command> written;       // commands written past the queue
    bool tableMinimized = false;
    bool cameraStarts = false;
    int proxyType = 0;

    void Log(std::string_view controls, const std::string& call) { calls.push_back(Entry(controls, call)); }
    // The own hand as the table draws it, a raised card marked "^".
    std::string OwnHand() const {
        const SessionState* state = DrawnState();
        return state != nullptr ? OwnCardsText(*state) : "none";
    }
    // The commands queued on the link, each as "Server: SendCommand <type>"
    // ("SendChat 19" for a chat line), in their place among the calls.
    void Watch(CommandLink& link) {
        link.SetQueuedObserver([this](const Command& cmd) {
            const int type = cmd[kTypeOffset];
            if (type == CmdChatLine) {
                Log(kServer, "SendChat " + std::to_string(type));
            } else {
                calls.push_back(Queued(type));
            }
        });
    }

    // TableView.
    void NewGameReset() override { Log(kReset, "NewGameReset"); }
    void ShowCountdown(int seconds, bool red) override {
        Log("Clock", "ShowCountdown " + std::to_string(seconds) + (red ? " red" : " green"));
    }
    void HideCountdown() override { Log("Clock", "HideCountdown"); }
    void HideDecisionButtons(int first, int last) override {
        Log("DecisionButtons", "HideDecisionButtons " + std::to_string(first) + "-" + std::to_string(last));
    }
    void HidePlayButtons(int first, int last) override {
        Log("PlayButtons", "HidePlayButtons " + std::to_string(first) + "-" + std::to_string(last));
    }
    void ShowBarPicture(int button, int entry) override {
        Log(At("BarButton", button), "ShowBarPicture " + std::to_string(button) + " " + std::to_string(entry));
    }
    void SetStatusLine(int line, const std::string& text) override {
        Log(At("StatusLine", line), "SetStatusLine " + std::to_string(line) + " " + text);
    }
    void MinimizeTable() override { Log("TableWindow", "MinimizeTable"); }
    void ShowRefusedPlay() override {
        refusedShown = true;
        Log("RefusedPlay", "ShowRefusedPlay");
    }
    void ClearTable() override {
        Log(kReset, "ClearTable");
        if (onClearTable) onClearTable();
    }

    // CardView.
    // The raised cards stand above the others.
    void PlaceOwnCards() override {
        SeatState raised;
        int count = 0;
        if (const SessionState* state = DrawnState()) {
            const SeatState& hand = state->Seats[0];
            for (int slot = 0; slot < HeldCount(hand); ++slot)
                if (state->Hand.OwnRaised[slot]) raised.Cards[count++] = hand.Cards[slot];
        }
        Log("OwnCards", "PlaceOwnCards raised " + CardsText(raised, count));
    }
    // The cards played face up, then the rest of the hand closed up.
    void DrawOwnPlay(const OwnPlay& play) override {
        SeatState played;
        for (int i = 0; i < play.Count && i < kMaxCards; ++i) played.Cards[i] = play.Cards[i];
        Log("OwnCards", "DrawOwnPlay " + CardsText(played, play.Count) + " | " + OwnHand());
    }
    void ShowOwnFinishBadge(int resId) override {
        Log("OwnFinishBadge", "ShowOwnFinishBadge " + std::to_string(resId));
    }

    // AnimationPort.
    void SetPlayerVisible(bool visible) override {
        Log("EventAnimation", visible ? "SetPlayerVisible 1" : "SetPlayerVisible 0");
    }
    bool PlayResAnimation(int resId, int loops) override {
        Log("EventAnimation", "PlayResAnimation " + std::to_string(resId) + " " + std::to_string(loops));
        return true;
    }

    // SoundPort.
    bool SoundDeviceOn() const override { return soundDevice; }
    bool SoundOn() const override { return soundOn; }
    void PlayWave(const std::string& path, bool looping) override {
        Log("MainBuffer", "PlayWave " + path + (looping ? " loop" : ""));
    }
    void SetWaveVolume(int volume) override { Log("MainBuffer", "SetWaveVolume " + std::to_string(volume)); }

    // LobbyPort.
    bool HallExists() override { return hallExists; }
    bool RestoreHall() override {
        Log(kLobby, "RestoreHall");
        return hallExists;
    }
    bool MinimizeHall() override {
        Log(kLobby, "MinimizeHall");
        return hallExists;
    }
    void PostToHall(std::uint32_t message) override { Log(kLobby, "PostToHall " + std::to_string(message)); }
    void HoldOrders(bool held) override { Log(kLobby, held ? "HoldOrders" : "ReleaseOrders"); }

    // ProcessPort.
    void EndProcess() override { Log(kProcess, "EndProcess"); }
    void MessageBox(const std::string& text, const std::string& title) override {
        Log(kBox, "MessageBox " + text + (title.empty() ? "" : " / " + title));
    }
    // A notice is closed at once unless the test keeps it open.
    bool keepNoticesOpen = false;
    std::vector<std::function<void()>> openNotices;
    void ShowNotice(const std::string& text, std::function<void()> closed) override {
        Log(kBox, "Notice " + text);
        if (!closed) return;
        if (keepNoticesOpen) {
            openNotices.push_back(std::move(closed));
        } else {
            closed();
        }
    }

    // VideoPort.
    void CloseAllSeatVideo() override { Log(Every("SeatVideo"), "CloseAllSeatVideo"); }

    // ConnectionPort.
    bool Connected() const override { return connected; }
    void WriteNow(const Command& cmd) override {
        calls.push_back(Written(cmd[kTypeOffset]));
        written.push_back(cmd);
    }
    void CancelConnect() override {
        Log(kServer, "CancelConnect");
        connected = false;  // the socket is closed
    }

    // WaitPort: returns at once.
    void WaitSeconds(float seconds) override {
        Log(kWait, "WaitSeconds " + std::to_string(seconds).substr(0, 3));
        if (onWait) onWait(seconds);
    }
    void SleepSeconds(float seconds) override { Log(kWait, "SleepSeconds " + std::to_string(seconds).substr(0, 3)); }

    // SecondaryWindows: hide-all reaches every secondary window but the bubbles.
    void HideAllSecondary(HideAllKey key) override {
        Log(Controls({"PlayerCard", "ChatHistory", "PhraseWindow", "SoundSettings", "ExitDialog", "ScoreWindow",
                      "HeroWindow", "RefusedPlay"}),
            key == HideAllKey::TablePicture ? "HideAllSecondary table" : "HideAllSecondary chat");
    }
    void HideSpeechBubbles() override { Log(Every("SpeechBubble"), "HideSpeechBubbles"); }

    // AdvertPort.
    void ShowAdvert(const std::string& url, std::function<void()> failed) override {
        Log("Advert", "ShowAdvert " + url);
        advertFailed = std::move(failed);
    }

    // HandView.
    bool refusedShown = false;
    std::vector<SeatPlay> seatPlays;  // every play DrawSeatPlay drew
    void ShowDecisionButton(int button, int steps) override {
        Log("DecisionButtons", "ShowDecisionButton " + std::to_string(button) + " " + std::to_string(steps));
    }
    void ShowDecisionClock() override { Log("Clock", "ShowDecisionClock"); }
    void ShowSign(int sign, int resId, int view, int place) override {
        Log("Signs", "ShowSign " + std::to_string(sign) + " " + std::to_string(resId) + " " + std::to_string(view) +
                         " " + std::to_string(place));
    }
    void HideSigns() override { Log("Signs", "HideSigns"); }
    void ShowMultiplierBanner(int multiplier) override {
        Log("MultiplierBanner", "ShowMultiplierBanner " + std::to_string(multiplier));
    }
    void HideMultiplierBanner() override { Log("MultiplierBanner", "HideMultiplierBanner"); }
    void ShowWaitingBanner(int resId) override { Log("WaitingBanner", "ShowWaitingBanner " + std::to_string(resId)); }
    void HideWaitingBanner() override { Log("WaitingBanner", "HideWaitingBanner"); }
    void StartDealAnimation(int count) override { Log("DealAnimation", "StartDealAnimation " + std::to_string(count)); }
    void StopDealAnimation() override { Log("DealAnimation", "StopDealAnimation"); }
    void ShowDealtCard(int slot) override {
        const SessionState* state = DrawnState();
        const bool raised = state != nullptr && slot >= 0 && slot < kMaxCards && state->Hand.OwnRaised[slot];
        Log("OwnCards", "ShowDealtCard " + std::to_string(slot) + " " + SlotText(Drawn(0), slot) + (raised ? "^" : ""));
    }
    void LayoutOwnHand() override { Log("OwnCards", "LayoutOwnHand " + OwnHand()); }
    void DrawOwnCard(int slot) override {
        Log("OwnCards", "DrawOwnCard " + std::to_string(slot) + " " + SlotText(Drawn(0), slot));
    }
    // The picture taken away, then the hand closed up.
    void CloseUpOwnHand(int picture) override {
        Log("OwnCards", "CloseUpOwnHand " + std::to_string(picture) + " | " + OwnHand());
    }
    void HideSpeech() override { Log("Speech", "HideSpeech"); }
    void ShowSpeech(int view, int resId) override {
        Log("Speech", "ShowSpeech " + std::to_string(view) + " " + std::to_string(resId));
    }
    void HideSeatCards(int view, std::span<const std::int16_t> pictures) override {
        std::string line = "HideSeatCards " + std::to_string(view);
        for (auto p : pictures) line += " " + std::to_string(p);
        Log("SeatCards", line);
    }
    void DrawSeatPlay(const SeatPlay& play) override;
    void FinishSeatPlay(const SeatPlay& play) override {
        Log(Controls({"Speech", "SeatFinish"}), "FinishSeatPlay " + std::to_string(play.View));
    }
    void ShowPlayButtons(bool mustLead) override {
        Log("PlayButtons", mustLead ? "ShowPlayButtons lead" : "ShowPlayButtons");
    }
    void ResetPlayButtonPictures() override { Log("PlayButtons", "ResetPlayButtonPictures"); }
    void ShowTurnClock(int view, int seconds) override {
        Log("Clock", "ShowTurnClock " + std::to_string(view) + " " + std::to_string(seconds));
    }
    void PlaceTurnClock(int view) override { Log("Clock", "PlaceTurnClock " + std::to_string(view)); }
    void HideRefusedPlay() override {
        refusedShown = false;
        Log("RefusedPlay", "HideRefusedPlay");
    }
    bool RefusedPlayShown() const override { return refusedShown; }

    // VideoPort, the seats' part. The relay may put a seat's video in any
    // slot: an account's slots may be any seat's.
    bool StartOwnCamera() override {
        Log("OwnCamera", "StartOwnCamera");
        return cameraStarts;
    }
    void RequestSeatVideo(int view, const std::string& account) override {
        Log(At("SeatVideo", view), "RequestSeatVideo " + std::to_string(view) + " " + account);
    }
    void ClearSeatVideo(int view) override { Log(At("SeatVideo", view), "ClearSeatVideo " + std::to_string(view)); }
    void CloseAccountSlots(const std::string& account) override {
        Log(Every("SeatVideo"), "CloseAccountSlots " + account);
    }

    // SeatView.
    void ShowReadyMark(int view) override { Log(At("ReadyMark", view), "ShowReadyMark " + std::to_string(view)); }
    void HideReadyMarks() override { Log(Every("ReadyMark"), "HideReadyMarks"); }
    void SetReadyMarkClass(int view, int wealthClass) override {
        Log(At("ReadyMark", view), "SetReadyMarkClass " + std::to_string(view) + " " + std::to_string(wealthClass));
    }
    void ShowPlayer(int view, const PlayerInfo& player, int avatarIndex) override {
        Log(At({"Portrait", "Name", "Cash", "Level", "SideName"}, view),
            "ShowPlayer " + std::to_string(view) + " " + player.Nickname + " " + std::to_string(avatarIndex));
    }
    void ClearSeat(int view) override {
        Log(At({"ReadyMark", "Portrait", "Name", "Cash", "Level"}, view), "ClearSeat " + std::to_string(view));
    }
    void ClearMarkAndPortrait(int view) override {
        Log(At({"ReadyMark", "Portrait"}, view), "ClearMarkAndPortrait " + std::to_string(view));
    }
    void ClearSideName(int view) override { Log(At("SideName", view), "ClearSideName " + std::to_string(view)); }
    void ClearStatusLine(int line) override { Log(At("StatusLine", line), "ClearStatusLine " + std::to_string(line)); }
    // The two-line rule can move line 1 into line 0.
    void AddStatusText(const std::string& text) override { Log(Every("StatusLine"), "AddStatusText " + text); }
    void RestoreTable() override {
        Log("TableWindow", "RestoreTable");
        tableMinimized = false;
    }
    bool TableMinimized() const override { return tableMinimized; }
    // The zoom windows are the seats' video's.
    void CloseFloatingWindows() override {
        Log(Controls({Every("SeatVideo"), Every("SpeechBubble")}), "CloseFloatingWindows");
    }
    void CloseSpeechBubbles() override { Log(Every("SpeechBubble"), "CloseSpeechBubbles"); }
    void ParkSpeechBubbles() override { Log(Every("SpeechBubble"), "ParkSpeechBubbles"); }
    void UnloadTable() override { Log(kProcess, "UnloadTable"); }

    // ResultWindows.
    void ShowSeatInResults(int view, const std::string& nickname, int avatarIndex) override {
        Log(At("ResultHead", view),
            "ShowSeatInResults " + std::to_string(view) + " " + nickname + " " + std::to_string(avatarIndex));
    }
    void ClearResultLists() override { Log("Sheet", "ClearResultLists"); }
    void ShowSheet(const SheetLists&, const std::array<NameColour, kViewSeats>&) override { Log("Sheet", "ShowSheet"); }
    void AddHeroScore(int view, const std::string& grade, const std::string&) override {
        Log("HeroLists", "AddHeroScore " + std::to_string(view) + " " + grade);
    }
    void AddHeroGame(const std::string& line) override { Log("HeroLists", "AddHeroGame [" + line + "]"); }
    void ShowSeatLevel(int view, const std::string& title) override {
        Log(At("Level", view), "ShowSeatLevel " + std::to_string(view) + " " + title);
    }
    void ShowSeatCash(int view, const std::string& text) override {
        Log(At("Cash", view), "ShowSeatCash " + std::to_string(view) + " " + text);
    }
    // The seat's cards left, face up.
    void LayoutResultCards(int view, int count) override {
        Log(At("ResultCards", view), "LayoutResultCards " + std::to_string(view) + " " + std::to_string(count) + " " +
                                         CardsText(Drawn(view), count));
    }
    void PopUpScore() override { Log("ScoreWindow", "PopUpScore"); }
    void ShowHero() override { Log("HeroWindow", "ShowHero"); }
    void ShowScore() override { Log("ScoreWindow", "ShowScore"); }
    void HideResultWindows() override { Log(Controls({"ScoreWindow", "HeroWindow"}), "HideResultWindows"); }
    void ClearResults() override {
        Log(Controls({"ScoreWindow", "HeroWindow", "Sheet", "HeroLists", Every("ResultHead")}), "ClearResults");
    }

    // ExitWindowsPort.
    void ToggleExitDialog(bool warning, bool topmost) override {
        Log("ExitDialog", std::string("ToggleExitDialog") + (warning ? " warning" : "") + (topmost ? " topmost" : ""));
    }
    void CloseExitConfirmation() override { Log("ExitDialog", "CloseExitConfirmation"); }
    void ShowOtherExit(const std::string& text) override { Log("OtherExit", "ShowOtherExit " + text); }
    void UnloadExitWindows() override { Log(Controls({"ExitDialog", "OtherExit"}), "UnloadExitWindows"); }

    // ChatPort.
    void ShowChatLine(const std::string& line, const std::string& statusText) override {
        Log(Controls({"ChatHistory", Every("StatusLine")}), "ShowChatLine " + line + " | " + statusText);
    }
    void ShowPhraseBubble(int view, int kind, int number) override {
        Log(At("SpeechBubble", view),
            "ShowPhraseBubble " + std::to_string(view) + " " + std::to_string(kind) + " " + std::to_string(number));
    }
    void PlayVoiceClip(const std::string& clip, int slot) override {
        Log(At("VoiceSlot", slot), "PlayVoiceClip " + clip + " " + std::to_string(slot));
    }
    void PlayOwnClip(const std::string& clip) override { Log("MainBuffer", "PlayOwnClip " + clip); }
    void HideChatWindows() override { Log(Controls({"ChatHistory", "PhraseWindow"}), "HideChatWindows"); }

    // LinkTimerPort.
    void SetKeepAliveTimer(bool on) override { Log("KeepAlive", on ? "KeepAliveOn" : "KeepAliveOff"); }
    void LoadReconnectWindow() override { Log("ReconnectWindow", "LoadReconnectWindow"); }
    void UnloadReconnectWindow() override { Log("ReconnectWindow", "UnloadReconnectWindow"); }
    void SetReconnectTimers(bool reconnectTimer, bool countTimer) override {
        Log("ReconnectTimers",
            std::string("ReconnectTimers ") + (reconnectTimer ? "1" : "0") + (countTimer ? "1" : "0"));
    }

    // RelinkPort.
    int ProxyType() const override { return proxyType; }
    void CloseSocket() override { Log(kServer, "CloseSocket"); }
    void ConnectDirect() override { Log(kServer, "ConnectDirect"); }
    void ConnectViaProxy() override { Log(kServer, "ConnectViaProxy"); }

    Ports AsPorts() {
        return Ports{*this, *this, *this, *this, *this, *this, *this, *this, *this,
                     *this, *this, *this, *this, *this, *this, *this, *this, *this};
    }
};

inline void RecordingPorts::DrawSeatPlay(const SeatPlay& play) {
    seatPlays.push_back(play);
    Log("SeatCards", "DrawSeatPlay " + std::to_string(play.View) + " " + std::to_string(play.Count) +
                         (play.Drawn ? "" : " undrawn"));
}

// Keeps every command handed to it; a test may hook into the handling.
class RecordingProcessor {
public:
    std::vector<Command> commands;
    std::function<void(Command&)> onCommand;
    int depth = 0;
    int maxDepth = 0;

    void ProcessCommand(Command& cmd) {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        commands.push_back(cmd);
        if (onCommand) onCommand(cmd);
        --depth;
    }
    bool Busy() const { return depth > 0; }
};

// A command of a type with a marker at [100] that tells commands apart.
inline Command MakeCommand(std::uint8_t type, std::uint8_t marker = 0) { return Wire(type).At(100, marker); }

// The session's steps over recording ports, with the commands handed to a
// recording processor instead of the session's handlers.
class ForwardingClient final : public LinkClient {
public:
    ForwardingClient(Session& session, RecordingProcessor& processor) : session_(session), processor_(processor) {}
    void ProcessCommand(Command& cmd) override { processor_.ProcessCommand(cmd); }
    bool Busy() const override { return processor_.Busy(); }
    void PostToHall(std::uint32_t msg) override { session_.PostToHall(msg); }
    bool SilenceTimedOut() override { return session_.SilenceTimedOut(); }
    bool LinkDown() override { return session_.LinkDown(); }
    void BlinkStep() override { session_.BlinkStep(); }
    void DecisionStep() override { session_.DecisionStep(); }
    void PlayStep() override { session_.PlayStep(); }
    void ReadyStep() override { session_.ReadyStep(); }

private:
    Session& session_;
    RecordingProcessor& processor_;
};

// The whole link and the session on fakes, ticked by hand.
struct LinkFixture {
    GameState state;
    FakeGameSocket socket;
    ManualClock clock;
    RecordingPorts services;
    RecordingProcessor processor;
    Session session{state, state, link, loop, services.AsPorts()};
    ForwardingClient client{session, processor};
    CommandLink link{state.Link, state, socket};
    MainLoop loop{state.Link, state, link, socket, clock, client};
    int arms = 0;

    LinkFixture() {
        services.Watch(link);
        services.DrawFrom(state);
        loop.SetTimerArm([this] { ++arms; });
        state.Seats[0].SeatMask = 0x04;
    }

    void Ticks(int n) {
        for (int i = 0; i < n; ++i) loop.Tick();
    }
    // Commands written to the socket, by type.
    std::vector<std::uint8_t> SentTypes() const {
        std::vector<std::uint8_t> types;
        for (const auto& s : socket.sent) types.push_back(s.size() > kTypeOffset ? s[kTypeOffset] : 0);
        return types;
    }
    bool Called(const std::string& call) const {
        for (const auto& c : services.calls) {
            if (c == call) return true;
        }
        return false;
    }
};

}  // namespace qintar::testing
