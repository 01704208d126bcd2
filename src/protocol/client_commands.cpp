/*
 * Builds every command the client sends during play. Each starts from Fresh, an all-zero command
 * carrying the type and the own mask cut to five bits, and then sets a few body bytes. Several
 * commands share a type and differ only in [15]: the play 2 against the pass 1, ready 1 against
 * leave 0. Decision buttons are mapped through a fixed table to a type, an answer offset and a
 * value, and the timeout and grouping helpers work on those same button indices.
 */
#include "protocol/client_commands.h"

#include <algorithm>

namespace qintar {
namespace {

constexpr std::size_t kStateOffset = 15;

Command Fresh(std::uint8_t type, std::uint8_t ownMask) {
    Command c{};
    c[kTypeOffset] = type;
    // Masking with 0x1F keeps stray high bits out of the seat byte, so only seats 0 to 4 can be
    // named.
    c[kSeatMaskOffset] = ownMask & kSeatMaskBits;
    return c;
}

struct DecisionAnswer {
    std::uint8_t Type;
    std::uint8_t Offset;
    std::uint8_t Value;
};

// Button index -> command type, answer byte and its value.
constexpr DecisionAnswer kDecisionAnswers[10] = {
    {CmdEmperorChoice, 13, 1},  // 登基
    {CmdEmperorChoice, 14, 1},  // 让位
    {CmdEmperorChoice, 12, 1},  // 独保
    {CmdEmperorChoice, 15, 1},  // 过
    {CmdGuardChoice, 11, 1},    // 暗保
    {CmdGuardChoice, 11, 2},    // 明保
    {CmdRebelChoice, 11, 1},    // 反
    {CmdRebelChoice, 11, 2},    // 过
    {CmdKickChoice, 11, 1},     // 踢
    {CmdKickChoice, 11, 2},     // 过
};

}  // namespace

Command BuildDealShown(std::uint8_t ownMask) { return Fresh(CmdDealShown, ownMask); }

Command BuildMyPlay(std::uint8_t ownMask, PlayKind kind, std::span<const CardCode> cards) {
    Command c = Fresh(CmdMyPlay, ownMask);
    // The count is cut to kMaxCards before it is written to [17], so the count byte always matches
    // the CardId bytes written from [20].
    const std::size_t n = std::min<std::size_t>(cards.size(), kMaxCards);
    c[kStateOffset] = 2;
    c[17] = static_cast<std::uint8_t>(n);
    c[18] = kind;
    for (std::size_t i = 0; i < n; ++i) c[20 + i] = cards[i].CardId();
    return c;
}

Command BuildPass(std::uint8_t ownMask) {
    Command c = Fresh(CmdMyPlay, ownMask);
    c[kStateOffset] = 1;
    return c;
}

std::optional<Command> BuildDecision(std::uint8_t ownMask, int button) {
    // The range test guards the lookup in the ten-entry table below.
    if (button < 0 || button > 9) return std::nullopt;
    const DecisionAnswer& a = kDecisionAnswers[button];
    Command c = Fresh(a.Type, ownMask);
    c[a.Offset] = a.Value;
    return c;
}

// Each pending choice maps to an index into the decision table, so BuildDecisionTimeout sends the
// same command a click on that button would.
int TimeoutButton(int pendingChoice) {
    switch (pendingChoice) {
    case 1: return 3;  // emperor phase with 过 offered: 过
    case 2: return 0;  // emperor phase without 过: 登基
    case 3: return 4;  // guard: 暗保
    case 4: return 7;  // rebels: 过
    case 5: return 9;  // kick: 过
    default: return -1;
    }
}

std::optional<Command> BuildDecisionTimeout(std::uint8_t ownMask, int pendingChoice) {
    const int button = TimeoutButton(pendingChoice);
    if (button < 0) return std::nullopt;
    return BuildDecision(ownMask, button);
}

ButtonGroup DecisionGroup(int button) {
    if (button < 0 || button > 9) return {-1, -1};
    if (button <= 3) return {0, 3};
    // Past the first four buttons the groups are pairs starting at an even index: button 7 gives
    // first 6, so {6, 7}.
    const int first = button % 2 == 0 ? button : button - 1;
    return {first, first + 1};
}

Command BuildReady(std::uint8_t ownMask) {
    Command c = Fresh(CmdReady, ownMask);
    c[kStateOffset] = 1;
    return c;
}

}  // namespace qintar

namespace qintar {

Command BuildLeave(std::uint8_t ownMask) {
    // The [15] byte stays 0 here, which is all that tells this command from the ready command of
    // the same type.
    Command c{};
    c[kTypeOffset] = CmdLeave;
    c[kSeatMaskOffset] = ownMask & kSeatMaskBits;
    return c;
}

Command BuildKeepAlive(std::uint8_t ownMask) {
    Command c{};
    c[kTypeOffset] = CmdKeepAlive;
    c[kSeatMaskOffset] = ownMask & kSeatMaskBits;
    return c;
}

// Bytes [12], [14] and [15] stay 0, and the text bytes from [16] are left for the link to pack.
Command BuildChatLine(std::uint8_t ownMask, std::uint8_t kind, std::uint8_t phraseNumber, std::uint8_t whisperMask,
                      std::uint8_t voiceLetter) {
    Command c{};
    c[kTypeOffset] = CmdChatLine;
    c[kSeatMaskOffset] = ownMask & kSeatMaskBits;
    c[9] = kind;
    c[10] = phraseNumber;
    c[11] = whisperMask;
    c[13] = voiceLetter;
    return c;
}

}  // namespace qintar
