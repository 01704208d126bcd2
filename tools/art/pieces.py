"""Buttons, avatars, emblems, banners, bubbles, badges and icons by id."""
import math
import random

from PIL import Image, ImageDraw, ImageFilter

from draw import (CREAM, FELT, FELT_DARK, FELT_LIGHT, GOLD, GOLD_DARK, GOLD_LIGHT, GREY, INK, LACQUER,
                  LACQUER_LIGHT, NIGHT, RED, RED_DARK, SS, WHITE, canvas, draw_text_center, fit_font, font,
                  lerp, reduce, rounded_mask, text_size, vgradient)

# Button looks: normal, highlighted (under the mouse) and greyed.
STYLES = {
    "red": {"normal": ((196, 50, 40), (120, 18, 16)), "hover": ((236, 96, 64), (168, 36, 24)),
            "text": GOLD_LIGHT, "edge": GOLD},
    "green": {"normal": ((40, 132, 84), (10, 70, 40)), "hover": ((70, 178, 116), (20, 104, 60)),
              "text": CREAM, "edge": GOLD},
    "lacquer": {"normal": ((110, 50, 34), (52, 20, 14)), "hover": ((160, 84, 48), (90, 38, 22)),
                "text": GOLD_LIGHT, "edge": GOLD_DARK},
    "blue": {"normal": ((52, 92, 170), (22, 42, 100)), "hover": ((90, 134, 214), (40, 70, 150)),
             "text": CREAM, "edge": GOLD},
}


def button(w, h, caption, style="red", state="normal", kind="hei", radius=None):
    img, d = canvas(w, h)
    W, H = w * SS, h * SS
    st = STYLES[style]
    r = (radius if radius is not None else min(8, h // 3)) * SS
    if state == "grey":
        top, bottom, txt, edge = (150, 150, 150), (96, 96, 96), (206, 206, 206), (120, 120, 120)
    else:
        top, bottom = st[state]
        txt, edge = (st["text"], st["edge"]) if state == "normal" else (WHITE, GOLD_LIGHT)
    body = vgradient(W, H, top, bottom)
    img.paste(body, (0, 0), rounded_mask((W, H), [0, 0, W - 1, H - 1], r))
    # gloss on the upper half
    gloss = Image.new("RGBA", (W, H), (255, 255, 255, 0))
    gd = ImageDraw.Draw(gloss)
    gd.rounded_rectangle([SS * 2, SS * 2, W - SS * 2, H * 0.48], radius=r, fill=(255, 255, 255, 46))
    img.alpha_composite(gloss)
    d.rounded_rectangle([SS // 2, SS // 2, W - 1 - SS // 2, H - 1 - SS // 2], radius=r, outline=edge,
                        width=SS if h < 30 else int(SS * 1.5))
    if state == "hover":
        d.rounded_rectangle([SS * 2, SS * 2, W - 1 - SS * 2, H - 1 - SS * 2], radius=max(1, r - SS),
                            outline=(255, 240, 180), width=SS // 2)
    f = fit_font(kind, caption, W * 0.84, H * 0.62, int(H * 0.6))
    shadow = (40, 10, 6) if state != "grey" else (90, 90, 90)
    draw_text_center(d, W / 2 + SS * 0.6, H / 2 + SS * 0.8, caption, f, shadow)
    draw_text_center(d, W / 2, H / 2, caption, f, txt)
    return reduce(img, w, h)


def bar_buttons():
    """150-169 (large) and 283-300 (small): the button bar, normal and highlighted."""
    labels = ["发送", "聊天", "开始", "继续", "设置", "隐藏", "战绩", "历史", "规则", "退出"]
    pics = {}
    for p, lab in enumerate(labels):
        style = "red" if lab in ("开始", "继续") else ("lacquer" if lab != "发送" else "green")
        w = 50 if p == 0 else 60
        pics[150 + 2 * p] = button(w, 30, lab, style, "normal")
        pics[151 + 2 * p] = button(w, 30, lab, style, "hover")
        if p >= 1:
            pics[281 + 2 * p] = button(47, 23, lab, style, "normal")
            pics[282 + 2 * p] = button(47, 23, lab, style, "hover")
    return pics


def dialog_buttons():
    """170-177: 确定, its highlight, 取消, its highlight, 关闭, 开启, 蓝底, 绿底."""
    return {
        170: button(65, 30, "确定", "red"), 171: button(65, 30, "确定", "red", "hover"),
        172: button(65, 30, "取消", "lacquer"), 173: button(65, 30, "取消", "lacquer", "hover"),
        174: button(65, 30, "关闭", "lacquer"), 175: button(65, 30, "开启", "green"),
        176: button(65, 30, "蓝底", "blue"), 177: button(65, 30, "绿底", "green"),
    }


def play_buttons():
    """178-192: 出牌, 提示, 过 (normal, highlighted, greyed) 60x40; 排序, 上一轮, 恢复 62x25."""
    pics = {}
    for i, (lab, style) in enumerate([("出牌", "red"), ("提示", "green"), ("过", "lacquer")]):
        for j, state in enumerate(["normal", "hover", "grey"]):
            pics[178 + 3 * i + j] = button(60, 40, lab, style, state, kind="kai" if lab == "过" else "hei")
    pics[187] = button(62, 25, "排序", "green")
    pics[188] = button(62, 25, "排序", "green", "grey")
    pics[189] = button(62, 25, "上一轮", "lacquer")
    pics[190] = button(62, 25, "上一轮", "lacquer", "hover")
    pics[191] = button(62, 25, "恢复", "lacquer")
    pics[192] = button(62, 25, "恢复", "lacquer", "hover")
    return pics


def decision_buttons():
    """526-532 and their highlights 533-539, 60x40, in the calligraphic hand."""
    labels = {526: ("登基", "red"), 527: ("让位", "lacquer"), 528: ("独保", "red"), 529: ("明保", "green"),
              530: ("反", "red"), 531: ("踢", "lacquer"), 532: ("暗保", "blue")}
    pics = {}
    for pid, (lab, style) in labels.items():
        pics[pid] = button(60, 40, lab, style, "normal", kind="kai")
        pics[pid + 7] = button(60, 40, lab, style, "hover", kind="kai")
    return pics


# Dark bodies for the small phrase buttons, so that their captions stand out at 13 pixels and, stretched, at 10.
LABEL_STYLES = {
    "lacquer": {"normal": ((78, 30, 20), (36, 12, 8)), "hover": ((104, 44, 26), (56, 20, 10))},
    "green": {"normal": ((22, 84, 50), (6, 40, 22)), "hover": ((30, 108, 64), (10, 58, 32))},
}


def native_caption(img, caption, max_w, max_h, cx, cy, fill, kind="hei"):
    """Writes caption onto a picture at its own size, as large as fits max_w x max_h and centred on (cx, cy):
    drawn after the reduction, so the font's hinting keeps its strokes on whole pixels."""
    d = ImageDraw.Draw(img)
    f = fit_font(kind, caption, max_w, max_h, int(max_h) + 1)
    w, h, box = text_size(caption, f)
    d.text((round(cx - w / 2 - box[0]), round(cy - h / 2 - box[1])), caption, font=f, fill=fill)


def label_button(w, h, caption, style, state="normal"):
    """A button too small for the bar's look: a flat dark body with a thin edge and its caption filling
    the whole height."""
    img, d = canvas(w, h)
    W, H = w * SS, h * SS
    top, bottom = LABEL_STYLES[style][state]
    img.paste(vgradient(W, H, top, bottom), (0, 0), rounded_mask((W, H), [0, 0, W - 1, H - 1], 2 * SS))
    edge = GOLD_DARK if state == "normal" else GOLD_LIGHT
    d.rounded_rectangle([SS // 2, SS // 2, W - 1 - SS // 2, H - 1 - SS // 2], radius=2 * SS, outline=edge,
                        width=SS // 2)
    out = reduce(img, w, h)
    native_caption(out, caption, w - 3, h, w / 2, h / 2, WHITE if state == "hover" else (255, 232, 150))
    return out


def phrase_buttons():
    """516/517 the two phrase lists, 518/519 under the mouse; 57x13, shown stretched to 45x10 on small screens."""
    return {516: label_button(57, 13, "常用短语", "lacquer"), 517: label_button(57, 13, "语音短语", "green"),
            518: label_button(57, 13, "常用短语", "lacquer", "hover"),
            519: label_button(57, 13, "语音短语", "green", "hover")}


def badges():
    """522-525: the finish badges 头客, 二客, 三客, 二落; 70x30."""
    pics = {}
    for pid, lab, col in [(522, "头客", (206, 160, 40)), (523, "二客", (170, 176, 188)), (524, "三客", (186, 116, 60)),
                          (525, "二落", (110, 110, 120))]:
        img, d = canvas(70, 30)
        W, H = 70 * SS, 30 * SS
        body = vgradient(W, H, lerp(col, WHITE, 0.35), lerp(col, INK, 0.25))
        # a ribbon with notched ends
        mask = Image.new("L", (W, H), 0)
        md = ImageDraw.Draw(mask)
        md.polygon([(0, 0), (W, 0), (W - H * 0.3, H / 2), (W, H), (0, H), (H * 0.3, H / 2)], fill=255)
        img.paste(body, (0, 0), mask)
        d.line([(H * 0.3, H * 0.14), (W - H * 0.3, H * 0.14)], fill=(255, 255, 255, 120), width=SS)
        f = font("kai", H * 0.72)
        draw_text_center(d, W / 2 + SS, H / 2 + SS, lab, f, (40, 20, 10))
        draw_text_center(d, W / 2, H / 2, lab, f, RED_DARK if pid != 525 else WHITE)
        pics[pid] = reduce(img, 70, 30)
    return pics


def badge_circle(d, W, H):
    d.ellipse([SS, SS, W - SS, H - SS], fill=(20, 110, 64), outline=GOLD, width=int(SS * 1.5))
    d.ellipse([SS * 4, SS * 4, W - SS * 4, H - SS * 4], outline=(120, 200, 150), width=SS // 2)


def emblems():
    """400-404: the role emblems on a circular green badge, 40x40."""
    pics = {}
    for pid in range(400, 405):
        img, d = canvas(40, 40)
        W = H = 40 * SS
        badge_circle(d, W, H)
        c = W / 2
        if pid == 400:  # a declaration: an imperial edict scroll
            d.rectangle([c - W * 0.24, c - H * 0.2, c + W * 0.24, c + H * 0.2], fill=(250, 222, 120),
                        outline=GOLD_DARK, width=SS)
            d.rectangle([c - W * 0.3, c - H * 0.24, c - W * 0.22, c + H * 0.24], fill=RED_DARK)
            d.rectangle([c + W * 0.22, c - H * 0.24, c + W * 0.3, c + H * 0.24], fill=RED_DARK)
            draw_text_center(d, c, c, "诏", font("kai", H * 0.32), RED_DARK)
        elif pid == 401:  # the emperor: a crown
            d.polygon([(c - W * 0.26, c + H * 0.16), (c - W * 0.28, c - H * 0.16), (c - W * 0.12, c - H * 0.02),
                       (c, c - H * 0.26), (c + W * 0.12, c - H * 0.02), (c + W * 0.28, c - H * 0.16),
                       (c + W * 0.26, c + H * 0.16)], fill=GOLD_LIGHT, outline=GOLD_DARK)
            d.rectangle([c - W * 0.26, c + H * 0.12, c + W * 0.26, c + H * 0.22], fill=GOLD, outline=GOLD_DARK)
            d.ellipse([c - W * 0.04, c - H * 0.06, c + W * 0.04, c + H * 0.02], fill=RED)
        elif pid == 402:  # the guard: a sword
            blade = [(c - W * 0.2, c + H * 0.2), (c + W * 0.16, c - H * 0.16), (c + W * 0.24, c - H * 0.24),
                     (c + W * 0.2, c - H * 0.12), (c - W * 0.16, c + H * 0.24)]
            d.polygon(blade, fill=(230, 234, 240), outline=(90, 96, 110))
            d.line([(c - W * 0.24, c + H * 0.08), (c - W * 0.08, c + H * 0.24)], fill=GOLD, width=SS * 3)
            d.line([(c - W * 0.2, c + H * 0.2), (c - W * 0.28, c + H * 0.28)], fill=LACQUER, width=SS * 3)
        elif pid == 403:  # a rebel: a red flag
            d.line([(c - W * 0.18, c - H * 0.28), (c - W * 0.18, c + H * 0.3)], fill=(120, 80, 40), width=SS * 2)
            d.polygon([(c - W * 0.16, c - H * 0.28), (c + W * 0.28, c - H * 0.18), (c + W * 0.2, c - H * 0.06),
                       (c + W * 0.28, c + H * 0.06), (c - W * 0.16, c + H * 0.04)], fill=(222, 30, 30),
                      outline=RED_DARK)
        else:  # a kicker: a boot
            d.polygon([(c - W * 0.12, c - H * 0.28), (c + W * 0.06, c - H * 0.28), (c + W * 0.06, c + H * 0.06),
                       (c + W * 0.3, c + H * 0.14), (c + W * 0.3, c + H * 0.26), (c - W * 0.14, c + H * 0.26)],
                      fill=(120, 70, 36), outline=(50, 26, 10))
            d.line([(c - W * 0.14, c + H * 0.2), (c + W * 0.3, c + H * 0.2)], fill=INK, width=SS * 2)
            d.line([(c - W * 0.12, c - H * 0.2), (c + W * 0.06, c - H * 0.2)], fill=GOLD, width=SS)
        pics[pid] = reduce(img, 40, 40)
    return pics


def dark_banner(w, h, text, sub=None):
    img, d = canvas(w, h)
    W, H = w * SS, h * SS
    body = vgradient(W, H, (40, 16, 14), (14, 6, 6))
    img.paste(body, (0, 0), rounded_mask((W, H), [0, 0, W - 1, H - 1], 10 * SS))
    d.rounded_rectangle([SS, SS, W - SS, H - SS], radius=10 * SS, outline=GOLD, width=SS * 2)
    d.rounded_rectangle([SS * 6, SS * 6, W - SS * 6, H - SS * 6], radius=6 * SS, outline=GOLD_DARK, width=SS)
    # cloud scrolls in the corners
    for cx, cy in [(SS * 16, SS * 16), (W - SS * 16, SS * 16), (SS * 16, H - SS * 16), (W - SS * 16, H - SS * 16)]:
        d.arc([cx - SS * 6, cy - SS * 6, cx + SS * 6, cy + SS * 6], 0, 300, fill=GOLD_DARK, width=SS)
    f = fit_font("kai", text, W * 0.84, H * 0.34, int(H * 0.3))
    draw_text_center(d, W / 2, H * (0.42 if sub else 0.5), text, f, GOLD_LIGHT, stroke=SS, stroke_fill=(60, 20, 0))
    if sub:
        draw_text_center(d, W / 2, H * 0.72, sub, font("hei", H * 0.13), (220, 200, 160))
    return reduce(img, w, h)


def waiting_banners():
    """410-412: the centre waiting banners of the rebel, guard and kick phases, 250x120."""
    return {410: dark_banner(250, 120, "起义军正在密谋…", "请稍候"),
            411: dark_banner(250, 120, "侍卫正在选择保驾方式…", "请稍候"),
            412: dark_banner(250, 120, "对方正在决定是否踢", "请稍候")}


def palace_night(w, h, seed=7):
    img, d = canvas(w, h)
    W, H = w * SS, h * SS
    img.paste(vgradient(W, H, (10, 14, 44), (44, 30, 70)), (0, 0))
    rnd = random.Random(seed)
    for _ in range(40):
        x, y = rnd.random() * W, rnd.random() * H * 0.6
        r = rnd.choice([1, 1, 2]) * SS / 2
        d.ellipse([x - r, y - r, x + r, y + r], fill=(255, 250, 220))
    d.ellipse([W * 0.84, H * 0.1, W * 0.84 + H * 0.34, H * 0.44], fill=(255, 240, 190))
    # the palace silhouette: roofs with upturned eaves
    base = H * 0.98
    sil = (14, 8, 20)
    for (x0, x1, top, roof) in [(0.02, 0.3, 0.72, 0.6), (0.28, 0.72, 0.62, 0.44), (0.7, 0.98, 0.72, 0.6)]:
        X0, X1 = W * x0, W * x1
        d.rectangle([X0 + W * 0.03, H * top, X1 - W * 0.03, base], fill=sil)
        d.polygon([(X0 - W * 0.01, H * top + SS * 2), (X0 + W * 0.04, H * roof + (H * top - H * roof) * 0.5),
                   ((X0 + X1) / 2, H * roof), (X1 - W * 0.04, H * roof + (H * top - H * roof) * 0.5),
                   (X1 + W * 0.01, H * top + SS * 2)], fill=sil)
        for k in range(3):
            lx = X0 + (X1 - X0) * (0.3 + 0.2 * k)
            d.rectangle([lx - SS * 2, H * top + SS * 6, lx + SS * 2, H * top + SS * 12], fill=(250, 190, 90))
    return img, d


def stake_banners():
    """431, 432, 434: the stake banner, a palace at night with the gold words n倍; 300x75."""
    pics = {}
    for m in (1, 2, 4):
        img, d = palace_night(300, 75, seed=m)
        W, H = 300 * SS, 75 * SS
        d.rectangle([SS, SS, W - SS, H - SS], outline=GOLD, width=SS * 2)
        f = font("kai", H * 0.62)
        draw_text_center(d, W / 2, H * 0.5, f"{m}倍", f, GOLD_LIGHT, stroke=SS * 2, stroke_fill=(80, 30, 0))
        pics[430 + m] = reduce(img, 300, 75)
    return pics


def pass_bubble(w, h, tail):
    """A white speech bubble with a red 过; tail one of 'lower-left', 'upper-left', 'upper-right'."""
    img, d = canvas(w, h)
    W, H = w * SS, h * SS
    top = H * 0.24 if tail.startswith("upper") else SS * 3
    bottom = H - SS * 3 if tail.startswith("upper") else H * 0.76
    box = [SS * 3, top, W - SS * 3, bottom]
    if tail == "lower-left":
        tri = [(W * 0.22, bottom - SS * 8), (W * 0.42, bottom - SS * 8), (W * 0.08, H - SS * 2)]
    elif tail == "upper-left":
        tri = [(W * 0.22, top + SS * 8), (W * 0.42, top + SS * 8), (W * 0.08, SS * 2)]
    else:
        tri = [(W * 0.58, top + SS * 8), (W * 0.78, top + SS * 8), (W * 0.92, SS * 2)]
    outline = (60, 50, 50)
    d.ellipse(box, fill=WHITE, outline=outline, width=SS * 2)
    d.polygon(tri, fill=WHITE, outline=outline)
    d.line([tri[0], tri[2]], fill=outline, width=SS * 2)
    d.line([tri[1], tri[2]], fill=outline, width=SS * 2)
    d.polygon([(tri[0][0] + SS * 2, tri[0][1]), (tri[1][0] - SS * 2, tri[1][1]),
               ((tri[0][0] + tri[1][0]) / 2, (tri[0][1] + tri[1][1]) / 2)], fill=WHITE)
    d.ellipse([box[0] + SS * 2, box[1] + SS * 2, box[2] - SS * 2, box[3] - SS * 2], fill=WHITE)
    cy = (top + bottom) / 2
    draw_text_center(d, W / 2, cy, "过", font("kai", (bottom - top) * 0.62), (210, 20, 20))
    return reduce(img, w, h)


def bubbles():
    """232 (view 1), 239 (view 2), 238 (views 3 and 4): the pass bubbles."""
    return {232: pass_bubble(131, 102, "lower-left"), 239: pass_bubble(131, 102, "upper-left"),
            238: pass_bubble(129, 100, "upper-right")}


def ready_marks():
    """280-282: the ready mark by wealth class (bronze, silver, gold); 44x32."""
    pics = {}
    for i, col in enumerate([(196, 120, 60), (200, 206, 216), (240, 196, 60)]):
        img, d = canvas(44, 32)
        W, H = 44 * SS, 32 * SS
        d.rounded_rectangle([SS, SS * 2, W - SS, H - SS * 2], radius=8 * SS, fill=lerp(col, INK, 0.15),
                            outline=lerp(col, WHITE, 0.5), width=SS * 2)
        d.rounded_rectangle([SS * 4, SS * 5, W - SS * 4, H - SS * 5], radius=5 * SS, outline=lerp(col, INK, 0.5),
                            width=SS)
        draw_text_center(d, W / 2, H / 2, "OK", font("sans", H * 0.5), WHITE, stroke=SS, stroke_fill=(40, 20, 10))
        pics[280 + i] = reduce(img, 44, 32)
    return pics


SKIN = [(250, 220, 190), (236, 196, 160), (214, 170, 130), (196, 150, 110)]
HAIR = [(30, 24, 20), (60, 40, 26), (100, 60, 30), (20, 20, 30), (140, 90, 40)]
BACKS = [(32, 96, 150), (150, 60, 50), (40, 120, 80), (120, 80, 150), (170, 130, 50), (60, 110, 120),
         (140, 50, 100), (80, 90, 110), (170, 90, 40), (50, 70, 130)]


def avatar(i):
    """Avatars 240-259: 0-9 male, 10-19 female; 85x90."""
    female = i >= 10
    rnd = random.Random(1000 + i)
    img, d = canvas(85, 90)
    W, H = 85 * SS, 90 * SS
    back = BACKS[i % 10]
    img.paste(vgradient(W, H, lerp(back, WHITE, 0.3), lerp(back, INK, 0.3)), (0, 0))
    skin = SKIN[(i * 3) % 4]
    hair = HAIR[(i * 7) % 5]
    cloth = lerp(BACKS[(i + 4) % 10], INK, 0.2)
    cx = W / 2
    if female:  # long hair behind the shoulders
        d.rounded_rectangle([cx - W * 0.27, H * 0.16, cx + W * 0.27, H * 0.78], radius=W * 0.2, fill=hair)
    d.pieslice([W * 0.08, H * 0.66, W * 0.92, H * 1.3], 180, 360, fill=cloth)
    d.polygon([(cx - W * 0.1, H * 0.68), (cx + W * 0.1, H * 0.68), (cx, H * 0.82)], fill=lerp(cloth, WHITE, 0.5))
    d.rectangle([cx - W * 0.07, H * 0.56, cx + W * 0.07, H * 0.7], fill=lerp(skin, INK, 0.1))
    d.ellipse([cx - W * 0.21, H * 0.2, cx + W * 0.21, H * 0.64], fill=skin)
    # hair on top
    if female:
        d.chord([cx - W * 0.23, H * 0.14, cx + W * 0.23, H * 0.5], 180, 360, fill=hair)
        d.ellipse([cx + W * 0.12, H * 0.12, cx + W * 0.26, H * 0.26], fill=hair)  # bun
        d.ellipse([cx + W * 0.15, H * 0.16, cx + W * 0.19, H * 0.2], fill=RED)
    else:
        style = i % 3
        if style == 0:
            d.chord([cx - W * 0.22, H * 0.15, cx + W * 0.22, H * 0.46], 180, 360, fill=hair)
        elif style == 1:
            d.chord([cx - W * 0.23, H * 0.12, cx + W * 0.23, H * 0.44], 170, 370, fill=hair)
        else:  # a cap
            d.chord([cx - W * 0.24, H * 0.12, cx + W * 0.24, H * 0.44], 180, 360, fill=lerp(back, INK, 0.5))
            d.rectangle([cx - W * 0.26, H * 0.27, cx + W * 0.26, H * 0.3], fill=lerp(back, INK, 0.6))
    # face
    ey = H * 0.4
    for sx in (-1, 1):
        d.ellipse([cx + sx * W * 0.09 - SS * 2.5, ey - SS * 2.5, cx + sx * W * 0.09 + SS * 2.5, ey + SS * 2.5],
                  fill=INK)
        d.line([(cx + sx * W * 0.09 - SS * 5, ey - SS * 6), (cx + sx * W * 0.09 + SS * 5, ey - SS * 6)],
               fill=lerp(hair, INK, 0.3), width=SS * 2)
    mouth = (200, 70, 70) if female else lerp(skin, INK, 0.45)
    smile = rnd.choice([True, True, False])
    if smile:
        d.arc([cx - W * 0.08, H * 0.46, cx + W * 0.08, H * 0.55], 20, 160, fill=mouth, width=SS * 2)
    else:
        d.line([(cx - W * 0.06, H * 0.52), (cx + W * 0.06, H * 0.52)], fill=mouth, width=SS * 2)
    if female:
        for sx in (-1, 1):
            d.ellipse([cx + sx * W * 0.13 - SS * 4, H * 0.47 - SS * 2, cx + sx * W * 0.13 + SS * 4, H * 0.47 + SS * 2],
                      fill=lerp(skin, (240, 120, 130), 0.45))
    d.rectangle([0, 0, W - 1, H - 1], outline=GOLD_DARK, width=SS * 2)
    return reduce(img, 85, 90)


def avatars():
    return {240 + i: avatar(i) for i in range(20)}


def icon(kind, hover):
    """The 16x14 pane-button icons."""
    img, d = canvas(16, 14)
    W, H = 16 * SS, 14 * SS
    bg = (70, 110, 160) if hover else (44, 60, 84)
    fg = (255, 236, 160) if hover else (226, 232, 240)
    d.rounded_rectangle([0, 0, W - 1, H - 1], radius=3 * SS, fill=bg, outline=(20, 28, 40), width=SS // 2)
    c, m = W / 2, H / 2
    if kind == "block":
        d.ellipse([c - SS * 5, m - SS * 5, c + SS * 5, m + SS * 5], outline=(250, 90, 80), width=int(SS * 1.5))
        d.line([(c - SS * 3.5, m + SS * 3.5), (c + SS * 3.5, m - SS * 3.5)], fill=(250, 90, 80), width=int(SS * 1.5))
    elif kind == "zoom":
        d.ellipse([c - SS * 5, m - SS * 5, c + SS * 2, m + SS * 2], outline=fg, width=int(SS * 1.5))
        d.line([(c + SS * 1.5, m + SS * 1.5), (c + SS * 5, m + SS * 5)], fill=fg, width=SS * 2)
    elif kind == "photo":
        d.rounded_rectangle([c - SS * 6, m - SS * 3.5, c + SS * 6, m + SS * 5], radius=SS, fill=fg)
        d.rectangle([c - SS * 2.5, m - SS * 5.5, c + SS * 2.5, m - SS * 3], fill=fg)
        d.ellipse([c - SS * 3, m - SS * 2, c + SS * 3, m + SS * 4], fill=bg)
        d.ellipse([c - SS * 1.6, m - SS * 0.6, c + SS * 1.6, m + SS * 2.6], fill=fg)
    elif kind == "music":
        d.line([(c - SS * 1, m + SS * 3), (c - SS * 1, m - SS * 5)], fill=fg, width=int(SS * 1.2))
        d.line([(c + SS * 4, m + SS * 2), (c + SS * 4, m - SS * 6)], fill=fg, width=int(SS * 1.2))
        d.polygon([(c - SS * 1, m - SS * 5), (c + SS * 4, m - SS * 6), (c + SS * 4, m - SS * 4),
                   (c - SS * 1, m - SS * 3)], fill=fg)
        d.ellipse([c - SS * 4.5, m + SS * 1, c - SS * 0.5, m + SS * 4.5], fill=fg)
        d.ellipse([c + SS * 0.5, m + SS * 0, c + SS * 4.5, m + SS * 3.5], fill=fg)
    elif kind == "friend":
        d.ellipse([c - SS * 5, m - SS * 5, c - SS * 0, m - SS * 0], fill=fg)
        d.pieslice([c - SS * 7, m - SS * 0.5, c + SS * 2, m + SS * 9], 180, 360, fill=fg)
        d.line([(c + SS * 4, m - SS * 4), (c + SS * 4, m + SS * 2)], fill=(120, 230, 120), width=SS * 2)
        d.line([(c + SS * 1, m - SS * 1), (c + SS * 7, m - SS * 1)], fill=(120, 230, 120), width=SS * 2)
    elif kind == "album":
        d.rectangle([c - SS * 6, m - SS * 4.5, c + SS * 6, m + SS * 5], fill=fg)
        d.rectangle([c - SS * 4.5, m - SS * 3, c + SS * 4.5, m + SS * 3.5], fill=(90, 150, 200))
        d.polygon([(c - SS * 4.5, m + SS * 3.5), (c - SS * 1, m - SS * 0.5), (c + SS * 2, m + SS * 3.5)],
                  fill=(60, 140, 80))
        d.ellipse([c + SS * 1.5, m - SS * 2.5, c + SS * 3.5, m - SS * 0.5], fill=(250, 230, 120))
    elif kind == "speaker":
        d.polygon([(c - SS * 5, m - SS * 2), (c - SS * 2, m - SS * 2), (c + SS * 1, m - SS * 5),
                   (c + SS * 1, m + SS * 5), (c - SS * 2, m + SS * 2), (c - SS * 5, m + SS * 2)], fill=fg)
        d.arc([c - SS * 1, m - SS * 4, c + SS * 5, m + SS * 4], 300, 60, fill=fg, width=SS)
    elif kind == "video":
        d.rounded_rectangle([c - SS * 6, m - SS * 3.5, c + SS * 2, m + SS * 3.5], radius=SS, fill=fg)
        d.polygon([(c + SS * 2, m), (c + SS * 6.5, m - SS * 3.5), (c + SS * 6.5, m + SS * 3.5)], fill=fg)
    else:  # settings dot
        d.ellipse([c - SS * 4, m - SS * 4, c + SS * 4, m + SS * 4], outline=fg, width=SS * 2)
        d.ellipse([c - SS * 1.5, m - SS * 1.5, c + SS * 1.5, m + SS * 1.5], fill=fg)
    return reduce(img, 16, 14)


def pane_icons():
    """850-864: block, zoom, photo, music box (normal 850-853, highlighted 854-857), add friend
    858/859, spare 860-862, album 863/864."""
    kinds = ["block", "zoom", "photo", "music"]
    pics = {}
    for i, k in enumerate(kinds):
        pics[850 + i] = icon(k, False)
        pics[854 + i] = icon(k, True)
    pics[858] = icon("friend", False)
    pics[859] = icon("friend", True)
    pics[860] = icon("speaker", False)
    pics[861] = icon("video", False)
    pics[862] = icon("settings", False)
    pics[863] = icon("album", False)
    pics[864] = icon("album", True)
    return pics


def zoom_background(w, h, big_w):
    """870-875: the zoom windows' backgrounds (JPEG): a lacquered frame around a dark display area.
    The display sits at 110, 230 / 150, 240 / 240, 480 twips of window sizes 2625 x 2070, 4140 x 3225 and
    6510 x 5115 twips, so the frame is drawn to those proportions."""
    img, d = canvas(w, h)
    W, H = w * SS, h * SS
    img.paste(vgradient(W, H, (96, 40, 28), (40, 14, 10)), (0, 0))
    # display area, by proportion of the window size of this background
    props = {175: (110 / 2625, 230 / 2070, 2400 / 2625, 1800 / 2070),
             276: (150 / 4140, 240 / 3225, 3840 / 4140, 2880 / 3225),
             434: (240 / 6510, 480 / 5115, 6000 / 6510, 4500 / 5115)}[big_w]
    x, y, dw, dh = props
    d.rectangle([W * x - SS, H * y - SS, W * (x + dw) + SS, H * (y + dh) + SS], outline=GOLD, width=SS)
    d.rectangle([W * x, H * y, W * (x + dw), H * (y + dh)], fill=(12, 14, 18))
    d.rectangle([SS, SS, W - SS, H - SS], outline=GOLD_DARK, width=SS)
    out = reduce(img, w, h)
    # The title in the strip above the display, as tall as the strip allows (12 pixels on the smallest window).
    strip = h * y
    native_caption(out, "视频", w * 0.4, strip * 0.9, w * 0.3, strip / 2, GOLD_LIGHT)
    return out


def zoom_backgrounds():
    sizes = [(175, 138, 175), (276, 215, 276), (434, 341, 434), (137, 108, 175), (216, 168, 276), (339, 266, 434)]
    return {870 + i: zoom_background(w, h, big) for i, (w, h, big) in enumerate(sizes)}
