// libFuzzer target: any bytes as a stream of 272-byte server commands (a short last
// command is padded with zeros), each decoded as the command loop does it, and every
// decoded field checked against the bounds the handlers rely on.
#include "core/text.h"
#include "protocol/card_wire.h"
#include "protocol/server_messages.h"
#include "session/process_command.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace {

using namespace qintar;

// Traps so that libFuzzer records any broken bound as a crash, with the input that caused it.
void Check(bool ok) {
    if (!ok) __builtin_trap();
}

// Reads the lead byte for the sequence length and its payload bits, then appends six bits per
// continuation byte; overlong forms, values above 0x10FFFF and surrogates are rejected, e.g. C0 80
// decodes to 0 with length 2, below the minimum 0x80, so it fails.
bool IsValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t n;
        std::uint32_t cp;
        if (b < 0x80) {
            n = 1;
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            n = 2;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            n = 3;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            n = 4;
            cp = b & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text.
        if (i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Indexed by sequence length; entries 0 and 1 only fill the places before the first
        // multi-byte minimum.
        static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n;
    }
    return true;
}

// A wire text: valid UTF-8, no NUL, at most three bytes out per byte in.
void CheckText(const std::string& s, std::size_t wireBytes) {
    Check(IsValidUtf8(s));
    Check(s.find('\0') == std::string::npos);
    // E.g. a 32-byte nickname field may decode to at most 96 bytes.
    Check(s.size() <= 3 * wireBytes);
}

// A masked value never exceeds kSeatMaskBits as a number.
void CheckMask(std::uint8_t mask) { Check(mask <= kSeatMaskBits); }

void CheckCards(const std::optional<CardList>& cards, std::uint8_t sentCount) {
    if (!cards) return;
    // Every card the count names is either kept or counted as undecodable.
    Check(cards->Count + cards->Undecodable == sentCount);
    // Besides the count balance, no list holds more than kMaxCards, and each kept card is valid
    // with an id of at most 127.
    Check(cards->Count <= kMaxCards);
    for (CardCode c : cards->View()) Check(IsValidCard(c) && c.CardId() <= 127);
}

void CheckHeader(const MessageHeader& h, const Command& cmd) {
    // The header fields are exact copies of the command's bytes; only SeatMask has the bits
    // outside kSeatMaskBits cleared.
    Check(h.Type == cmd[kTypeOffset]);
    Check(h.RawSeatMask == cmd[kSeatMaskOffset]);
    Check(h.SeatMask == (cmd[kSeatMaskOffset] & kSeatMaskBits));
    Check(h.EchoTag[0] == cmd[kEchoTagOffset] && h.EchoTag[1] == cmd[kEchoTagOffset + 1]);
}

void CheckPlayer(const PlayerInfo& p) {
    CheckText(p.Nickname, 32);
    CheckText(p.AvatarCode, 16);
    // The avatar code is never empty, and its index falls within 0..19 as AvatarIndex gives it for
    // any text.
    Check(!p.AvatarCode.empty());
    const int avatar = AvatarIndex(p.AvatarCode);
    Check(avatar >= 0 && avatar < 20);
    CheckText(p.Region, 8);
    CheckText(p.LevelTitle, 16);
    CheckText(p.Account, 16);
    CheckText(p.NameTag, 24);
    CheckText(p.VoiceSet, 8);
    CheckText(p.VoiceCode, 8);
    // Points, credit and coins lie between 0 and 2^64, the range of an unsigned 64-bit number.
    for (double v : {p.Points, p.Credit, p.Coins}) Check(v >= 0 && v <= 18446744073709551616.0);
    Check(p.VoiceKind == 0);
}

void CheckMessage(const ServerMessage& message, const Command& cmd) {
    CheckHeader(HeaderOf(message), cmd);
    // Each alternative gets its branch at compile time; a message type without a branch here is
    // checked through its header only.
    std::visit(
        [&](const auto& m) {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, DealMessage>) {
                CheckCards(m.Cards, m.DealtCount);
            } else if constexpr (std::is_same_v<M, EmperorMessage>) {
                CheckMask(m.AnnouncedMask);
                CheckMask(m.ReceiverMask);
                if (m.HandedCard) Check(IsValidCard(*m.HandedCard));
            } else if constexpr (std::is_same_v<M, GuardMessage>) {
                CheckMask(m.GuardMask);
            } else if constexpr (std::is_same_v<M, RebelMessage> || std::is_same_v<M, KickMessage>) {
                if constexpr (std::is_same_v<M, RebelMessage>) CheckMask(m.GuardMask);
                for (std::size_t i = 0; i < m.Marked.size(); ++i) {
                    CheckMask(m.Marked[i]);
                    Check(m.Marked[i] == (m.RawMarked[i] & kSeatMaskBits));
                }
            } else if constexpr (std::is_same_v<M, PlayMessage>) {
                CheckMask(m.NextMask);
                Check(m.NextMask == (m.RawNextMask & kSeatMaskBits));
                CheckCards(m.Cards, m.CardsPlayed);
            } else if constexpr (std::is_same_v<M, HandOverMessage>) {
                const SeatResult& r = m.Result;
                for (std::uint8_t mask : {r.SeatMask, r.LoneEmperorMask, r.EmperorMask, r.GuardMask}) CheckMask(mask);
                CheckCards(r.LeftCards, r.LeftCount);
                Check(r.LevelNumber <= 40);
                Check(r.ScoreAmount >= 0 && r.FinalAmount >= 0);
            } else if constexpr (std::is_same_v<M, GameAbortedMessage>) {
                // The missing seats and the header's seats split kSeatMaskBits exactly: no bit in
                // both, every bit in one.
                Check((m.MissingMask | m.Header.SeatMask) == kSeatMaskBits && (m.MissingMask & m.Header.SeatMask) == 0);
            } else if constexpr (std::is_same_v<M, LoginReplyMessage>) {
                Check(m.TurnSeconds >= 0 && m.TurnSeconds <= 382);
                CheckText(m.AdvertUrl, 100);
            } else if constexpr (std::is_same_v<M, ChatLineMessage>) {
                CheckMask(m.WhisperMask);
                CheckText(m.Text, 201);
            } else if constexpr (std::is_same_v<M, PlayerJoinedMessage>) {
                CheckMask(m.JoinerMask);
                CheckPlayer(m.Player);
                Check(m.Account == m.Player.Account);
            } else if constexpr (std::is_same_v<M, PlayerLeftMessage> || std::is_same_v<M, PlayerReadyMessage>) {
                CheckText(m.Account, 16);
            } else if constexpr (std::is_same_v<M, TableClosedMessage>) {
                CheckText(m.Text, 201);
            }
        },
        message);
}

// Dispatch: the session's dispatcher keeps the echo tag and routes each message by
// its type; the handlers here check what every handler may rely on, the view seat
// of every mask within the table.
class CheckingHandlers final : public MessageHandlers {
public:
    // Lives as long as the static handlers below, so it carries over from one command and one
    // input to the next.
    GameState state;
    // Any mask, raw ones with stray high bits included, must map to a view seat in
    // 0..kViewSeats-1.
    void Seat(std::uint8_t mask) {
        const int view = ViewSeatOfMask(state, mask);
        Check(view >= 0 && view < kViewSeats);
    }
    // Where a message keeps its raw mask, that is passed, so bits outside kSeatMaskBits reach
    // ViewSeatOfMask too.
    void Handle(const DealMessage& m) override { Seat(m.Header.RawSeatMask); }
    void Handle(const EmperorMessage& m) override {
        Seat(m.AnnouncedMask);
        Seat(m.ReceiverMask);
    }
    void Handle(const GuardMessage& m) override { Seat(m.GuardMask); }
    void Handle(const RebelMessage& m) override {
        for (std::uint8_t raw : m.RawMarked) Seat(raw);
    }
    void Handle(const KickMessage& m) override {
        for (std::uint8_t raw : m.RawMarked) Seat(raw);
    }
    void Handle(const PlayMessage& m) override { Seat(m.RawNextMask); }
    void Handle(const HandOverMessage& m) override { Seat(m.Result.SeatMask); }
    void Handle(const GameAbortedMessage& m) override { Seat(m.MissingMask); }
    void Handle(const LoginReplyMessage&) override {}
    void Handle(const ChatLineMessage& m) override { Seat(m.RawWhisperMask); }
    void Handle(const PlayerJoinedMessage& m) override {
        // The own seat, as the seating takes it, moves every later view seat.
        if (state.Seats[0].SeatMask == 0) state.Seats[0].SeatMask = m.Header.SeatMask;
        Seat(m.JoinerMask);
    }
    void Handle(const PlayerLeftMessage&) override {}
    void Handle(const TableClosedMessage&) override {}
    void Handle(const PlayerReadyMessage&) override {}
    void Handle(const ReconnectReplyMessage&) override {}
};

void Dispatch(const Command& cmd) {
    // Static, so the dispatcher and the game state build on every earlier command, as in a real
    // session.
    static CheckingHandlers handlers;
    static CommandDispatcher dispatcher(handlers.state, handlers);
    // The echo tag before the command, to tell whether the command changed it.
    const auto before = handlers.state.Login.EchoTag;
    dispatcher.ProcessCommand(cmd);
    // A reconnect reply leaves the stored echo tag untouched; every other command stores its own
    // two tag bytes.
    if (cmd[kTypeOffset] == CmdReconnectReply) {
        Check(handlers.state.Login.EchoTag == before);
    } else {
        Check(handlers.state.Login.EchoTag[0] == cmd[kEchoTagOffset] &&
              handlers.state.Login.EchoTag[1] == cmd[kEchoTagOffset + 1]);
    }
    // No command may leave the dispatcher busy once ProcessCommand has returned.
    Check(!dispatcher.Busy());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Walks the input in command-sized steps; the last step copies only the size - at bytes that
    // remain.
    for (std::size_t at = 0; at < size; at += kCommandSize) {
        // Zero-initialised, so a short last command is padded with zeros.
        Command cmd{};
        std::memcpy(cmd.data(), data + at, std::min(kCommandSize, size - at));
        // The same bytes are first decoded and checked field by field, then run through the
        // session's dispatcher.
        const ServerMessage message = DecodeServerCommand(cmd);
        CheckMessage(message, cmd);
        Dispatch(cmd);
    }
    // The free helpers on any text.
    const std::string_view text(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 16));
    const int avatar = AvatarIndex(text);
    Check(avatar >= 0 && avatar < 20);
    // A text judged safe as a file name must also pass the check byte by byte.
    if (IsFileNameSafe(text))
        Check(std::all_of(text.begin(), text.end(), [](char c) { return IsFileNameSafe(std::uint8_t(c)); }));
    return 0;
}
