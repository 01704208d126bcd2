// The state of the table that several subsystems share, in parts, each written
// by one layer: the session's (the per-seat arrays, the login, the clocks, the
// hand, the stay at the table), the link's, the view's and the video's. One
// instance lives for the whole process; everything runs on the window thread.
#pragma once

#include "core/cards.h"
#include "core/seat_state.h"
#include "core/window_geometry.h"

#include <array>
#include <cstdint>
#include <string>

namespace qintar {

// One seated player, decoded from the player-joined command.
struct PlayerInfo {
    std::string Nickname;
    std::string AvatarCode;
    // The portrait's index (0 to 19) of AvatarCode, set when the player is seated.
    int Portrait = 0;
    std::uint8_t Sex = 0;
    std::string Region;
    double Points = 0, Credit = 0, Coins = 0;
    std::string LevelTitle;
    std::int32_t Logins = 0, Drops = 0, Wins = 0, Losses = 0;
    std::string Account;
    std::string NameTag;
    std::string VoiceSet;
    std::string VoiceCode;
    std::uint8_t VoiceKind = 0;
};

// Picture indexes of a seat's face-up cards: entries 0..37, the count in entry 38.
using ShownList = std::array<std::int16_t, kMaxCards + 1>;

// The main loop's tick counters, one a task: each counts the ticks since its task last ran.
enum TaskTick {
    TickSend = 0,       // the send step
    TickReceive = 1,    // the receive step
    TickLogin = 2,      // the login write
    TickBlink = 3,      // the chat button's blinking
    TickLinkWatch = 5,  // the watch over the connection
};
inline constexpr int kTaskTicks = 6;

// The nine buttons of the bar `AnNiu` under the table.
enum BarButton {
    BarSend = 0,      // 发送
    BarChat = 1,      // 聊天
    BarReady = 2,     // 开始 / 继续
    BarSettings = 3,  // 设置
    BarHide = 4,      // 隐藏
    BarScore = 5,     // 战绩
    BarHistory = 6,   // 历史
    BarRules = 7,     // 规则
    BarExit = 8,      // 退出
};
inline constexpr int kBarButtons = 9;

// The table keeps the winners of its games 1 to 200 (`GameWinners`), for the
// colours of the names on their sheets.
inline constexpr int kKeptGameWinners = 200;
inline constexpr bool WinnersKept(int game) { return game >= 1 && game <= kKeptGameWinners; }

// The ten decision buttons `img_oper1`, by phase.
enum DecisionButton {
    DecisionThrone = 0,       // 登基
    DecisionAbdicate = 1,     // 让位
    DecisionLoneEmperor = 2,  // 独保
    DecisionEmperorPass = 3,  // 过
    DecisionSecretGuard = 4,  // 暗保
    DecisionOpenGuard = 5,    // 明保
    DecisionRevolt = 6,       // 反
    DecisionRebelPass = 7,    // 过
    DecisionKick = 8,         // 踢
    DecisionKickPass = 9,     // 过
};
inline constexpr int kDecisionButtons = 10;

// The offer the decision countdown answers when it runs out (`PendingChoice`),
// with the answer it gives.
enum PendingDecision : std::int16_t {
    NoDecisionPending = 0,
    EmperorOfferWithPass = 1,  // 过
    EmperorOffer = 2,          // 登基
    GuardOffer = 3,            // 暗保
    RebelOffer = 4,            // 过
    KickOffer = 5,             // 过
};

// The link's part: the main loop's steps and their tick counts, the
// connection and the login write. Written by the link (the command link, the
// main loop, start-up, the SOCKS5 client and the lobby link); the session
// changes it only through the main loop's and the command link's calls. Read
// by the session and the wiring.
struct LinkState {
    bool SendPending = false;
    bool RecvActive = false;
    bool LoginPending = false;
    bool LinkWatch = false;
    bool LinkOpen = true;
    std::array<int, kTaskTicks> TaskTicks{};  // by TaskTick
    std::int16_t ClockTicks = 0;              // ticks since the decision clock's last step
    std::int32_t SilentTicks = 0;
    // A login or reconnect command has been written; its reply is awaited.
    bool ReconnectPending = false;
    // The send step keeps the queue while a lost link is being reconnected: the
    // commands waiting go out once the server has taken the reconnect.
    bool HoldSendQueue = false;
};

// The clocks the main loop drives for the session: the chat button's blink and
// the decision, play and ready countdowns, each on while its flag is. Part of
// the session's part: the session switches them, the main loop reads them.
struct ClockState {
    bool BlinkOn = false;
    std::int16_t BlinkCount = 0;
    bool DecisionClock = false;
    bool PlayClock = false;
    bool ReadyClock = false;
};

// The login as the session handles its replies, the echo tag of the last
// command handled and the reconnect series. Part of the session's part; the
// link reads it (the command link, the main loop, the lobby link).
struct LoginState {
    bool LoggedIn = false;
    bool Reconnected = false;
    std::array<std::uint8_t, 2> EchoTag{};
    std::int16_t ReconnectCountdown = 0;  // seconds the reconnect window shows before it retries
    std::int16_t RetryCount = 0;          // reconnect attempts made
    // The keep-alive runs (between a login reply and the next deal).
    bool KeepAliveOn = false;
};

// The seconds of a play turn that start-up gives and the end of the hide-all
// mode gives back; a login reply sets the server's.
inline constexpr std::int16_t kDefaultTurnSeconds = 15;

// The hand: the game being played, its countdown and decisions, the tricks,
// the turn, the hints and the roles. Part of the session's part; the play's
// functions move it on for the session. Read by the windows, and by the link
// (whether a game is on).
struct HandState {
    bool GameInProgress = false;
    std::int16_t TurnSeconds = kDefaultTurnSeconds;
    std::int16_t MaxTimeouts = 0;
    std::int16_t TimeoutCount = 0;

    // Countdowns and decisions.
    std::int16_t Countdown = 0;
    std::int16_t PendingChoice = NoDecisionPending;  // a PendingDecision
    std::int16_t DeclaredSeat = 0;

    // Trick state.
    int LastPlay = 0;
    std::int16_t LastPlayCount = 0;
    std::array<std::int32_t, kMaxCards> LastPlayKeys{};
    std::array<ShownList, kViewSeats> ShownCards{};
    std::array<ShownList, kViewSeats> PrevShownCards{};
    std::array<std::int16_t, kViewSeats> PlayedCount{};  // views 1..4 used
    std::array<std::int16_t, kViewSeats> CardsLeft{};    // views 1..4 used
    std::int16_t OutCount = 0;
    std::int16_t LastPlayerView = 0;
    std::int16_t PlayCount = 0;
    std::int16_t DealShown = 0;
    // Which slots of the own hand (Seats[0]) stand raised; the cards' pictures follow it.
    std::array<bool, kMaxCards> OwnRaised{};

    // Turn state.
    bool MyTurn = false;
    bool PlayTurn = false;
    bool AwaitingPlay = false;
    bool MustLead = false;
    bool BigJokerPlayed = false;
    bool AutoPass = false;

    // Hint cursor.
    std::int16_t HintCursor = 0;
    bool HintRestart = true;
    std::int16_t HintFound = 0;

    // Roles of the hand.
    std::int16_t EmperorSeat = -1;
    std::int16_t GuardSeat = -1;
    bool NoSecretGuard = true;  // false while the guard stays secret
    std::int16_t Multiplier = 1;

    // Counts the deals (and fresh logins): code after a wait goes on only while the same hand is on.
    std::uint32_t HandSerial = 0;
};

// The stay at the table: the players present, the bar and its flags, the
// hide-all mode, the results of the games played and the advertisement. Part
// of the session's part; read by the windows.
struct TableState {
    bool TableStarted = false;
    bool IsSpectator = false;
    std::int16_t PlayersPresent = 0;
    std::int16_t JoinCount = 0;
    std::string AdvertUrl;
    // A navigation of the advertisement browser has failed.
    bool AdvertFailed = false;
    std::int16_t CardBaseTop = 565;

    bool HideAllUsed = false;
    bool BossKeyMode = false;
    bool NoPopups = false;

    // Readiness and results.
    std::array<bool, kBarButtons> AnNiuDone{};  // by BarButton: clicks ignored
    // GameWinners[v][g]: view seat v won game g (WinnersKept(g)).
    std::array<std::array<bool, kKeptGameWinners + 1>, kViewSeats> GameWinners{};
    bool StartPending = true;
    bool BackToHall = false;
    std::int16_t GameCount = 0;
    std::array<double, kViewSeats> SeatTotals{};
};

// The view's part: the layout scale of the table window. Written by the table
// window's start-up (StartTableWindow) alone, once it knows the screen; read by
// the session, the play's layout arithmetic and the windows.
struct ViewState {
    // Screen scale: 1.0, or 0.78125 on screens smaller than 1024x768.
    double ScreenScaleX = 1.0;
    double ScreenScaleY = 1.0;
};

// The video's part: the relay login and the own camera. Written by the video
// layer (PeerVideo) alone; read by the session (the own camera at seating) and
// by the video layer itself.
struct VideoState {
    // The video relay is online and reports the login (the first report of it was seen).
    bool PeerServerOnline = false;
    bool PeerServerLoggedIn = false;
    // The own camera runs.
    bool OwnCameraOn = false;
};

// The session's part: the seats and players, the login, the clocks, the hand
// and the stay at the table. Written by the session (and by the play's
// functions the session hands it to) alone; start-up and the lobby link reach
// it through the session's calls. Read by every layer.
struct SessionState {
    std::array<SeatState, kViewSeats> Seats{};
    std::array<PlayerInfo, kViewSeats> Players{};

    LoginState Login;
    ClockState Clocks;
    HandState Hand;
    TableState Table;
};

// The whole shared state, one part a writer. The session's part is the base, so
// every reader names its records as `Seats`, `Players`, `Hand` ...; the link's,
// the view's and the video's parts are members. Each layer holds its own part
// to write and the whole to read (const), so the compiler keeps the others out.
struct GameState : SessionState {
    LinkState Link;
    ViewState View;
    VideoState Video;
};

// The layout scale a window geometry gives, set where start-up learns the screen.
inline void SetScreenScale(ViewState& view, const WindowGeometry& geometry) {
    view.ScreenScaleX = geometry.ScreenScaleX;
    view.ScreenScaleY = geometry.ScreenScaleY;
}

}  // namespace qintar
