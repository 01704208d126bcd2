#include "session/handlers.h"

#include "core/picture_ids.h"
#include "play/hand.h"
#include "play/relay.h"
#include "session/handler_conventions.h"
#include "session/process_command.h"

#include <algorithm>
#include <functional>

namespace qintar {

namespace {

constexpr int kDeclarationEmblem = 400;
constexpr int kEmperorEmblem = 401;
constexpr int kRebelFlag = 403;
constexpr int kKickerBoot = 404;
constexpr int kRebelsWaiting = 410;
constexpr int kGuardWaiting = 411;
constexpr int kKickWaiting = 412;
constexpr int kEnthronement = 420;
constexpr int kGuardSecret = 424;
constexpr int kKickAnimation = 425;
constexpr int kRevoltAnimation = 426;

// The multiplier only ever doubles up to 8 (open guard, revolt, kick).
constexpr std::int16_t kTopMultiplier = 8;

// The seconds an offer waits for the local player's answer.
constexpr std::int16_t kDecisionSeconds = 10;
// Places in the row of decision buttons, in steps of 100 pixels from its start.
constexpr int kFirstPlace = 0;
constexpr int kSecondPlace = 1;

// An offer's common end: the clock at the own seat and the decision countdown.
void OpenDecision(const HandlerContext& context, PendingDecision pending) {
    SessionState& gs = context.State;
    context.Ports.Hand.ShowDecisionClock();
    gs.Hand.PendingChoice = pending;
    gs.Hand.MyTurn = true;
    gs.Hand.Countdown = kDecisionSeconds;
    gs.Clocks.DecisionClock = true;
}

// An offer of two buttons side by side: yes, then no.
void OfferPair(const HandlerContext& context, DecisionButton yes, DecisionButton no, PendingDecision pending) {
    context.Ports.Hand.ShowDecisionButton(yes, kFirstPlace);
    context.Ports.Hand.ShowDecisionButton(no, kSecondPlace);
    OpenDecision(context, pending);
}

void DoubleStake(const HandlerContext& context) {
    SessionState& gs = context.State;
    gs.Hand.Multiplier = static_cast<std::int16_t>(std::min<int>(gs.Hand.Multiplier * 2, kTopMultiplier));
    context.Ports.Hand.ShowMultiplierBanner(gs.Hand.Multiplier);
}

// The guard's emblem at the guard's seat, beside the emperor's when they share one.
void ShowGuardEmblem(const HandlerContext& context) {
    const SessionState& gs = context.State;
    context.Ports.Hand.ShowSign(1, kGuardEmblem, gs.Hand.GuardSeat, gs.Hand.GuardSeat == gs.Hand.EmperorSeat ? 1 : 0);
}

// What tells the rebel phase from the kick phase at the table.
struct MarkingPhase {
    DecisionButton Yes, No;  // the offer's two buttons
    PendingDecision Pending;
    int WaitingBanner;
    const char* Sound;  // the result's, with its animation, when the stake doubles
    int Animation;
    int AnimationLoops;
    int FirstSign;    // the marks take the signs from this one on
    int Mark;         // their picture
    bool AfterRoles;  // a mark stands after the emperor's and the guard's emblems at its seat
};
constexpr MarkingPhase kRebelPhase{
    DecisionRevolt, DecisionRebelPass, RebelOffer, kRebelsWaiting, kRevoltSound, kRevoltAnimation, 2, 2, kRebelFlag,
    false};
constexpr MarkingPhase kKickPhase{
    DecisionKick, DecisionKickPass, KickOffer, kKickWaiting, kKickSound, kKickAnimation, 1, 6, kKickerBoot, true};

// The rebel or kick phase: the offer, the waiting banner, or the result (the
// stake doubled with its sound and animation, then `doubled`, then the marks).
template <std::size_t N>
void OnMarkingPhase(const HandlerContext& ctx, const MarkingPhase& phase, const MarkingPhaseMessage<N>& m,
                    const std::function<void()>& doubled) {
    SessionState& gs = ctx.State;
    const Ports& ports = ctx.Ports;
    ports.Hand.HideWaitingBanner();
    switch (m.Form) {
    case FormOffer: OfferPair(ctx, phase.Yes, phase.No, phase.Pending); break;
    case FormWaiting: ports.Hand.ShowWaitingBanner(phase.WaitingBanner); break;
    case FormResult: {
        if (m.Doubled) {
            const std::uint32_t serial = gs.Hand.HandSerial;
            PlayEffectSound(ports, phase.Sound);
            PlayEventAnimation(ports, phase.Animation, phase.AnimationLoops);
            if (!HandStillOn(gs, serial)) return;
            DoubleStake(ctx);
            doubled();
        }
        for (std::size_t i = 0; i < N; ++i) {
            if (m.RawMarked[i] == 0) continue;
            const int view = ViewSeatOfMask(gs, m.Marked[i]);
            const int place = phase.AfterRoles ? KickerPlace(view, gs.Hand.EmperorSeat, gs.Hand.GuardSeat) : 0;
            ports.Hand.ShowSign(phase.FirstSign + static_cast<int>(i), phase.Mark, view, place);
        }
        break;
    }
    default: break;
    }
}

}  // namespace

void Decisions::OnEmperor(const EmperorMessage& m) {
    SessionState& gs = ctx_.State;
    const Ports& ports = ctx_.Ports;
    if (m.Form == FormOffer) {
        const auto row = EmperorOfferRow(m.OfferLoneEmperor, m.OfferThrone, m.OfferAbdicate, m.OfferPass);
        for (const OfferedButton& b : row) ports.Hand.ShowDecisionButton(b.Button, b.Steps);
        OpenDecision(ctx_, m.OfferPass ? EmperorOfferWithPass : EmperorOffer);
        return;
    }
    if (m.Form != FormResult) return;
    switch (m.AnnouncementKind) {
    case AnnouncedEnthronement: {
        const std::uint32_t serial = gs.Hand.HandSerial;
        PlayEffectSound(ports, kEnthronementSound);
        PlayEventAnimation(ports, kEnthronement, 1);
        if (!HandStillOn(ctx_.State, serial)) return;
        gs.Hand.EmperorSeat = static_cast<std::int16_t>(ViewSeatOfMask(gs, m.AnnouncedMask));
        ports.Hand.ShowSign(0, kEmperorEmblem, gs.Hand.EmperorSeat, 0);
        break;
    }
    case AnnouncedDeclaration: {  // the own marked jokers become plain jokers
        gs.Hand.DeclaredSeat = static_cast<std::int16_t>(ViewSeatOfMask(gs, m.AnnouncedMask));
        SeatState& hand = gs.Seats[0];
        for (int i = 0; i < HeldCount(hand); ++i) {
            CardCode& code = hand.Cards[i].Code;
            if (code.CardRank() < kSmallJoker) break;
            if (((code.value & 0xFF) >> 4) != 1 || code.SuitMask() != 0) continue;
            code.value &= ~std::uint32_t{0xF0};
            ports.Hand.DrawOwnCard(i);
        }
        ports.Hand.ShowSign(0, kDeclarationEmblem, gs.Hand.DeclaredSeat, 0);
        break;
    }
    case AnnouncedCardHandedOver: {
        const int giver = ViewSeatOfMask(gs, m.AnnouncedMask);
        if (giver != 0) {
            SeatState& seat = gs.Seats[giver];
            seat.CardCount = static_cast<std::int16_t>(std::max(0, seat.CardCount - 1));
        } else {
            SeatState& hand = gs.Seats[0];
            for (int i = 0; i < HeldCount(hand); ++i) {
                const CardCode code = hand.Cards[i].Code;
                if (code.CardRank() != kBigJoker || (code.value & 0xFF) != 16) continue;
                const int picture = hand.Cards[i].ImageIndex;
                SlotPick pick;
                pick.Push(i);
                RemoveSlots(hand, gs.Hand.OwnRaised, pick);
                ports.Hand.CloseUpOwnHand(picture);
                break;
            }
        }
        gs.Hand.EmperorSeat = static_cast<std::int16_t>(ViewSeatOfMask(gs, m.ReceiverMask));
        if (gs.Hand.EmperorSeat != 0) {
            SeatState& seat = gs.Seats[gs.Hand.EmperorSeat];
            seat.CardCount = static_cast<std::int16_t>(std::min(kMaxCards, seat.CardCount + 1));
        } else if (m.HandedCard && HeldCount(gs.Seats[0]) < kMaxCards) {
            SeatState& hand = gs.Seats[0];
            const int n = HeldCount(hand);
            // The card takes picture n unless a card of the hand shows it already
            // (the player gave the card away earlier): then the first free picture.
            int picture = n;
            auto used = [&](int p) {
                for (int i = 0; i < n; ++i)
                    if (hand.Cards[i].ImageIndex == p) return true;
                return false;
            };
            for (int p = 0; used(picture) && p < kMaxCards; ++p) picture = p;
            hand.Cards[n].Code = *m.HandedCard;
            hand.Cards[n].ImageIndex = static_cast<std::int16_t>(picture);
            hand.CardCount = static_cast<std::int16_t>(n + 1);
            // Laid along the base line in the new order: nothing stays raised.
            SortHandLowered(hand, gs.Hand.OwnRaised, n + 1);
            ports.Hand.LayoutOwnHand();
        }
        ports.Hand.ShowSign(0, kEmperorEmblem, gs.Hand.EmperorSeat, 0);
        break;
    }
    default: break;
    }
}

void Decisions::OnGuard(const GuardMessage& m) {
    SessionState& gs = ctx_.State;
    const Ports& ports = ctx_.Ports;
    switch (m.Form) {
    case FormOffer: OfferPair(ctx_, DecisionSecretGuard, DecisionOpenGuard, GuardOffer); break;
    case FormWaiting: ports.Hand.ShowWaitingBanner(kGuardWaiting); break;
    case FormResult: {
        if (m.GuardKind != SecretGuardChosen && m.GuardKind != OpenGuardChosen) return;
        const std::uint32_t serial = gs.Hand.HandSerial;
        if (m.GuardKind == SecretGuardChosen) {
            gs.Hand.NoSecretGuard = false;
            ports.Hand.HideWaitingBanner();
            PlayEventAnimation(ports, kGuardSecret, 1);
            return;
        }
        PlayEffectSound(ports, kGuardShownSound);
        ports.Hand.HideWaitingBanner();
        PlayEventAnimation(ports, kGuardShown, 1);
        if (!HandStillOn(ctx_.State, serial)) return;
        DoubleStake(ctx_);
        gs.Hand.GuardSeat = static_cast<std::int16_t>(ViewSeatOfMask(gs, m.GuardMask));
        ShowGuardEmblem(ctx_);
        break;
    }
    default: break;
    }
}

void Decisions::OnRebel(const RebelMessage& m) {
    OnMarkingPhase(ctx_, kRebelPhase, m, [&] {
        SessionState& gs = ctx_.State;
        gs.Hand.GuardSeat = static_cast<std::int16_t>(ViewSeatOfMask(gs, m.GuardMask));
        ShowGuardEmblem(ctx_);
    });
}

void Decisions::OnKick(const KickMessage& m) {
    OnMarkingPhase(ctx_, kKickPhase, m, [] {});
}

}  // namespace qintar
