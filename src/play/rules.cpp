#include "play/rules.h"

#include <algorithm>
#include <array>
#include <functional>

namespace qintar {

PlayKind ClassifyGroup(std::span<const CardCode> codes) {
    const std::size_t n = codes.size();
    if (n == 0) return PlayIllegal;
    bool big = false;
    bool small = false;
    std::size_t plainStart = 0;
    bool allJokers = true;
    for (std::size_t i = 0; i < n; ++i) {
        const int r = codes[i].CardRank();
        if (r < kSmallJoker) {
            plainStart = i;
            allJokers = false;
            break;
        }
        if (r == kBigJoker) big = true;
        if (r == kSmallJoker) small = true;
    }
    bool uniform = true;
    if (!allJokers) {
        // Every card from the first plain card on shares its rank (a joker there breaks it).
        for (std::size_t i = plainStart; i + 1 < n; ++i) {
            if (codes[i].CardRank() != codes[i + 1].CardRank()) {
                uniform = false;
                break;
            }
        }
    }
    if (!uniform) return PlayIllegal;
    if (big) return PlayBigJoker;
    if (small) return PlaySmallJoker;
    return PlayPlain;
}

bool GroupBeats(std::span<const CardCode> newCodes, std::span<const std::int32_t> oldKeys) {
    const std::size_t n = newCodes.size();
    if (n == 0 || n != oldKeys.size() || n > kMaxCards) return false;
    // Both groups are compared in hand order (only ranks count, so rank
    // descending): a play relayed with its cards in another order is the same
    // play, and the hints and the raise by click judge it in hand order too.
    std::array<int, kMaxCards> newRanks{};
    std::array<int, kMaxCards> oldRanks{};
    for (std::size_t i = 0; i < n; ++i) {
        newRanks[i] = newCodes[i].CardRank();
        oldRanks[i] = KeyRank(oldKeys[i]);
    }
    std::sort(newRanks.begin(), newRanks.begin() + n, std::greater<>());
    std::sort(oldRanks.begin(), oldRanks.begin() + n, std::greater<>());
    for (std::size_t i = 0; i < n; ++i) {
        if (newRanks[i] <= oldRanks[i]) return false;
    }
    return true;
}

bool HoldsAboveSix(const SeatState& seat) {
    const int n = HeldCount(seat);
    for (int i = 0; i < n; ++i) {
        if (seat.Cards[i].Code.CardRank() != kLowestRank) return true;
    }
    return false;
}

bool SixBlocksPress(const SeatState& seat, int slot) {
    if (slot < 0 || slot >= HeldCount(seat)) return false;
    return seat.Cards[slot].Code.CardRank() == kLowestRank && HoldsAboveSix(seat);
}

bool SixBlocksPlay(const SeatState& seat, const SlotPick& pick) {
    if (!HoldsAboveSix(seat)) return false;
    const int n = HeldCount(seat);
    for (const int slot : pick.Slots()) {
        if (slot >= 0 && slot < n && seat.Cards[slot].Code.CardRank() == kLowestRank) return true;
    }
    return false;
}

}  // namespace qintar
