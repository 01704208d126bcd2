#include "session/hand_result.h"

#include "core/text.h"
#include "play/hand.h"
#include "session/handler_conventions.h"

namespace qintar {

namespace {
constexpr int kGameNumberWidth = 11;
}

void HandResult::ResetResults() {
    count_ = 0;
    counted_ = 0;
    ++generation_;
}

void HandResult::TableLeft() {
    ResetResults();
    history_.DeleteHistory();
    view_.ClearResults();
}

void HandResult::ShowResult(const HandOverMessage& m) {
    // Every record counts toward the five of a hand, so one bad record never
    // keeps the hand open. A mask of 0 names seat 0; a record naming several
    // seats, or a seat already in, is counted but stays off the sheet.
    const std::uint8_t mask = m.Result.SeatMask & kSeatMaskBits;
    const std::uint8_t seat = mask == 0 ? MaskOfSeat(0) : mask;
    const bool placed = IsSingleSeatMask(seat) && (counted_ & seat) == 0;
    if (placed) counted_ |= seat;
    buffer_[count_] = m.Result;
    placed_[count_] = placed;
    ++count_;
    if (count_ < kHandRecords) return;
    count_ = 0;
    counted_ = 0;

    const ResultSheet sheet = CloseHand(state_, buffer_, placed_);
    view_.ShowSheet(sheet.Lists, sheet.Names);
    for (const auto& [view, count] : sheet.ResultCards) {
        if (view < 0 || view >= kViewSeats) continue;
        const int shown = std::clamp(count, 0, kMaxCards);
        SortHand(state_.Seats[view], shown);
        view_.LayoutResultCards(view, shown);
    }
    for (int v = 0; v < kViewSeats; ++v) {
        view_.AddHeroScore(v, sheet.Grades[v], sheet.Totals[v]);
        if (sheet.Levels[v]) view_.ShowSeatLevel(v, *sheet.Levels[v]);
        view_.ShowSeatCash(v, sheet.Cash[v]);
    }

    if (!sheet.LoneEmperor) {
        const std::uint32_t generation = generation_;
        if (sheet.Sound == HandSound::None) {
            ports_.Animation.SetPlayerVisible(true);
            ports_.Animation.SetPlayerVisible(false);
        } else {
            const bool win = sheet.Sound == HandSound::Win;
            PlayEffectSound(ports_, win ? kWinSound : kLoseSound);
            PlayEventAnimation(ports_, win ? kWinAnimation : kLoseAnimation, 1);
        }
        // The table may have been left during the wait: that hand is not counted.
        if (generation != generation_) return;
    }
    Close(sheet);
}

void HandResult::Close(const ResultSheet& sheet) {
    ++state_.Table.GameCount;
    view_.AddHeroGame(PadSpaces(std::to_string(state_.Table.GameCount), kGameNumberWidth));
    if (!state_.Table.NoPopups) view_.PopUpScore();
    ports_.Table.SetStatusLine(0, kContinueText);
    state_.Table.AnNiuDone[BarReady] = false;
    state_.Hand.GameInProgress = false;
    state_.Table.TableStarted = false;
    ports_.Table.SetStatusLine(1, kStartsSoonText);
    if (!state_.Table.IsSpectator) {
        state_.Clocks.ReadyClock = true;
        loop_.RestartReadyCountdown();
        state_.Hand.Countdown = kReadySeconds;
        ports_.Table.ShowCountdown(kReadySeconds, false);
    }
    history_.SaveGameSheet(state_.Table.GameCount, sheet.Lists);
}

}  // namespace qintar
