// The commands the game server sends, decoded once into typed messages whose
// every count, index, mask and text is already bounded. A handler never reads a
// raw command: it gets one of these.
//
// Conventions of every message:
// - Masks are given taken with 0x1F (a field named ...Mask). Where a handler's rule
//   reads the whole byte, a Raw... copy sits beside it, with the reason.
// - Texts are UTF-8, decoded from the command's GBK by the field's own stepping;
//   they are plain text, never markup.
// - A card list whose count does not fit (above 38, or past the body) is
//   std::nullopt, while the counts, kinds and masks of the same command stay
//   available: an out-of-range command skips its drawing but keeps its
//   bookkeeping. Within a list that fits, a card that is no valid card is left
//   out and counted as undecodable: the others are still drawn.
// - Flags that the server sends as "1 = yes, anything else = no" are bool.
#pragma once

#include "core/cards.h"
#include "core/game_state.h"
#include "protocol/command.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace qintar {

// Bytes [3], [6], [260] and [261], common to every received command.
struct MessageHeader {
    std::uint8_t Type = 0;         // [3]
    std::uint8_t SeatMask = 0;     // [6] & 0x1F
    std::uint8_t RawSeatMask = 0;  // [6] as sent
    // [260], [261]: every received command except CmdReconnectReply replaces the
    // client's EchoTag with these, also one of a type nobody takes.
    std::array<std::uint8_t, 2> EchoTag{};
};

// Cards of one command, every one checked (IsValidCard), at most kMaxCards.
struct CardList {
    std::uint8_t Count = 0;  // the valid cards, in the order sent
    std::array<CardCode, kMaxCards> Codes{};
    std::uint8_t Undecodable = 0;  // cards the count names that are no valid card

    std::span<const CardCode> View() const { return {Codes.data(), Count}; }
};

// The form of a decision phase's command: [8] of type 2, [12] of types 3 to 5.
// Any other value has no effect.
enum PhaseForm : std::uint8_t {
    FormOffer = 1,    // the phase's buttons offered to the local player
    FormResult = 2,   // the outcome (type 2: an announcement)
    FormWaiting = 3,  // the waiting banner (types 3 to 5)
};

// [10] of type 2, an announcement.
enum Announcement : std::uint8_t {
    AnnouncedEnthronement = 1,
    AnnouncedDeclaration = 2,
    AnnouncedCardHandedOver = 3,  // the emperor's card handed over
};

// [11] of type 3, a result.
enum GuardResult : std::uint8_t {
    SecretGuardChosen = 1,
    OpenGuardChosen = 2,
};

// Type 1. The local player's hand.
struct DealMessage {
    MessageHeader Header;         // SeatMask: the addressee, not read
    std::uint8_t DealtCount = 0;  // [8] as sent; only 33 deals
    // [16 + 4i], i < DealtCount; nullopt when DealtCount is above 38.
    std::optional<CardList> Cards;
};

// Type 2. The emperor phase: an offer to the local player or an announcement.
struct EmperorMessage {
    MessageHeader Header;               // [6] is not read
    std::uint8_t Form = 0;              // [8]: PhaseForm, offer or announcement
    std::uint8_t AnnouncementKind = 0;  // [10]: Announcement
    std::uint8_t AnnouncedMask = 0;     // [11]: new emperor / declaring seat / giving seat
    bool OfferLoneEmperor = false;      // [12] = 1: 独保 offered
    bool OfferThrone = false;           // [13] = 1: 登基 offered
    bool OfferAbdicate = false;         // [14] = 1: 让位 offered
    bool OfferPass = false;             // [15] = 1: 过 offered
    std::uint8_t ReceiverMask = 0;      // [168], kind 3: the seat that gets the emperor's card
    // [169..172], kind 3: the card the receiver gets; nullopt when it is no valid
    // card (the hand-over then moves no card but still moves the emperor).
    std::optional<CardCode> HandedCard;
};

// Type 3. The guard phase.
struct GuardMessage {
    MessageHeader Header;        // [6] is not read
    std::uint8_t Form = 0;       // [12]: PhaseForm
    std::uint8_t GuardKind = 0;  // [11], result: GuardResult, other: no effect
    std::uint8_t GuardMask = 0;  // [13], open guard: the guard's seat
};

// Types 4 and 5, the rebel and the kick phases, alike but for the byte that
// says yes and the number of seats marked.
template <std::size_t Marks> struct MarkingPhaseMessage {
    MessageHeader Header;
    std::uint8_t Form = 0;                     // [12]: PhaseForm
    bool Doubled = false;                      // result: yes (the rebels revolt, a kick), the stake doubles
    std::array<std::uint8_t, Marks> Marked{};  // [168...]: the seats to mark (rebels' flags, kickers' boots)
    // The handler marks every entry whose whole byte is not 0 (0x20 is an entry,
    // read as seat 0 after masking), so the bytes are kept as sent too.
    std::array<std::uint8_t, Marks> RawMarked{};
};

// Type 4. The rebel phase: [8] = 1 a revolt, four rebels [168..171].
struct RebelMessage : MarkingPhaseMessage<4> {
    std::uint8_t GuardMask = 0;  // [10], revolt: the guard's seat
};

// Type 5. The kick phase: [11] = 1 a kick, three kickers [168..170].
struct KickMessage : MarkingPhaseMessage<3> {};

// Type 6. A play or pass relayed, and whose turn comes next. Header.SeatMask is
// the seat that has just played or passed.
struct PlayMessage {
    MessageHeader Header;
    std::uint8_t NextMask = 0;  // [11] & 0x1F: the seat whose turn comes next
    // [11] as sent: whether the local player is next is decided by comparing the
    // whole byte with the own mask, while the clock's place uses NextMask.
    std::uint8_t RawNextMask = 0;
    std::uint8_t TrickState = 0;   // [15]
    std::uint8_t CardsPlayed = 0;  // [17] as sent; 0 is a pass
    std::uint8_t Kind = 0;         // [18], the PlayKind as the server sends it (above 8: speech picture)
    // [20 + 4k], k < CardsPlayed; nullopt when CardsPlayed is above 38. Whether the
    // seat holds that many cards is the table's to check.
    std::optional<CardList> Cards;
};

// One seat's result of a hand, the body of type 9.
struct SeatResult {
    std::uint8_t SeatMask = 0;   // [6] & 0x1F
    std::int32_t Stake = 0;      // [8..11], big-endian, signed; read from the fifth record only
    std::uint8_t CoinUnit = 0;   // [15]: 1 "金币", other "金条"
    std::uint8_t LeftCount = 0;  // [16] as sent: cards the seat still holds
    // [20 + 4k], k < LeftCount; nullopt when LeftCount is above 38.
    std::optional<CardList> LeftCards;
    double ScoreAmount = 0;    // [183..190], unsigned little-endian
    std::uint8_t WinLoss = 0;  // [191]: 1 won, 2 lost, other neither
    double FinalAmount = 0;    // [193..200], unsigned little-endian
    // [193], the same byte as FinalAmount's lowest: the level 1 to 40, or 0 when the
    // byte holds anything else (the level label then keeps its text).
    std::uint8_t LevelNumber = 0;
    std::uint8_t Place = 0;            // [215]: 1 to 4, other: no place
    std::uint8_t Outcome = 0;          // [216]: 1 胜利, 2 失败, 3 平局, 4 逃跑
    std::uint8_t LoneEmperorMask = 0;  // [217]: the emperor who played alone (独保), 0 none
    std::uint8_t GuardKind = 0;        // [218]: 2 open, 1 secret
    bool Revolt = false;               // [219] = 1
    bool Kick = false;                 // [220] = 1
    std::uint8_t EmperorMask = 0;      // [221]
    std::uint8_t GuardMask = 0;        // [222]
};

struct HandOverMessage {
    MessageHeader Header;
    SeatResult Result;
};

// Type 16 from the server. Header.SeatMask holds the seats still at the table
// (several bits).
struct GameAbortedMessage {
    MessageHeader Header;
    std::uint8_t MissingMask = 0;  // 0x1F - Header.SeatMask: the seats that are gone
    std::uint8_t Reason = 0;       // [15]: 1 a player left, 3 to 255 out of coins, 0 and 2 ignored
};

// Type 18 from the server.
struct LoginReplyMessage {
    MessageHeader Header;
    std::uint8_t MaxTimeouts = 0;  // [9]
    std::uint8_t TurnBase = 0;     // [11]
    std::int16_t TurnSeconds = 0;  // the whole part of [11] x 1.5: 0 to 382
    std::uint8_t Result = 0;       // [15]: 1 accepted, 2 the game failed to start, other refused
    std::string AdvertUrl;         // [16..115], ASCII, up to the first 0, at most 100 characters
};

// Type 19 from the server. Header.SeatMask is the sender, 0 for a system line.
struct ChatLineMessage {
    MessageHeader Header;
    std::uint8_t Kind = 0;          // [9]: 0 typed text, 1 phrase of list 1, 2 phrase of list 2
    std::uint8_t PhraseNumber = 0;  // [10]: the phrase's place in its list, from 1; checked against the list
    std::uint8_t WhisperMask = 0;   // [11] & 0x1F: the addressee
    // [11] as sent: a line is a whisper when the whole byte is not 0.
    std::uint8_t RawWhisperMask = 0;
    std::uint8_t VoiceLetter = 0;  // [13]: a character of the clip name (97 'a'); see IsFileNameSafe in core/text.h
    std::uint8_t VoiceNumber = 0;  // [15]: a number in the clip name, written in decimal
    std::string Text;              // [16..215], GBK; a lead byte at [215] takes [216]
};

// Type 20. Header.SeatMask is the receiving client's own seat, read only while the
// own mask is unknown.
struct PlayerJoinedMessage {
    MessageHeader Header;
    std::uint8_t JoinerMask = 0;  // [226]: the joining player's seat
    std::string Account;          // [168..183], ASCII, at most 16 characters
    bool Ready = false;           // [208] = 1: the player is already ready
    PlayerInfo Player;            // [16..233], DecodePlayerInfo; VoiceKind left at 0
};

// Type 21.
struct PlayerLeftMessage {
    MessageHeader Header;  // [6] is not read
    std::string Account;   // [16..31], ASCII, at most 16 characters
};

// Type 22.
struct TableClosedMessage {
    MessageHeader Header;
    std::string Text;  // [16..215], GBK; a lead byte at [215] takes [216]
};

// Type 23.
struct PlayerReadyMessage {
    MessageHeader Header;
    bool Ready = false;   // [15] = 1
    std::string Account;  // [16..31], ASCII, at most 16 characters
};

// Type 29. Its echo tag is decoded like any other but must not be kept.
struct ReconnectReplyMessage {
    MessageHeader Header;
    bool Accepted = false;  // [15] = 1
};

// Any other type: nothing but the header (the echo tag is still kept).
struct UnknownMessage {
    MessageHeader Header;
};

using ServerMessage =
    std::variant<UnknownMessage, DealMessage, EmperorMessage, GuardMessage, RebelMessage, KickMessage, PlayMessage,
                 HandOverMessage, GameAbortedMessage, LoginReplyMessage, ChatLineMessage, PlayerJoinedMessage,
                 PlayerLeftMessage, TableClosedMessage, PlayerReadyMessage, ReconnectReplyMessage>;

// Decodes a received command by its type byte [3], compared as a whole byte.
ServerMessage DecodeServerCommand(const Command& cmd);

// The header of any decoded message.
const MessageHeader& HeaderOf(const ServerMessage& message);

MessageHeader DecodeHeader(const Command& cmd);
DealMessage DecodeDeal(const Command& cmd);
EmperorMessage DecodeEmperor(const Command& cmd);
GuardMessage DecodeGuard(const Command& cmd);
RebelMessage DecodeRebel(const Command& cmd);
KickMessage DecodeKick(const Command& cmd);
PlayMessage DecodePlay(const Command& cmd);
HandOverMessage DecodeHandOver(const Command& cmd);
GameAbortedMessage DecodeGameAborted(const Command& cmd);
LoginReplyMessage DecodeLoginReply(const Command& cmd);
ChatLineMessage DecodeChatLine(const Command& cmd);
PlayerJoinedMessage DecodePlayerJoined(const Command& cmd);
PlayerLeftMessage DecodePlayerLeft(const Command& cmd);
TableClosedMessage DecodeTableClosed(const Command& cmd);
PlayerReadyMessage DecodePlayerReady(const Command& cmd);
ReconnectReplyMessage DecodeReconnectReply(const Command& cmd);

// The player record of a CmdPlayerJoined ([16..233]) into `info`: every field is
// rebuilt except VoiceKind, which keeps its value (Portrait is left at 0 for the
// seating to set).
void DecodePlayerInfo(PlayerInfo& info, const Command& cmd);

// The portrait index 0 to 19 of an avatar code: "m1".."m10" give 0 to 9, "w1".."w10"
// 10 to 19. A number above 10 gives the first portrait of its set; a code that is
// not a letter and one or two digits, or whose number is 0, gives the first portrait
// (0, or 10 when it begins with "w").
int AvatarIndex(std::string_view avatarCode);

}  // namespace qintar
