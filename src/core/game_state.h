// The state of the table that several subsystems share: the per-seat arrays,
// and the link's, the hand's and the table view's parts. One instance lives
// for the whole process; everything runs on the window thread.
#pragma once

#include "core/cards.h"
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

// The link's part: the main loop's flags and ticks, the clocks it drives,
// the connection, the login and the reconnect series.
struct LinkState {
    bool SendPending = false;
    bool RecvActive = false;
    bool LoginPending = false;
    bool BlinkOn = false;
    bool DecisionClock = false;
    bool PlayClock = false;
    bool ReadyClock = false;
    bool LinkWatch = false;
    bool LinkOpen = true;
    std::array<int, kTaskTicks> TaskTicks{};  // by TaskTick
    std::int16_t ClockTicks = 0;
    std::int32_t SilentTicks = 0;
    std::int16_t BlinkCount = 0;
    std::array<std::uint8_t, 2> EchoTag{};
    std::int16_t ReconnectCountdown = 0;  // seconds the reconnect window shows before it retries
    std::int16_t RetryCount = 0;          // reconnect attempts made

    bool LoggedIn = false;
    bool ReconnectPending = false;
    bool Reconnected = false;

    // The keep-alive runs (between a login reply and the next deal).
    bool KeepAliveOn = false;
    // The send step keeps the queue while a lost link is being reconnected: the
    // commands waiting go out once the server has taken the reconnect.
    bool HoldSendQueue = false;

    // Peer video: the video relay is online and reports the login (the first
    // report of it was seen). The video subsystem sets them, the others read them.
    bool PeerServerOnline = false;
    bool PeerServerLoggedIn = false;
};

// The seconds of a play turn that start-up gives and the end of the hide-all
// mode gives back; a login reply sets the server's.
inline constexpr std::int16_t kDefaultTurnSeconds = 15;

// The hand's part: the game being played, its countdown and decisions, the
// tricks, the turn, the hints and the roles.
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

// The table view's part: the stay at the table as the table window shows it,
// the players present, the bar and its flags, the hide-all mode, the results
// of the games played, the advertisement, the own camera and the screen scale.
struct TableViewState {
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

    // The own camera runs.
    bool OwnCameraOn = false;

    // Screen scale: 1.0, or 0.78125 on screens smaller than 1024x768.
    double ScreenScaleX = 1.0;
    double ScreenScaleY = 1.0;
};

// The whole shared state: the per-seat records every layer reads, and the
// link's, the hand's and the table view's parts, each written by its owner.
struct GameState {
    std::array<SeatState, kViewSeats> Seats{};
    std::array<PlayerInfo, kViewSeats> Players{};

    LinkState Link;
    HandState Hand;
    TableViewState View;
};

// The layout scale a window geometry gives, set where start-up learns the screen.
inline void SetScreenScale(TableViewState& view, const WindowGeometry& geometry) {
    view.ScreenScaleX = geometry.ScreenScaleX;
    view.ScreenScaleY = geometry.ScreenScaleY;
}

}  // namespace qintar
