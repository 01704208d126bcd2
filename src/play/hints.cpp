#include "play/hints.h"

#include "play/rules.h"

#include <algorithm>

namespace qintar {
namespace {

// Each pass of the beat search wraps at most once when the hand and the play stay
// as they were; this bound only keeps an inconsistent state from spinning.
constexpr int kMaxSearchRounds = 6;

void PickRun(const RankTally& t, int rank, int howMany, SlotPick& pick) {
    const int n = std::min(howMany, t.N(rank));
    for (int k = 0; k < n; ++k) pick.Push(t.F(rank) + k);
}

// What the beat search reads of the play to beat.
struct PlayToBeat {
    int SmallJokers = 0;  // s
    int Plain = 0;        // c
    int PlainRank = 0;    // r0
    bool Beatable = true;
};

PlayToBeat ReadPlay(int kind, std::span<const std::int32_t> keys) {
    PlayToBeat p;
    if (kind != PlayPlain && kind != PlaySmallJoker) p.Beatable = false;
    for (const std::int32_t key : keys) {
        const int r = KeyRank(key);
        if (r == kSmallJoker) {
            ++p.SmallJokers;
        } else if (r >= kLowestRank && r <= kTopPlainRank) {
            ++p.Plain;
            p.PlainRank = r;
        } else {
            // A big joker (or no card at all) in the play: nothing can beat it.
            p.Beatable = false;
        }
    }
    if (keys.empty()) p.Beatable = false;
    // Small jokers alone: only big jokers beat them, so the search offers just the
    // joker group (the s big jokers).
    if (p.Plain == 0) p.PlainRank = kTopPlainRank;
    return p;
}

}  // namespace

SlotPick HintLead(const SeatState& hand, HintState& state) {
    const RankTally t = RankTally::Of(hand);
    SlotPick pick;
    bool aboveSix = false;
    for (int r = kLowestRank + 1; r <= kBigJoker; ++r) aboveSix = aboveSix || t.N(r) > 0;
    if (!aboveSix) {
        PickRun(t, kLowestRank, t.N(kLowestRank), pick);
        return pick;
    }
    const int from = std::max<int>(state.Cursor, 0) + kLowestRank + 1;
    for (int i = from; i <= kBigJoker; ++i) {
        if (t.N(i) == 0) continue;
        PickRun(t, i, t.N(i), pick);
        state.Cursor = static_cast<std::int16_t>(i - kLowestRank);
        bool higher = false;
        for (int j = i + 1; j <= kBigJoker; ++j) higher = higher || t.N(j) > 0;
        if (!higher) state.Cursor = 0;
        return pick;
    }
    state.Cursor = 0;
    return pick;
}

SlotPick HintBeat(const SeatState& hand, int kind, std::span<const std::int32_t> keys, HintState& state) {
    const RankTally t = RankTally::Of(hand);
    const PlayToBeat play = ReadPlay(kind, keys);
    const int s = play.SmallJokers;
    const int c = play.Plain;
    const int r0 = play.PlainRank;
    const int count = c + s;
    const int n16 = t.N(kSmallJoker);
    const int n17 = t.N(kBigJoker);
    SlotPick pick;
    if (!play.Beatable || n17 < s) return pick;

    const auto exactGroup = [&](int i) {
        PickRun(t, i, c, pick);
        PickRun(t, kBigJoker, s, pick);
    };
    const auto filledGroup = [&](int i) {
        const int ni = t.N(i);
        if (ni > c) {
            PickRun(t, i, c, pick);
            PickRun(t, kBigJoker, s, pick);
        } else if (ni + n16 >= c) {
            PickRun(t, i, ni, pick);
            PickRun(t, kSmallJoker, c - ni, pick);
            PickRun(t, kBigJoker, s, pick);
        } else {
            PickRun(t, i, ni, pick);
            PickRun(t, kSmallJoker, n16, pick);
            PickRun(t, kBigJoker, count - ni - n16, pick);
        }
    };
    const auto jokerGroup = [&] {
        if (n16 >= c) {
            PickRun(t, kSmallJoker, c, pick);
            PickRun(t, kBigJoker, s, pick);
        } else {
            PickRun(t, kSmallJoker, n16, pick);
            PickRun(t, kBigJoker, count - n16, pick);
        }
    };

    if (state.Cursor < 0) state.Cursor = 0;
    for (int round = 0; round < kMaxSearchRounds; ++round) {
        const int base = state.Cursor + r0;
        if (state.Restart) {
            // First pass: groups of exactly c cards of one rank.
            if (base >= kTopPlainRank) {
                state.Restart = false;
                continue;
            }
            for (int i = base + 1; i <= kTopPlainRank; ++i) {
                if (t.N(i) != c) continue;
                exactGroup(i);
                state.Cursor = static_cast<std::int16_t>(i - r0);
                state.Found = 1;
                if (i == kTopPlainRank) {
                    state.Cursor = 0;
                    state.Restart = false;
                }
                return pick;
            }
            state.Cursor = 0;
            state.Restart = false;
            continue;
        }
        // Second pass: larger or smaller runs filled up with jokers, then the jokers
        // alone (tested at 16 and again at 17, so that group comes twice in a row).
        for (int i = std::max(base + 1, kLowestRank); i <= kBigJoker; ++i) {
            const int ni = t.N(i);
            if (i <= kTopPlainRank) {
                if (ni == 0 || ni == c || ni + n16 + n17 - s < c) continue;
                filledGroup(i);
            } else {
                if (n16 + n17 - s < c) continue;
                jokerGroup();
            }
            state.Cursor = static_cast<std::int16_t>(i - r0);
            state.Found = 1;
            return pick;
        }
        if (state.Found != 1) return pick;
        state.Restart = true;
        state.Cursor = 0;
    }
    return SlotPick{};
}

void HintLead(SessionState& gs) {
    HintState state{gs.Hand.HintCursor, gs.Hand.HintRestart, gs.Hand.HintFound};
    const SlotPick pick = HintLead(gs.Seats[0], state);
    gs.Hand.HintCursor = state.Cursor;
    RaisePick(gs.Seats[0], pick, gs.Hand.OwnRaised);
}

bool HintBeat(SessionState& gs) {
    const int n = std::clamp<int>(gs.Hand.LastPlayCount, 0, kMaxCards);
    HintState state{gs.Hand.HintCursor, gs.Hand.HintRestart, gs.Hand.HintFound};
    const SlotPick pick =
        HintBeat(gs.Seats[0], gs.Hand.LastPlay, std::span<const std::int32_t>(gs.Hand.LastPlayKeys.data(), n), state);
    gs.Hand.HintCursor = state.Cursor;
    gs.Hand.HintRestart = state.Restart;
    gs.Hand.HintFound = state.Found;
    RaisePick(gs.Seats[0], pick, gs.Hand.OwnRaised);
    return !pick.Empty();
}

}  // namespace qintar
