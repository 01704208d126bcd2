// Time per call of the hint search and the group rules on random 33-card hands.
// A hint runs on the window thread inside a click, so it must stay far below one
// frame (1 ms).
#include "play/hand.h"
#include "play/hints.h"
#include "play/rules.h"
#include "play/selection.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace qintar {
namespace {

constexpr int kHands = 256;

struct Table {
    std::vector<SeatState> Hands;
    std::vector<std::vector<std::int32_t>> Plays;  // kind 1 or 2, as relayed
    std::vector<int> Kinds;
    std::vector<std::vector<CardCode>> Groups;  // random groups from the hands, legal or not
};

const Table& Fixture() {
    static const Table table = [] {
        Table t;
        std::mt19937 rng(2026);
        std::vector<CardCode> deck;
        for (int d = 0; d < 4; ++d) {
            for (int r = 6; r <= 15; ++r) {
                for (int suit = 1; suit <= 8; suit *= 2) {
                    deck.push_back(CardCode::Make(r, suit, static_cast<int>(deck.size() % 128)));
                }
            }
            deck.push_back(CardCode::Make(16, 0, 1));
            deck.push_back(CardCode::Make(17, 0, 2));
        }
        for (int h = 0; h < kHands; ++h) {
            std::shuffle(deck.begin(), deck.end(), rng);
            SeatState seat;
            for (int i = 0; i < 33; ++i) {
                seat.Cards[i].Code = deck[i];
                seat.Cards[i].ImageIndex = static_cast<std::int16_t>(i);
            }
            seat.CardCount = 33;
            SortHand(seat, 33);
            t.Hands.push_back(seat);

            const int s = rng() % 3 == 0 ? 1 + int(rng() % 2) : 0;
            const int c = (s > 0 ? 0 : 1) + int(rng() % 5);
            const int r0 = 6 + int(rng() % 10);
            std::vector<std::int32_t> keys(s, 16 * 256);
            for (int i = 0; i < c; ++i) keys.push_back(r0 * 256 + 4);
            t.Plays.push_back(keys);
            t.Kinds.push_back(s > 0 ? PlaySmallJoker : PlayPlain);

            // A group in hand order: a run of one rank, sometimes with jokers or a stray card.
            const int start = int(rng() % 30);
            std::vector<CardCode> group;
            const int size = 1 + int(rng() % 4);
            for (int k = 0; k < size; ++k) group.push_back(seat.Cards[start + k].Code);
            t.Groups.push_back(group);
        }
        return t;
    }();
    return table;
}

void BM_HintBeat(benchmark::State& state) {
    const Table& t = Fixture();
    std::size_t i = 0;
    HintState hint;
    for (auto _ : state) {
        const std::size_t h = i++ % kHands;
        if (h == 0) hint = HintState{};
        SlotPick pick = HintBeat(t.Hands[h], t.Kinds[h], t.Plays[h], hint);
        benchmark::DoNotOptimize(pick);
    }
}
BENCHMARK(BM_HintBeat);

// The longest path of one call: no exact group, and the one filled group is reached
// only after the search has wrapped through both passes.
void BM_HintBeatWrapping(benchmark::State& state) {
    SeatState hand;
    hand.Cards[0].Code = CardCode::Make(16, 0, 1);
    hand.Cards[1].Code = CardCode::Make(9, 8, 2);
    hand.CardCount = 2;
    const std::int32_t keys[] = {8 * 256 + 8, 8 * 256 + 4};
    HintState hint;
    HintBeat(hand, PlayPlain, keys, hint);
    for (auto _ : state) {
        SlotPick pick = HintBeat(hand, PlayPlain, keys, hint);
        benchmark::DoNotOptimize(pick);
    }
}
BENCHMARK(BM_HintBeatWrapping);

void BM_HintLead(benchmark::State& state) {
    const Table& t = Fixture();
    std::size_t i = 0;
    HintState hint;
    for (auto _ : state) {
        SlotPick pick = HintLead(t.Hands[i++ % kHands], hint);
        benchmark::DoNotOptimize(pick);
    }
}
BENCHMARK(BM_HintLead);

void BM_ClassifyGroup(benchmark::State& state) {
    const Table& t = Fixture();
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(ClassifyGroup(t.Groups[i++ % kHands]));
}
BENCHMARK(BM_ClassifyGroup);

void BM_ClassifyWholeHand(benchmark::State& state) {
    const Table& t = Fixture();
    std::size_t i = 0;
    for (auto _ : state) {
        const SeatState& hand = t.Hands[i++ % kHands];
        std::array<CardCode, kMaxCards> codes{};
        for (int k = 0; k < 33; ++k) codes[k] = hand.Cards[k].Code;
        benchmark::DoNotOptimize(ClassifyGroup(std::span<const CardCode>(codes.data(), 33)));
    }
}
BENCHMARK(BM_ClassifyWholeHand);

void BM_GroupBeats(benchmark::State& state) {
    const Table& t = Fixture();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t h = i++ % kHands;
        benchmark::DoNotOptimize(GroupBeats(t.Groups[h], t.Plays[h]));
    }
}
BENCHMARK(BM_GroupBeats);

void BM_RaiseGroupByClick(benchmark::State& state) {
    const Table& t = Fixture();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t h = i++ % kHands;
        SlotPick pick = RaiseGroupByClick(t.Hands[h], t.Kinds[h], t.Plays[h], int(i % 33));
        benchmark::DoNotOptimize(pick);
    }
}
BENCHMARK(BM_RaiseGroupByClick);

}  // namespace
}  // namespace qintar

BENCHMARK_MAIN();
