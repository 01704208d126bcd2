#include "session/chat_session.h"

#include "link/command_link.h"
#include "protocol/client_commands.h"
#include "session/chat_text.h"
#include "session/seat_view.h"

#include <algorithm>

namespace qintar {

namespace {
// The status area shows the first characters of a line.
constexpr int kStatusChars = 45;
// The chat button blinks this many steps after a line of another.
constexpr std::int16_t kBlinkSteps = 8;
// A phrase's number is one byte.
constexpr int kTopPhraseNumber = 255;

void ShowLine(ChatPort& chat, const std::string& line) { chat.ShowChatLine(line, FirstChars(line, kStatusChars)); }
}  // namespace

void ShowChatLine(GameState& state, ChatPort& chat, const ChatLineMessage& m) {
    if (m.Header.SeatMask == 0) {  // the server's own line
        ShowLine(chat, m.Text);
        return;
    }
    const int v = ViewSeatOfMask(state, m.Header.SeatMask);
    if (state.Seats[0].SeatMask != 0 && (m.Kind == kPhraseList1 || m.Kind == kPhraseList2))
        chat.ShowPhraseBubble(v, m.Kind, m.PhraseNumber);
    if (m.Kind == kPhraseList2 && v != 0) {
        if (const auto clip = VoiceClipName(state.Players[v], m.VoiceLetter, m.VoiceNumber))
            chat.PlayVoiceClip(*clip, v);
    }
    const int t = ViewSeatOfMask(state, m.WhisperMask);
    ShowLine(chat, FilterChat(WordChatLine(m.Text, m.RawWhisperMask != 0, v, t, state)));
    if (v >= 1) {
        state.Link.BlinkCount = kBlinkSteps;
        state.Link.BlinkOn = true;
        state.Link.TaskTicks[TickBlink] = 0;
    }
}

bool ChatSession::SendTypedLine(const std::string& box, const ChatWhisper& whisper) {
    const ComposedLine line = ComposeChatLine(box, whisper.Prefix, whisper.Target, state_.Players[0].Nickname);
    if (!line.Send) return false;
    Command cmd = BuildChatLine(state_.Seats[0].SeatMask, kTypedLine, 0, line.WhisperMask);
    link_.SendChat(cmd, line.Text);
    return true;
}

void ChatSession::SendPhrase(int kind, int row, const std::string& phrase, int clipNumber, const std::string& box,
                             const ChatWhisper& whisper) {
    const ComposedLine line =
        ComposePhraseLine(phrase, box, whisper.Prefix, whisper.Target, state_.Players[0].Nickname);
    Command cmd = BuildChatLine(state_.Seats[0].SeatMask, static_cast<std::uint8_t>(kind),
                                static_cast<std::uint8_t>(std::clamp(row + 1, 1, kTopPhraseNumber)), line.WhisperMask,
                                kind == kPhraseList2 ? kVoiceLetter : 0);
    link_.SendChat(cmd, line.Text);
    if (kind != kPhraseList2) return;
    if (const auto clip = VoiceClipName(state_.Players[0], kVoiceLetter, clipNumber)) chat_.PlayOwnClip(*clip);
}

std::optional<ChatWhisper> ChatSession::WhisperTo(int view) {
    if (!state_.Link.LoggedIn || view <= 0 || view >= kViewSeats) return std::nullopt;
    const std::string& nickname = state_.Players[view].Nickname;
    if (nickname.empty()) return std::nullopt;
    return ChatWhisper{WhisperPrefixFor(nickname), state_.Seats[view].SeatMask};
}

}  // namespace qintar
