// The commands the client sends, each a fresh all-zero 272-byte command with
// the own seat mask in [6] (the login and reconnect commands are start-up's).
#pragma once

#include "core/cards.h"
#include "protocol/command.h"

#include <cstdint>
#include <optional>
#include <span>

namespace qintar {

// The deal animation has shown every own card: type 1, nothing else.
Command BuildDealShown(std::uint8_t ownMask);

// The own play: type 7, [15] 2, [17] the number of cards, [18] the kind, from [20]
// the CardId of each card, one byte a card, in hand order. More than 38 cards are cut.
Command BuildMyPlay(std::uint8_t ownMask, PlayKind kind, std::span<const CardCode> cards);

// The pass: type 7 with [15] 1.
Command BuildPass(std::uint8_t ownMask);

// The answer of decision button 0 to 9 (登基, 让位, 独保, 过 | 暗保, 明保 | 反, 过 | 踢, 过);
// nothing for another index.
std::optional<Command> BuildDecision(std::uint8_t ownMask, int button);

// The default answer when the decision countdown runs out, by PendingChoice 1 to 5
// (过, 登基, 暗保, 过, 过); nothing for another value.
std::optional<Command> BuildDecisionTimeout(std::uint8_t ownMask, int pendingChoice);
// The decision button PendingChoice 1 to 5 stands for when it times out; -1 for none.
int TimeoutButton(int pendingChoice);

// The first and last decision button of the phase button `button` belongs to
// (0-3, 4-5, 6-7, 8-9): a click hides them all. {-1, -1} for another index.
struct ButtonGroup {
    int First;
    int Last;
};
ButtonGroup DecisionGroup(int button);

// Ready for the next hand: type 16 with [15] 1.
Command BuildReady(std::uint8_t ownMask);

// Leaving the table: type 16 with [15] 0.
Command BuildLeave(std::uint8_t ownMask);

// The keep-alive: type 24, nothing else.
Command BuildKeepAlive(std::uint8_t ownMask);

// The kinds of a chat line ([9]).
inline constexpr std::uint8_t kTypedLine = 0;
inline constexpr std::uint8_t kPhraseList1 = 1;
inline constexpr std::uint8_t kPhraseList2 = 2;
// The voice letter of a phrase of the second list ([13]).
inline constexpr std::uint8_t kVoiceLetter = 'a';

// A chat line, type 19: [9] the kind, [10] the phrase's place in its list from 1
// (0 for typed text), [11] the whisper target's mask (0 for everybody), [13] the
// voice letter; [15] stays 0. The text is left at 0: the link's `SendChat` packs
// it from [16].
Command BuildChatLine(std::uint8_t ownMask, std::uint8_t kind = kTypedLine, std::uint8_t phraseNumber = 0,
                      std::uint8_t whisperMask = 0, std::uint8_t voiceLetter = 0);

}  // namespace qintar
