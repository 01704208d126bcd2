/*
 * Text rules of table chat that the chat session builds on. Outgoing lines are composed from the
 * box, the whisper prefix and its target; received lines are worded around the local nickname with
 * ReplaceAll and cleaned by FilterChat; voice clip names are built only from file-name-safe parts.
 */
#include "session/chat_text.h"

#include "core/text.h"

#include <algorithm>

namespace qintar {

namespace {
constexpr std::string_view kYou = "你";
}  // namespace

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    if (from.empty()) return std::string(text);
    std::string out;
    std::size_t p = 0;
    // The search resumes after each replacement, so inserted text is never scanned again:
    // ReplaceAll("aaa", "aa", "b") gives "ba". The empty-from check above keeps the loop from
    // matching at the same place without end.
    for (std::size_t hit = text.find(from); hit != std::string_view::npos; hit = text.find(from, p)) {
        out.append(text.substr(p, hit - p));
        out.append(to);
        p = hit + from.size();
    }
    out.append(text.substr(p));
    return out;
}

std::string FilterChat(std::string_view text) {
    std::string line(text);
    // Each word is removed from the result of the earlier removals, so pieces joined by one
    // removal can form a later word, but not an earlier one.
    for (std::string_view word : kBannedWords) line = ReplaceAll(line, word, "");
    return line;
}

std::string WordChatLine(std::string_view text, bool whisper, int speakerView, int targetView,
                         const SessionState& state) {
    const std::string& own = state.Players[0].Nickname;
    if (whisper) {
        std::string line = state.Players[speakerView].Nickname;
        line += "对";
        line += state.Players[targetView].Nickname;
        line += kSaidText;
        line += text;
        // ReplaceAll covers the whole line, the words included; when both seats are the local
        // player the second pass finds nothing left to replace.
        if (speakerView == 0) line = ReplaceAll(line, own, kYou);
        if (targetView == 0) line = ReplaceAll(line, own, kYou);
        return line;
    }
    if (speakerView == 0) return ReplaceAll(text, own, kYou);
    return std::string(text);
}

std::optional<std::string> VoiceClipName(const PlayerInfo& speaker, std::uint8_t voiceLetter, int voiceNumber) {
    if (!IsFileNameSafe(speaker.VoiceSet) || !IsFileNameSafe(speaker.VoiceCode) || voiceLetter == 0 ||
        !IsFileNameSafe(voiceLetter))
        return std::nullopt;
    std::string name = "v";
    name += speaker.VoiceSet;
    name += speaker.VoiceCode;
    name += std::to_string(speaker.Sex);
    name += std::to_string(speaker.VoiceKind);
    name += static_cast<char>(voiceLetter);
    // Voice set "a", code "b", sex 1, kind 2, letter 'c' and number 5 give "vab12c5.wav".
    name += std::to_string(voiceNumber);
    name += ".wav";
    return name;
}

ComposedLine ComposeChatLine(std::string_view box, std::string_view prefix, int target, std::string_view nickname) {
    ComposedLine out;
    // An empty box, or one holding only the prefix and spaces, sends nothing.
    if (box.empty() || TrimSpaces(box) == prefix) return out;
    out.Send = true;
    if (!prefix.empty() && box.find(prefix) != std::string_view::npos) {
        // The prefix's character count is dropped from the front, wherever the match was found.
        out.Text = DropChars(box, CharCount(prefix));
        out.WhisperMask = static_cast<std::uint8_t>(target);
        // With no target, WhisperMask stays 0 and the text names the addressee itself: prefix 你对A说
        // ： from B gives B对A说 ： followed by the words.
        if (target == 0) out.Text = std::string(nickname) + DropChars(prefix, 1) + out.Text;
    } else {
        out.Text = std::string(nickname) + std::string(kSaidText) + std::string(box);
    }
    return out;
}

ComposedLine ComposePhraseLine(std::string_view phrase, std::string_view box, std::string_view prefix, int target,
                               std::string_view nickname) {
    ComposedLine out;
    // A phrase is always sent, even from an empty box.
    out.Send = true;
    if (!prefix.empty() && box.find(prefix) != std::string_view::npos) {
        out.Text = std::string(phrase);
        out.WhisperMask = static_cast<std::uint8_t>(target);
        if (target == 0) out.Text = std::string(nickname) + DropChars(prefix, 1) + std::string(phrase);
    } else {
        out.Text = std::string(nickname) + std::string(kSaidText) + std::string(phrase);
    }
    return out;
}

std::vector<std::string> WrapChatLine(std::string_view text, int columns) {
    std::vector<std::string> lines;
    AddWrappedText([&](const std::string& line) { lines.push_back(line); }, text, columns);
    return lines;
}

std::string WhisperPrefixFor(std::string_view nickname) { return "你对" + std::string(nickname) + "说 ："; }

}  // namespace qintar
