"""Card faces (large 90x120, small 70x94) and the two portrait cards."""
from PIL import Image, ImageDraw

from draw import (CREAM, GOLD, GOLD_DARK, GOLD_LIGHT, INK, LACQUER, RED, RED_DARK, SS, WHITE, canvas,
                  draw_text_center, font, reduce, rounded_mask, suit_shape, text_size, vgradient)

RANK_TEXT = {3: "3", 4: "4", 5: "5", 6: "6", 7: "7", 8: "8", 9: "9", 10: "10", 11: "J", 12: "Q", 13: "K",
             14: "A", 15: "2"}
FACE_WORD = {11: "侍", 12: "后", 13: "王"}
SUIT_RED = (200, 24, 32)
SUIT_BLACK = (20, 20, 28)


def suit_colour(suit):
    return SUIT_RED if suit in (0, 2) else SUIT_BLACK


def card_base(w, h):
    """The blank card: cream face, thin dark edge, rounded corners, transparent outside."""
    img, d = canvas(w, h)
    W, H = w * SS, h * SS
    r = 6 * SS if w >= 80 else 5 * SS
    face = vgradient(W, H, (255, 253, 246), (246, 240, 224))
    img.paste(face, (0, 0), rounded_mask((W, H), [0, 0, W - 1, H - 1], r))
    d.rounded_rectangle([SS // 2, SS // 2, W - 1 - SS // 2, H - 1 - SS // 2], radius=r, outline=(60, 56, 52),
                        width=SS)
    return img, d


# The corner index must read in the strip of a card that the next card of a
# fanned row leaves open: 20 of 90 px of the large card in the own hand (about
# 19 where a row is drawn at 80 x 108), 12.7 of 70 px of the small card in the
# own hand and about 11.5 where its rows are drawn at 62.5 x 84.4. The rank and
# the suit stand in the strip's width, the rank squeezed to it where it is wider.
INDEX_BOX = {False: (2.5, 2.5, 15.5, 20.0), True: (1.6, 2.0, 9.4, 15.0)}  # left, top, width, height


def index_glyph(txt, width, height, col):
    """The rank drawn at the given size (supersampled): a bold condensed face,
    squeezed sideways where its natural width is more than the width."""
    f = font("cond", 200)
    w, h, box = text_size(txt, f)
    if txt == "10":
        # the two digits close together, as printed card indexes have them
        w1, _, b1 = text_size("1", f)
        w0, _, b0 = text_size("0", f)
        gap = 8
        w = w1 + gap + w0
        img = Image.new("L", (w, h), 0)
        gd = ImageDraw.Draw(img)
        gd.text((-b1[0], -box[1]), "1", font=f, fill=255)
        gd.text((w1 + gap - b0[0], -box[1]), "0", font=f, fill=255)
    else:
        img = Image.new("L", (w, h), 0)
        ImageDraw.Draw(img).text((-box[0], -box[1]), txt, font=f, fill=255)
    target_w = min(width, w * height / h)
    img = img.resize((max(1, int(round(target_w))), max(1, int(round(height)))), Image.LANCZOS)
    glyph = Image.new("RGBA", img.size, col + (0,))
    glyph.putalpha(img)
    return glyph


def corner_index(img, d, w, h, rank, suit, small):
    col = suit_colour(suit)
    left, top, width, height = INDEX_BOX[small]
    k = SS
    glyph = index_glyph(RANK_TEXT[rank], width * k, height * 0.62 * k, col)
    gx = int(round((left + width / 2) * k - glyph.size[0] / 2))
    img.alpha_composite(glyph, (gx, int(round(top * k))))
    suit_h = min(width * 0.95, height * 0.34)
    suit_shape(d, suit, (left + width / 2) * k, (top + height * 0.62 + 1.2 + suit_h / 2) * k, suit_h * k, col)


def pip_card(w, h, rank, suit, small):
    img, d = card_base(w, h)
    corner_index(img, d, w, h, rank, suit, small)
    W, H = w * SS, h * SS
    col = suit_colour(suit)
    # the lower right index, upside down
    low, ld = canvas(w, h)
    corner_index(low, ld, w, h, rank, suit, small)
    low = low.rotate(180)
    img.alpha_composite(low)
    if rank in FACE_WORD:
        # a framed court panel with the rank letter and its word
        x0, y0, x1, y1 = W * 0.27, H * 0.16, W * 0.79, H * 0.84
        panel = vgradient(int(x1 - x0), int(y1 - y0), (252, 236, 190), (232, 196, 120))
        img.paste(panel, (int(x0), int(y0)), rounded_mask(panel.size, [0, 0, panel.size[0] - 1, panel.size[1] - 1],
                                                          3 * SS))
        d.rounded_rectangle([x0, y0, x1, y1], radius=3 * SS, outline=GOLD_DARK, width=SS)
        d.rounded_rectangle([x0 + 2 * SS, y0 + 2 * SS, x1 - 2 * SS, y1 - 2 * SS], radius=2 * SS,
                            outline=col, width=max(1, SS // 2))
        cx = (x0 + x1) / 2
        draw_text_center(d, cx, y0 + (y1 - y0) * 0.32, FACE_WORD[rank], font("kai", (y1 - y0) * 0.36), col)
        suit_shape(d, suit, cx, y0 + (y1 - y0) * 0.72, (y1 - y0) * 0.26, col)
    elif rank == 14:
        cx, cy = W * 0.53, H * 0.52
        d.ellipse([cx - W * 0.26, cy - W * 0.26, cx + W * 0.26, cy + W * 0.26], outline=GOLD, width=SS)
        suit_shape(d, suit, cx, cy, H * 0.34, col)
    else:
        # the centre: the suit large, with the count of pips as small pips around it
        cx, cy = W * 0.53, H * 0.52
        suit_shape(d, suit, cx, cy, H * (0.30 if not small else 0.32), col)
        if not small:
            n = {15: 2}.get(rank, rank)
            # small pips on an oval around the big one, one per point of the rank
            import math
            for i in range(n):
                a = -math.pi / 2 + 2 * math.pi * i / n
                suit_shape(d, suit, cx + math.cos(a) * W * 0.22, cy + math.sin(a) * H * 0.27, H * 0.085, col)
    return reduce(img, w, h)


def joker_card(w, h, big, small):
    img, d = card_base(w, h)
    W, H = w * SS, h * SS
    col = SUIT_RED if big else SUIT_BLACK
    # the word down the strip that the next card leaves open
    f = font("cond", (12 if not small else 10) * SS)
    y = 8 * SS
    for ch in "JOKER":
        draw_text_center(d, (9.5 if not small else 6.5) * SS, y + 5 * SS, ch, f, col)
        y += (12 if not small else 10.5) * SS
    # a crowned star
    import math
    cx, cy, r = W * 0.6, H * 0.5, W * 0.26
    pts = []
    for i in range(10):
        a = -math.pi / 2 + math.pi * i / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr))
    d.polygon(pts, fill=GOLD if big else (150, 150, 160), outline=col)
    d.ellipse([cx - r * 0.25, cy - r * 0.2, cx + r * 0.25, cy + r * 0.3], fill=col)
    word = "大王" if big else "小王"
    draw_text_center(d, cx, H * 0.84, word, font("kai", H * 0.16), col)
    return reduce(img, w, h)


def portrait_card(w, h, emperor):
    """The marked jokers: the emperor's and the guard's portrait on a card."""
    img, d = card_base(w, h)
    W, H = w * SS, h * SS
    # backdrop
    back = vgradient(int(W * 0.86), int(H * 0.7), (120, 20, 24) if emperor else (16, 70, 46),
                     (60, 10, 12) if emperor else (6, 36, 24))
    img.paste(back, (int(W * 0.07), int(H * 0.06)), rounded_mask(back.size, [0, 0, back.size[0] - 1,
                                                                             back.size[1] - 1], 3 * SS))
    cx = W * 0.5
    # shoulders / robe
    robe = GOLD if emperor else (150, 160, 170)
    d.pieslice([W * 0.14, H * 0.46, W * 0.86, H * 1.02], 180, 360, fill=robe)
    d.polygon([(cx - W * 0.08, H * 0.5), (cx + W * 0.08, H * 0.5), (cx, H * 0.72)], fill=RED_DARK if emperor
              else (60, 70, 80))
    # face
    d.ellipse([cx - W * 0.17, H * 0.2, cx + W * 0.17, H * 0.47], fill=(246, 214, 176), outline=INK, width=SS // 2)
    d.arc([cx - W * 0.08, H * 0.33, cx + W * 0.08, H * 0.41], 20, 160, fill=INK, width=SS // 2)
    d.ellipse([cx - W * 0.08, H * 0.29, cx - W * 0.04, H * 0.32], fill=INK)
    d.ellipse([cx + W * 0.04, H * 0.29, cx + W * 0.08, H * 0.32], fill=INK)
    if emperor:
        # crown
        d.polygon([(cx - W * 0.2, H * 0.22), (cx - W * 0.2, H * 0.1), (cx - W * 0.1, H * 0.16), (cx, H * 0.06),
                   (cx + W * 0.1, H * 0.16), (cx + W * 0.2, H * 0.1), (cx + W * 0.2, H * 0.22)], fill=GOLD_LIGHT,
                  outline=GOLD_DARK)
        d.ellipse([cx - W * 0.03, H * 0.14, cx + W * 0.03, H * 0.18], fill=RED)
    else:
        # helmet with a plume
        d.pieslice([cx - W * 0.2, H * 0.1, cx + W * 0.2, H * 0.36], 180, 360, fill=(180, 186, 196),
                   outline=INK)
        d.polygon([(cx - W * 0.02, H * 0.1), (cx + W * 0.02, H * 0.1), (cx + W * 0.06, H * 0.02)], fill=RED)
        # sword
        d.line([(W * 0.78, H * 0.2), (W * 0.78, H * 0.66)], fill=(220, 224, 232), width=SS * 2)
        d.line([(W * 0.72, H * 0.6), (W * 0.84, H * 0.6)], fill=GOLD_DARK, width=SS * 2)
    # name plate
    d.rounded_rectangle([W * 0.1, H * 0.79, W * 0.9, H * 0.95], radius=2 * SS, fill=LACQUER, outline=GOLD)
    draw_text_center(d, cx, H * 0.87, "皇帝" if emperor else "侍卫", font("kai", H * 0.12), GOLD_LIGHT)
    # the role down the strip that the next card of the hand leaves open
    f = font("kai", 14 * SS)
    for k, ch in enumerate("皇帝" if emperor else "侍卫"):
        draw_text_center(d, 11 * SS, (17 + 17 * k) * SS, ch, f, GOLD_LIGHT, stroke=SS, stroke_fill=INK)
    return reduce(img, w, h)


def make_cards(out):
    """Returns {id: image} for every card face and the portraits."""
    pics = {}
    for s in range(4):
        for r in range(3, 16):
            key = 16 * s + r
            if key not in (18, 19):
                pics[key] = pip_card(90, 120, r, s, False)
            small_id = 300 + 13 * s + r if r <= 13 else (301 + 13 * s if r == 14 else 302 + 13 * s)
            pics[small_id] = pip_card(70, 94, r, s, True)
    pics[16] = joker_card(90, 120, False, False)
    pics[17] = joker_card(90, 120, True, False)
    pics[353] = joker_card(70, 94, False, True)
    pics[354] = joker_card(70, 94, True, True)
    pics[18] = portrait_card(90, 120, True)
    pics[19] = portrait_card(90, 120, False)
    return pics
