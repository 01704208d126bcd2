#include "session/handlers.h"

#include "play/hand.h"
#include "play/relay.h"
#include "session/handler_conventions.h"
#include "session/process_command.h"

#include <algorithm>

namespace qintar {

namespace {

constexpr int kDeclarationEmblem = 400;
constexpr int kEmperorEmblem = 401;
constexpr int kGuardEmblem = 402;
constexpr int kRebelFlag = 403;
constexpr int kKickerBoot = 404;
constexpr int kRebelsWaiting = 410;
constexpr int kGuardWaiting = 411;
constexpr int kKickWaiting = 412;
constexpr int kEnthronement = 420;
constexpr int kGuardShown = 423;
constexpr int kGuardSecret = 424;
constexpr int kKickAnimation = 425;
constexpr int kRevoltAnimation = 426;

// The multiplier only ever doubles up to 8 (open guard, revolt, kick).
constexpr std::int16_t kTopMultiplier = 8;

// An offer's common end: the clock at the own seat and the 10-second decision countdown.
void OpenDecision(const HandlerContext& context, int pendingChoice) {
    GameState& gs = context.State;
    context.Ports.Hand.ShowDecisionClock();
    gs.Hand.PendingChoice = static_cast<std::int16_t>(pendingChoice);
    gs.Hand.MyTurn = true;
    gs.Hand.Countdown = 10;
    gs.Link.DecisionClock = true;
}

void DoubleStake(const HandlerContext& context) {
    GameState& gs = context.State;
    gs.Hand.Multiplier = static_cast<std::int16_t>(std::min<int>(gs.Hand.Multiplier * 2, kTopMultiplier));
    context.Ports.Hand.ShowMultiplierBanner(gs.Hand.Multiplier);
}

// The guard's emblem at the guard's seat, beside the emperor's when they share one.
void ShowGuardEmblem(const HandlerContext& context) {
    const GameState& gs = context.State;
    context.Ports.Hand.ShowSign(1, kGuardEmblem, gs.Hand.GuardSeat, gs.Hand.GuardSeat == gs.Hand.EmperorSeat ? 1 : 0);
}

}  // namespace

void Decisions::OnEmperor(const EmperorMessage& m) {
    GameState& gs = ctx_.State;
    const Ports& ports = ctx_.Ports;
    if (m.Form == 1) {
        const auto row = EmperorOfferRow(m.OfferLoneEmperor, m.OfferThrone, m.OfferAbdicate, m.OfferPass);
        for (const OfferedButton& b : row) ports.Hand.ShowDecisionButton(b.Button, b.Steps);
        OpenDecision(ctx_, m.OfferPass ? 1 : 2);
        return;
    }
    if (m.Form != 2) return;
    switch (m.AnnouncementKind) {
    case 1: {  // enthronement
        const std::uint32_t serial = gs.Hand.HandSerial;
        PlayEffectSound(ports, "dengji.wav");
        PlayEventAnimation(ports, kEnthronement, 1);
        if (!HandStillOn(ctx_.State, serial)) return;
        gs.Hand.EmperorSeat = static_cast<std::int16_t>(ViewSeatOfMask(gs, m.AnnouncedMask));
        ports.Hand.ShowSign(0, kEmperorEmblem, gs.Hand.EmperorSeat, 0);
        break;
    }
    case 2: {  // declaration: the own marked jokers become plain jokers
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
    case 3: {  // the emperor's card handed over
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
            gs.Hand.OwnRaised[n] = false;
            hand.CardCount = static_cast<std::int16_t>(n + 1);
            SortHand(hand, n + 1);
            ports.Hand.LayoutOwnHand();
        }
        ports.Hand.ShowSign(0, kEmperorEmblem, gs.Hand.EmperorSeat, 0);
        break;
    }
    default: break;
    }
}

void Decisions::OnGuard(const GuardMessage& m) {
    GameState& gs = ctx_.State;
    const Ports& ports = ctx_.Ports;
    switch (m.Form) {
    case 1:
        ports.Hand.ShowDecisionButton(4, 0);
        ports.Hand.ShowDecisionButton(5, 1);
        OpenDecision(ctx_, 3);
        break;
    case 3: ports.Hand.ShowWaitingBanner(kGuardWaiting); break;
    case 2: {
        if (m.GuardKind != 1 && m.GuardKind != 2) return;
        const std::uint32_t serial = gs.Hand.HandSerial;
        if (m.GuardKind == 1) {
            gs.Hand.NoSecretGuard = false;
            ports.Hand.HideWaitingBanner();
            PlayEventAnimation(ports, kGuardSecret, 1);
            return;
        }
        PlayEffectSound(ports, "liangjian.wav");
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
    GameState& gs = ctx_.State;
    const Ports& ports = ctx_.Ports;
    ports.Hand.HideWaitingBanner();
    switch (m.Form) {
    case 1:
        ports.Hand.ShowDecisionButton(6, 0);
        ports.Hand.ShowDecisionButton(7, 1);
        OpenDecision(ctx_, 4);
        break;
    case 3: ports.Hand.ShowWaitingBanner(kRebelsWaiting); break;
    case 2: {
        if (m.Revolt) {
            const std::uint32_t serial = gs.Hand.HandSerial;
            PlayEffectSound(ports, "fan.wav");
            PlayEventAnimation(ports, kRevoltAnimation, 2);
            if (!HandStillOn(ctx_.State, serial)) return;
            DoubleStake(ctx_);
            gs.Hand.GuardSeat = static_cast<std::int16_t>(ViewSeatOfMask(gs, m.GuardMask));
            ShowGuardEmblem(ctx_);
        }
        for (int i = 0; i < 4; ++i) {
            if (m.RawRebelMasks[i] == 0) continue;
            ports.Hand.ShowSign(2 + i, kRebelFlag, ViewSeatOfMask(gs, m.RebelMasks[i]), 0);
        }
        break;
    }
    default: break;
    }
}

void Decisions::OnKick(const KickMessage& m) {
    GameState& gs = ctx_.State;
    const Ports& ports = ctx_.Ports;
    ports.Hand.HideWaitingBanner();
    switch (m.Form) {
    case 1:
        ports.Hand.ShowDecisionButton(8, 0);
        ports.Hand.ShowDecisionButton(9, 1);
        OpenDecision(ctx_, 5);
        break;
    case 3: ports.Hand.ShowWaitingBanner(kKickWaiting); break;
    case 2: {
        if (m.Kick) {
            const std::uint32_t serial = gs.Hand.HandSerial;
            PlayEffectSound(ports, "ti.wav");
            PlayEventAnimation(ports, kKickAnimation, 1);
            if (!HandStillOn(ctx_.State, serial)) return;
            DoubleStake(ctx_);
        }
        for (int i = 0; i < 3; ++i) {
            if (m.RawKickerMasks[i] == 0) continue;
            const int view = ViewSeatOfMask(gs, m.KickerMasks[i]);
            ports.Hand.ShowSign(6 + i, kKickerBoot, view, KickerPlace(view, gs.Hand.EmperorSeat, gs.Hand.GuardSeat));
        }
        break;
    }
    default: break;
    }
}

}  // namespace qintar
