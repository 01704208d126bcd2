#!/usr/bin/env python3
"""Writes the seed inputs of the session fuzz target into fuzz/corpus/session_fuzzer/.

Each seed is a stream of 272-byte server commands, at most ten of them (the
fuzz run's input limit), in the shapes where a table meets a faulty server:

  reconnect_mid_hand  five seated, a deal and a play, an accepted reconnect,
                      then the own seat and another seated again
  repeated_joins      the same players joined again, at their own seats and at
                      others', and another player onto a taken seat
  undecodable_cards   a deal and a play with cards that do not decode, and the
                      hand-over records with a mask of 0 and a seat twice
  odd_masks           joins and records whose masks name no seat, several
                      seats or only bits above the five seats
  trickle_after_offer a whole emperor offer, then chat lines as they come
                      in behind it, the last one only partly (a trickle)
  drop_with_backlog   chat lines and an emperor offer kept across a lost
                      link, handled after the accepted reconnect and the
                      joins that follow it

Run it again after changing a shape: python3 fuzz/make_session_seeds.py
"""

import os
import struct

COMMAND = 272
DEAL, EMPEROR, PLAY, HAND_OVER, CHAT, JOINED, RECONNECT_REPLY = 1, 2, 6, 9, 19, 20, 29

# alice is the local player (seat 0); the others sit at seats 1 to 4.
PLAYERS = [("alice", 1), ("bob", 2), ("carol", 4), ("david", 8), ("eve", 16)]


def command(kind, fields=None, texts=None, cards=None):
    c = bytearray(COMMAND)
    c[3] = kind
    for offset, value in (fields or {}).items():
        c[offset] = value & 0xFF
    for offset, text in (texts or {}).items():
        data = text.encode("gbk")
        c[offset : offset + len(data)] = data
    if cards:
        offset, codes = cards
        for i, code in enumerate(codes):
            struct.pack_into("<I", c, offset + 4 * i, code)
    return bytes(c)


def card(rank, suit, card_id):
    return suit | (rank << 8) | (card_id << 24)


def join(account, seat_mask, own_mask=1, ready=0, coins=30000):
    c = bytearray(
        command(JOINED, {6: own_mask, 226: seat_mask, 208: ready}, {16: account.title(), 48: "m3", 168: account})
    )
    struct.pack_into("<I", c, 96, coins)
    return bytes(c)


def deal(bad=()):
    codes = [card(6 + i % 10, 1 << (i % 4), i) for i in range(33)]
    for i in bad:
        codes[i] = card(40, 1, i)  # rank 40: no card
    return command(DEAL, {8: 33}, cards=(16, codes))


def play(seat_mask, next_mask, trick, codes, kind=1):
    return command(PLAY, {6: seat_mask, 11: next_mask, 15: trick, 17: len(codes), 18: kind}, cards=(20, codes))


def emperor_offer():
    return command(EMPEROR, {8: 1, 12: 1, 13: 1, 15: 1})


def chat(seat_mask, text):
    return command(CHAT, {6: seat_mask}, {16: text})


def hand_over(seat_mask, win_loss=1, outcome=1):
    return command(HAND_OVER, {6: seat_mask, 15: 1, 191: win_loss, 216: outcome, 221: 2, 222: 4})


SEEDS = {
    "reconnect_mid_hand": [join(a, m) for a, m in PLAYERS]
    + [
        deal(),
        play(2, 4, 1, [card(9, 8, 90), card(9, 4, 91)]),
        command(RECONNECT_REPLY, {15: 1}),
        join("alice", 1, ready=1, coins=30001),
        join("bob", 2, ready=1, coins=30001),
    ],
    "repeated_joins": [
        join("bob", 2),  # before the own join
        join("alice", 1),
        join("bob", 2),
        join("bob", 2, coins=5),
        join("bob", 4),  # at another seat
        join("carol", 2),  # onto bob's seat
        join("alice", 8),  # the own account at another seat
        join("zed", 1),  # onto the own seat
        join("carol", 4),
        join("carol", 4, ready=1),
    ],
    "undecodable_cards": [
        join("alice", 1),
        join("bob", 2),
        deal(bad=(0, 5, 32)),
        play(2, 1, 1, [card(9, 8, 90), card(3, 8, 91), card(9, 1, 200)]),
        hand_over(0),  # mask 0: seat 0
        hand_over(2, 2, 2),
        hand_over(2, 2, 2),  # bob twice
        hand_over(8),
        hand_over(16),
    ],
    "odd_masks": [
        join("alice", 1, own_mask=0xFF),
        join("bob", 0x18),
        join("alice", 0xE1),
        join("carol", 0),
        join("alice", 1, own_mask=0x21),
        join("dave", 0xE0),
        command(CHAT, {6: 0xFF, 9: 2, 10: 200, 11: 0x3F}, {16: "大家好"}),
        hand_over(0xE0),
        hand_over(0x03),
        hand_over(0xFF),
    ],
    "trickle_after_offer": [join("alice", 1), join("bob", 2), deal(), emperor_offer()]
    + [chat(2, "慢慢来") for _ in range(5)]
    + [chat(4, "Carol说道： 还有")[:100]],
    "drop_with_backlog": [join("alice", 1), join("bob", 2), deal()]
    + [chat(4, "Carol说道： 第%d句" % i) for i in range(1, 4)]
    + [
        emperor_offer(),
        command(RECONNECT_REPLY, {15: 1}),
        join("alice", 1, ready=1, coins=30001),
        join("bob", 2, ready=1, coins=30001),
    ],
}


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "session_fuzzer")
    os.makedirs(folder, exist_ok=True)
    for name, commands in SEEDS.items():
        assert len(commands) <= 10, name
        with open(os.path.join(folder, name), "wb") as f:
            f.write(b"".join(commands))


if __name__ == "__main__":
    main()
