/*
 * Turns each 272-byte server command into a typed message. DecodeServerCommand switches on the
 * type byte and hands the command to one decoder, and each decoder copies fixed offsets into its
 * struct after DecodeHeader fills the shared header. Seat masks are cut to five bits with Mask,
 * with some raw bytes kept beside them. Cards pass through ReadCardList and ReadCard, so an
 * invalid card is counted instead of kept. Texts are assembled by three readers that differ in how
 * they split single- and two-byte characters. The decoders only read the command.
 */
#include "protocol/server_messages.h"

#include "core/gbk.h"
#include "protocol/card_wire.h"

#include <cstddef>

namespace qintar {
namespace {

// One byte a character, up to the first 0 or `width` bytes.
std::string ReadAscii(const Command& cmd, std::size_t at, std::size_t width) {
    std::string out;
    GbkUnits gbk;
    // Each byte is handed on singly, so a byte of 0x80 or more is never paired with its neighbour
    // here.
    for (std::size_t i = 0; i < width && cmd[at + i] != 0; ++i) gbk.Append(out, &cmd[at + i], 1);
    return out;
}

// Single- and two-byte characters mixed: a byte of 0x80 or more is a lead byte and takes
// the next byte, which is not tested for 0. The text runs from `at` while the position
// is before `end` and its byte is not 0. A lead byte in the last position takes the byte
// after the field when `trailPastEnd`, else stands alone.
std::string ReadMixedGbk(const Command& cmd, std::size_t at, std::size_t end, bool trailPastEnd) {
    std::string out;
    GbkUnits gbk;
    std::size_t p = at;
    while (p < end && cmd[p] != 0) {
        // With end 216 and a lead byte at 215, trailPastEnd lets it pair with byte 216, since 216
        // is still inside the command. Without trailPastEnd, a lead byte at the field's last
        // position is appended alone.
        const bool pair = IsGbkLeadByte(cmd[p]) && (p + 1 < end || (trailPastEnd && p + 1 < kCommandSize));
        gbk.Append(out, &cmd[p], pair ? 2 : 1);
        p += pair ? 2 : 1;
    }
    return out;
}

// Two-byte units only: each step of two bytes is one unit, whatever its bytes; a step
// whose first byte is 0 ends the text.
std::string ReadGbkPairs(const Command& cmd, std::size_t at, std::size_t width) {
    std::string out;
    GbkUnits gbk;
    // The step is always two bytes, so a width of 8 yields at most four units, and only the first
    // byte of a step is tested for 0.
    for (std::size_t p = at; p < at + width && cmd[p] != 0; p += 2) gbk.Append(out, &cmd[p], 2);
    return out;
}

// An unsigned little-endian number of eight bytes as a double, built from the most
// significant byte down as amount x 256 + byte (values above 2^53 lose their lowest bits).
double ReadAmountLE(const Command& cmd, std::size_t at) {
    double v = 0;
    // Starting from the top byte makes each earlier byte worth 256 times more: bytes 0x10, 0x01
    // then six zeros give 1 x 256 + 16 = 272.
    for (int i = 7; i >= 0; --i) v = v * 256 + cmd[at + i];
    return v;
}

// A signed little-endian count, assembled unsigned and then taken modulo 2^32.
std::int32_t ReadCountLE(const Command& cmd, std::size_t at) { return static_cast<std::int32_t>(ReadU32(cmd, at)); }

std::uint8_t Mask(std::uint8_t b) { return b & kSeatMaskBits; }

// `count` cards from `at` on: the valid ones in order, the others counted as
// undecodable; nothing when the count does not fit the slots or the body.
std::optional<CardList> ReadCardList(const Command& cmd, std::size_t at, std::uint8_t count) {
    // The limit is the echo tag's offset, so the last card word ends at byte 259 at most; a count
    // of 0 yields an empty list.
    if (count > kMaxCards || at + 4 * static_cast<std::size_t>(count) > kEchoTagOffset) return std::nullopt;
    CardList list;
    for (std::size_t i = 0; i < count; ++i) {
        // A failing card does not stop the loop, so the valid cards keep their order and Count
        // plus Undecodable always equals the count asked.
        if (const auto code = ReadCard(cmd, at + 4 * i)) {
            list.Codes[list.Count++] = *code;
        } else {
            ++list.Undecodable;
        }
    }
    return list;
}

}  // namespace

MessageHeader DecodeHeader(const Command& cmd) {
    MessageHeader h;
    h.Type = cmd[kTypeOffset];
    h.RawSeatMask = cmd[kSeatMaskOffset];
    h.SeatMask = Mask(h.RawSeatMask);
    // The echo tag is kept as its two raw bytes, without forming a number from them.
    h.EchoTag = {cmd[kEchoTagOffset], cmd[kEchoTagOffset + 1]};
    return h;
}

DealMessage DecodeDeal(const Command& cmd) {
    DealMessage m;
    m.Header = DecodeHeader(cmd);
    m.DealtCount = cmd[kDealCountOffset];
    m.Cards = ReadCardList(cmd, kDealCardsOffset, m.DealtCount);
    return m;
}

EmperorMessage DecodeEmperor(const Command& cmd) {
    EmperorMessage m;
    m.Header = DecodeHeader(cmd);
    m.Form = cmd[8];
    m.AnnouncementKind = cmd[10];
    m.AnnouncedMask = Mask(cmd[11]);
    m.OfferLoneEmperor = cmd[12] == 1;
    m.OfferThrone = cmd[13] == 1;
    m.OfferAbdicate = cmd[14] == 1;
    m.OfferPass = cmd[15] == 1;
    m.ReceiverMask = Mask(cmd[168]);
    // HandedCard is empty when the word at [169] is not a valid card.
    m.HandedCard = ReadCard(cmd, 169);
    return m;
}

GuardMessage DecodeGuard(const Command& cmd) {
    GuardMessage m;
    m.Header = DecodeHeader(cmd);
    m.Form = cmd[12];
    m.GuardKind = cmd[11];
    m.GuardMask = Mask(cmd[13]);
    return m;
}

// The rebel or kick phase: the form, the yes at [yesAt] and the seats marked from [168].
template <typename M> M DecodeMarkingPhase(const Command& cmd, std::size_t yesAt) {
    M m;
    m.Header = DecodeHeader(cmd);
    m.Form = cmd[12];
    // The yes byte sits at [8] for the rebel phase and at [11] for the kick phase, as the two
    // callers pass it; only the value 1 counts as yes.
    m.Doubled = cmd[yesAt] == 1;
    for (std::size_t i = 0; i < m.Marked.size(); ++i) {
        // RawMarked keeps the bytes as sent while Marked holds them cut to five bits.
        m.RawMarked[i] = cmd[168 + i];
        m.Marked[i] = Mask(cmd[168 + i]);
    }
    return m;
}

RebelMessage DecodeRebel(const Command& cmd) {
    RebelMessage m = DecodeMarkingPhase<RebelMessage>(cmd, 8);
    m.GuardMask = Mask(cmd[10]);
    return m;
}

KickMessage DecodeKick(const Command& cmd) { return DecodeMarkingPhase<KickMessage>(cmd, 11); }

PlayMessage DecodePlay(const Command& cmd) {
    PlayMessage m;
    m.Header = DecodeHeader(cmd);
    m.RawNextMask = cmd[11];
    m.NextMask = Mask(m.RawNextMask);
    m.TrickState = cmd[15];
    m.CardsPlayed = cmd[kPlayCountOffset];
    m.Kind = cmd[kPlayKindOffset];
    m.Cards = ReadCardList(cmd, kPlayCardsOffset, m.CardsPlayed);
    return m;
}

HandOverMessage DecodeHandOver(const Command& cmd) {
    HandOverMessage m;
    m.Header = DecodeHeader(cmd);
    SeatResult& r = m.Result;
    r.SeatMask = m.Header.SeatMask;
    // Unlike the other numbers, the stake is read most significant byte first: bytes 00 00 01 2C
    // give 300, and the cast makes a top bit set negative.
    const std::uint32_t stake = (static_cast<std::uint32_t>(cmd[8]) << 24) |
                                (static_cast<std::uint32_t>(cmd[9]) << 16) |
                                (static_cast<std::uint32_t>(cmd[10]) << 8) | cmd[11];
    r.Stake = static_cast<std::int32_t>(stake);
    r.CoinUnit = cmd[15];
    r.LeftCount = cmd[16];
    r.LeftCards = ReadCardList(cmd, 20, r.LeftCount);
    r.ScoreAmount = ReadAmountLE(cmd, 183);
    r.WinLoss = cmd[191];
    r.FinalAmount = ReadAmountLE(cmd, 193);
    // This reads the lowest byte of the final amount read just above, kept as the level only when
    // it lies in 1 to 40, else 0.
    r.LevelNumber = (cmd[193] >= 1 && cmd[193] <= 40) ? cmd[193] : 0;
    r.Place = cmd[215];
    r.Outcome = cmd[216];
    r.LoneEmperorMask = Mask(cmd[217]);
    r.GuardKind = cmd[218];
    r.Revolt = cmd[219] == 1;
    r.Kick = cmd[220] == 1;
    r.EmperorMask = Mask(cmd[221]);
    r.GuardMask = Mask(cmd[222]);
    return m;
}

GameAbortedMessage DecodeGameAborted(const Command& cmd) {
    GameAbortedMessage m;
    m.Header = DecodeHeader(cmd);
    // SeatMask is at most 0x1F, so the subtraction is the five-bit complement: a header mask of
    // 0x1B gives 0x04.
    m.MissingMask = static_cast<std::uint8_t>(kSeatMaskBits - m.Header.SeatMask);
    m.Reason = cmd[15];
    return m;
}

LoginReplyMessage DecodeLoginReply(const Command& cmd) {
    LoginReplyMessage m;
    m.Header = DecodeHeader(cmd);
    m.MaxTimeouts = cmd[9];
    m.TurnBase = cmd[11];
    // Integer arithmetic rounds down: a base of 20 gives 30 seconds, a base of 15 gives 22.
    m.TurnSeconds = static_cast<std::int16_t>(m.TurnBase * 3 / 2);
    m.Result = cmd[15];
    m.AdvertUrl = ReadAscii(cmd, 16, 100);
    return m;
}

ChatLineMessage DecodeChatLine(const Command& cmd) {
    ChatLineMessage m;
    m.Header = DecodeHeader(cmd);
    m.Kind = cmd[9];
    m.PhraseNumber = cmd[10];
    m.RawWhisperMask = cmd[11];
    m.WhisperMask = Mask(m.RawWhisperMask);
    m.VoiceLetter = cmd[13];
    m.VoiceNumber = cmd[15];
    m.Text = ReadMixedGbk(cmd, kChatTextOffset, kChatTextEnd, true);
    return m;
}

void DecodePlayerInfo(PlayerInfo& info, const Command& cmd) {
    // VoiceKind survives the reset to a default PlayerInfo, while every other field is rebuilt
    // from the command.
    const std::uint8_t voiceKind = info.VoiceKind;
    info = PlayerInfo{};
    info.VoiceKind = voiceKind;
    info.Nickname = ReadMixedGbk(cmd, 16, 48, false);
    info.AvatarCode = ReadAscii(cmd, 48, 16);
    // An empty avatar code falls back to "m1", which AvatarIndex turns into 0.
    if (info.AvatarCode.empty()) info.AvatarCode = "m1";
    info.Sex = cmd[64];
    info.Region = ReadGbkPairs(cmd, 72, 8);
    info.Points = ReadAmountLE(cmd, 80);
    info.Credit = ReadAmountLE(cmd, 88);
    info.Coins = ReadAmountLE(cmd, 96);
    info.LevelTitle = ReadGbkPairs(cmd, 112, 16);
    // The four counts are signed, so bytes FF FF FF FF read as -1.
    info.Logins = ReadCountLE(cmd, 152);
    info.Drops = ReadCountLE(cmd, 156);
    info.Wins = ReadCountLE(cmd, 160);
    info.Losses = ReadCountLE(cmd, 164);
    info.Account = ReadAscii(cmd, 168, 16);
    info.NameTag = ReadGbkPairs(cmd, 184, 24);
    info.VoiceSet = ReadAscii(cmd, 210, 8);
    info.VoiceCode = ReadAscii(cmd, 218, 8);
}

PlayerJoinedMessage DecodePlayerJoined(const Command& cmd) {
    PlayerJoinedMessage m;
    m.Header = DecodeHeader(cmd);
    m.JoinerMask = Mask(cmd[226]);
    m.Ready = cmd[208] == 1;
    DecodePlayerInfo(m.Player, cmd);
    // The account is copied out of the decoded player so the message carries it at the top level,
    // like the left and ready messages.
    m.Account = m.Player.Account;
    return m;
}

PlayerLeftMessage DecodePlayerLeft(const Command& cmd) {
    PlayerLeftMessage m;
    m.Header = DecodeHeader(cmd);
    m.Account = ReadAscii(cmd, 16, 16);
    return m;
}

TableClosedMessage DecodeTableClosed(const Command& cmd) {
    TableClosedMessage m;
    m.Header = DecodeHeader(cmd);
    m.Text = ReadMixedGbk(cmd, kChatTextOffset, kChatTextEnd, true);
    return m;
}

PlayerReadyMessage DecodePlayerReady(const Command& cmd) {
    PlayerReadyMessage m;
    m.Header = DecodeHeader(cmd);
    m.Ready = cmd[15] == 1;
    m.Account = ReadAscii(cmd, 16, 16);
    return m;
}

ReconnectReplyMessage DecodeReconnectReply(const Command& cmd) {
    ReconnectReplyMessage m;
    m.Header = DecodeHeader(cmd);
    m.Accepted = cmd[15] == 1;
    return m;
}

// Types shared by both directions decode here as the server's meaning: 16 as an abort, 18 as a
// login reply. Any other type gives UnknownMessage with only the header filled.
ServerMessage DecodeServerCommand(const Command& cmd) {
    switch (cmd[kTypeOffset]) {
    case CmdDeal: return DecodeDeal(cmd);
    case CmdEmperor: return DecodeEmperor(cmd);
    case CmdGuard: return DecodeGuard(cmd);
    case CmdRebel: return DecodeRebel(cmd);
    case CmdKick: return DecodeKick(cmd);
    case CmdPlay: return DecodePlay(cmd);
    case CmdHandOver: return DecodeHandOver(cmd);
    case CmdGameAborted: return DecodeGameAborted(cmd);
    case CmdLoginReply: return DecodeLoginReply(cmd);
    case CmdChatLine: return DecodeChatLine(cmd);
    case CmdPlayerJoined: return DecodePlayerJoined(cmd);
    case CmdPlayerLeft: return DecodePlayerLeft(cmd);
    case CmdTableClosed: return DecodeTableClosed(cmd);
    case CmdPlayerReady: return DecodePlayerReady(cmd);
    case CmdReconnectReply: return DecodeReconnectReply(cmd);
    default: return UnknownMessage{DecodeHeader(cmd)};
    }
}

const MessageHeader& HeaderOf(const ServerMessage& message) {
    // Every alternative of ServerMessage has to carry a Header member for this visit to compile.
    return std::visit([](const auto& m) -> const MessageHeader& { return m.Header; }, message);
}

int AvatarIndex(std::string_view code) {
    // Only a leading 'w' selects the second set of ten. Any other first letter, including an empty
    // code, selects the first.
    const int set = (!code.empty() && code[0] == 'w') ? 10 : 0;
    auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : -1; };
    int number = -1;
    if (code.size() == 2 && digit(code[1]) >= 0) number = digit(code[1]);
    if (code.size() == 3 && digit(code[1]) >= 0 && digit(code[2]) >= 0) number = 10 * digit(code[1]) + digit(code[2]);
    // A number outside 1 to 10, or a code of another length, falls back to the first picture of
    // the set: "w3" gives 12, "w10" gives 19, and "m0" or "mx" give 0.
    if (number < 1 || number > 10) return set;
    return set + number - 1;
}

}  // namespace qintar
