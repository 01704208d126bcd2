/*
 * Keeps the table's chat rules between the chat windows and the link. ShowChatLine turns a
 * received line into the history line, the status text, a phrase bubble, a voice clip and the chat
 * button's blink. ChatSession answers each input of the box with a ChatBoxEdit: Enter and the send
 * button compose through ComposeAndSend, phrases through ComposePhraseLine, and both hand the
 * command and its text to the link's SendChat. A backspace into the whisper prefix only arms a
 * removal, which the box's next change or a SetBox carries out on the text saved at that
 * backspace.
 */
#include "session/chat_session.h"

#include "link/command_link.h"
#include "link/main_loop.h"
#include "protocol/client_commands.h"
#include "session/chat_text.h"
#include "session/seat_mask.h"

#include <algorithm>

namespace qintar {

namespace {
// The status area shows the first characters of a line.
constexpr int kStatusChars = 45;
// The chat button blinks this many steps after a line of another.
constexpr std::int16_t kBlinkSteps = 8;
// A phrase's number is one byte.
constexpr int kTopPhraseNumber = 255;

// The history gets the whole line, the status area its first kStatusChars characters.
void ShowLine(ChatPort& chat, const std::string& line) { chat.ShowChatLine(line, FirstChars(line, kStatusChars)); }
}  // namespace

void ShowChatLine(SessionState& state, MainLoop& loop, ChatPort& chat, const ChatLineMessage& m) {
    if (m.Header.SeatMask == 0) {  // the server's own line
        // Shown as it came: not worded, not filtered, and with no bubble, clip or blink.
        ShowLine(chat, m.Text);
        return;
    }
    const int v = ViewSeatOfMask(state, m.Header.SeatMask);
    if (state.Seats[0].SeatMask != 0 && (m.Kind == kPhraseList1 || m.Kind == kPhraseList2))
        chat.ShowPhraseBubble(v, m.Kind, m.PhraseNumber);
    // The own clip is not played here; SendPhrase plays it when the phrase is sent.
    if (m.Kind == kPhraseList2 && v != 0) {
        if (const auto clip = VoiceClipName(state.Players[v], m.VoiceLetter, m.VoiceNumber))
            chat.PlayVoiceClip(*clip, v);
    }
    const int t = ViewSeatOfMask(state, m.WhisperMask);
    // Whether the line is a whisper comes from the raw addressee byte; the addressee's view comes
    // from WhisperMask.
    ShowLine(chat, FilterChat(WordChatLine(m.Text, m.RawWhisperMask != 0, v, t, state)));
    // Lines of the local player do not blink the chat button.
    if (v >= 1) {
        state.Clocks.BlinkCount = kBlinkSteps;
        state.Clocks.BlinkOn = true;
        loop.RestartTaskTicks(TickBlink);
    }
}

ChatBoxEdit ChatSession::KeyPressed(ChatKey key, const std::string& box, int caret) {
    ChatBoxEdit edit;
    if (key == ChatKey::Enter) {
        edit.Consumed = true;
        // A spectator's Enter is swallowed: nothing is sent, the box stays as it is and no wait
        // starts.
        if (state_.Table.IsSpectator) return edit;
        const double now = clock_.NowSeconds();
        // A wait that has ended, or none yet, lets this Enter through.
        if (!waitEnds_ || now >= *waitEnds_) {
            // The wait starts even when nothing then goes out.
            waitEnds_ = now + kEnterWaitSeconds;
            if (ComposeAndSend(box)) edit.Text = SetBox(box, "");
        } else if (!box.empty()) {
            // Too fast: the line is dropped, not kept for later; the whisper stays.
            edit.HistoryLine = std::string(kTooFastText);
            edit.Text = SetBox(box, "");
        }
        // Within the wait an empty box changes nothing.
        return edit;
    }
    if (key == ChatKey::Backspace && !whisperPrefix_.empty()) {
        savedText_ = box;
        // A caret at or inside the prefix arms the removal: with 你对A说 ： (six characters) a caret
        // at 6 still counts, at 7 it does not.
        if (caret <= CharCount(whisperPrefix_)) cutPrefixPending_ = true;
    }
    return edit;
}

ChatBoxEdit ChatSession::ChatChanged() {
    ChatBoxEdit edit;
    // Runs on every change of the box, including those from edits the session applied.
    if (cutPrefixPending_) edit.Text = CutPrefix();
    return edit;
}

ChatBoxEdit ChatSession::PortraitClicked(int view, const std::string& box) {
    ChatBoxEdit edit;
    if (!state_.Login.LoggedIn || view <= 0 || view >= kViewSeats) return edit;
    const std::string& nickname = state_.Players[view].Nickname;
    if (nickname.empty()) return edit;
    // The words already written stay: the old prefix, if it stands in the box, goes.
    std::string rest = box;
    // The target is taken before the old prefix is dropped, and replaces any previous one.
    whisperTarget_ = state_.Seats[view].SeatMask;
    // When the old prefix occurs in the box, its character count is dropped from the front; with
    // no prefix, find matches at 0 and DropChars drops nothing.
    if (!box.empty() && rest.find(whisperPrefix_) != std::string::npos)
        rest = DropChars(rest, CharCount(whisperPrefix_));
    whisperPrefix_ = WhisperPrefixFor(nickname);
    edit.Text = SetBox(box, whisperPrefix_ + rest);
    edit.Focus = true;
    return edit;
}

ChatBoxEdit ChatSession::SendBoxLine(const std::string& box) {
    ChatBoxEdit edit;
    // SetBox runs before the line is composed, so a pending removal ends the whisper first and the
    // line is then composed with no prefix.
    std::string shown = SetBox(box, "");
    // After a send the box ends empty; otherwise it shows what the first SetBox left.
    if (ComposeAndSend(box)) shown = SetBox(shown, "");
    edit.Text = shown;
    return edit;
}

ChatBoxEdit ChatSession::SendPhrase(int kind, int row, const std::string& phrase, int clipNumber,
                                    const std::string& box) {
    const ComposedLine line =
        ComposePhraseLine(phrase, box, whisperPrefix_, whisperTarget_, state_.Players[0].Nickname);
    // The phrase number is row + 1 held to 1..255: row 0 gives 1, row 300 gives 255. Only list 2
    // carries the voice letter.
    Command cmd = BuildChatLine(state_.Seats[0].SeatMask, static_cast<std::uint8_t>(kind),
                                static_cast<std::uint8_t>(std::clamp(row + 1, 1, kTopPhraseNumber)), line.WhisperMask,
                                kind == kPhraseList2 ? kVoiceLetter : 0);
    link_.SendChat(cmd, line.Text);
    if (kind == kPhraseList2) {
        if (const auto clip = VoiceClipName(state_.Players[0], kVoiceLetter, clipNumber)) chat_.PlayOwnClip(*clip);
    }
    ChatBoxEdit edit;
    edit.Text = SetBox(box, "");  // whatever the box held
    // Only the prefix ends; whisperTarget_ is kept.
    whisperPrefix_.clear();
    return edit;
}

bool ChatSession::ComposeAndSend(const std::string& box) {
    const ComposedLine line = ComposeChatLine(box, whisperPrefix_, whisperTarget_, state_.Players[0].Nickname);
    if (!line.Send) return false;
    // A typed line goes out as kind kTypedLine with phrase number 0.
    Command cmd = BuildChatLine(state_.Seats[0].SeatMask, kTypedLine, 0, line.WhisperMask);
    link_.SendChat(cmd, line.Text);
    whisperPrefix_.clear();
    return true;
}

std::string ChatSession::SetBox(const std::string& from, const std::string& to) {
    // With a removal pending, SetBox(box, "") returns the saved text without the prefix rather
    // than an empty box.
    if (to == from || !cutPrefixPending_) return to;
    return CutPrefix();
}

std::string ChatSession::CutPrefix() {
    cutPrefixPending_ = false;
    // Works on the text saved at the backspace, not the box's current text, and drops the prefix's
    // character count from its front.
    std::string rest = DropChars(savedText_, CharCount(whisperPrefix_));
    whisperPrefix_.clear();
    whisperTarget_ = 0;
    return rest;
}

}  // namespace qintar
