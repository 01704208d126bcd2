"""The windows' design pictures (not by id): table background, strips, frame skin,
dialog backgrounds, speech-bubble shapes and small controls. Saved as PNG under
resources/design/ with stable names."""
import math
import random

from PIL import Image, ImageDraw, ImageFilter

from draw import (CREAM, FELT, FELT_DARK, FELT_LIGHT, GOLD, GOLD_DARK, GOLD_LIGHT, INK, LACQUER, LACQUER_LIGHT,
                  RED, RED_DARK, SS, WHITE, canvas, draw_text_center, fit_font, font, lerp, radial, reduce,
                  rounded_mask, vgradient)
from pieces import button


def felt(w, h):
    """Deep green felt: a soft light in the middle, darker towards the edges, and a faint weave."""
    img = radial(w // 4, h // 4, FELT_LIGHT, FELT_DARK, 0.5, 0.48, 0.95).resize((w, h), Image.BICUBIC).convert("RGB")
    d = ImageDraw.Draw(img, "RGBA")  # blends: the image is RGB
    for y in range(0, h, 4):
        d.line([(0, y), (w, y)], fill=(0, 0, 0, 10))
    for x in range(0, w, 4):
        d.line([(x, 0), (x, h)], fill=(255, 255, 255, 5))
    return img


def table_background(w, h):
    s = w / 1024
    img = felt(w, h)
    d = ImageDraw.Draw(img, "RGBA")
    # the play area: a faint gold-lined oval, which the translucent side windows
    # over the table let through without crossing their text
    box = [150 * s, 150 * s, 874 * s, 560 * s]
    d.ellipse(box, outline=GOLD + (70,), width=max(1, int(2 * s)))
    d.ellipse([box[0] + 8 * s, box[1] + 8 * s, box[2] - 8 * s, box[3] - 8 * s], outline=GOLD_DARK + (55,),
              width=1)
    # a faint emblem in the centre
    mark = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    draw_text_center(ImageDraw.Draw(mark), w / 2, 355 * s, "擎穹", font("kai", 110 * s), (255, 255, 255, 255))
    mark.putalpha(mark.getchannel("A").point(lambda a: a * 16 // 255))
    out = img.convert("RGBA")
    out.alpha_composite(mark)
    return out.convert("RGB")


def lacquer_strip(w, h, inset=None, gold_bottom=True):
    img, d = canvas(w, h)
    W, H = w * SS, h * SS
    img.paste(vgradient(W, H, LACQUER_LIGHT, LACQUER), (0, 0))
    # a band of cloud scrolls
    for k in range(0, W, SS * 40):
        d.arc([k, H * 0.15, k + SS * 24, H * 0.15 + SS * 24], 180, 450, fill=lerp(GOLD_DARK, LACQUER, 0.4), width=SS)
    if gold_bottom:
        d.line([(0, H - SS * 3), (W, H - SS * 3)], fill=GOLD, width=SS * 2)
        d.line([(0, H - SS * 7), (W, H - SS * 7)], fill=GOLD_DARK, width=SS)
    if inset:
        x0, y0, x1, y1 = [v * SS for v in inset]
        d.rounded_rectangle([x0, y0, x1, y1], radius=SS * 4, fill=(30, 10, 8), outline=GOLD, width=SS)
    return reduce(img, w, h)


def bottom_bar(w, h):
    img, d = canvas(w, h)
    W, H = w * SS, h * SS
    img.paste(vgradient(W, H, LACQUER_LIGHT, (30, 10, 8)), (0, 0))
    d.line([(0, SS * 2), (W, SS * 2)], fill=GOLD, width=SS * 2)
    d.line([(0, SS * 7), (W, SS * 7)], fill=GOLD_DARK, width=SS)
    # the own portrait recess (10, 668-651) and the box of the own name, coins and
    # level (from 181, 700), which ends before the status lines and the chat box
    # at 312 and reaches below the level's line at either scale
    d.rounded_rectangle([SS * 6, SS * 13, SS * 100, SS * 113], radius=SS * 4, fill=(24, 8, 6), outline=GOLD,
                        width=SS)
    d.rounded_rectangle([SS * 174, SS * 45, SS * 307, SS * 115], radius=SS * 4, fill=(40, 16, 12, 255),
                        outline=GOLD_DARK, width=SS)
    return reduce(img, w, h)


def seat_frame(w, h):
    img, d = canvas(w, h)
    W, H = w * SS, h * SS
    d.rounded_rectangle([SS, SS, W - SS, H - SS], radius=SS * 10, fill=LACQUER, outline=GOLD, width=SS * 2)
    d.rounded_rectangle([SS * 6, SS * 11, W - SS * 6, H - SS * 11], radius=SS * 4, fill=(24, 8, 6),
                        outline=GOLD_DARK, width=SS)
    return reduce(img, w, h)


def skin():
    """46x220: the frame pieces. Title rows 0-19, borders 8 wide, bottom rows 212-219.
    Every row of the title and every column of the borders is uniform along the edge,
    so the stretched edges keep their look; the outer rim is dark, the inner edge gold."""
    w, h = 46, 220
    img = Image.new("RGB", (w, h), (66, 20, 15))
    img.paste(vgradient(w, 20, (150, 52, 36), (70, 20, 15)).convert("RGB"), (0, 0))
    d = ImageDraw.Draw(img)
    rim, body, warm = (28, 8, 6), (66, 20, 15), (104, 36, 26)
    # the title strip: a bright top edge, a shadow and a gold line under it
    d.line([(0, 0), (w, 0)], fill=GOLD_LIGHT)
    d.line([(0, 1), (w, 1)], fill=lerp(GOLD_LIGHT, (150, 52, 36), 0.6))
    d.line([(0, 17), (w, 17)], fill=(44, 12, 9))
    d.line([(0, 18), (w, 18)], fill=GOLD_DARK)
    d.line([(0, 19), (w, 19)], fill=GOLD)
    # the side borders: dark rim outside, a warm bevel, the body, gold towards the table
    for left in (True, False):
        x = (lambda k: k) if left else (lambda k: w - 1 - k)
        d.line([(x(0), 2), (x(0), h - 1)], fill=rim)
        d.line([(x(1), 20), (x(1), h - 9)], fill=warm)
        d.rectangle([min(x(2), x(5)), 20, max(x(2), x(5)), h - 9], fill=body)
        d.line([(x(6), 20), (x(6), h - 9)], fill=GOLD_DARK)
        d.line([(x(7), 20), (x(7), h - 9)], fill=GOLD)
    # the bottom border: gold towards the table, the body, a dark rim
    d.rectangle([0, h - 8, w - 1, h - 1], fill=body)
    d.line([(0, h - 8), (w, h - 8)], fill=GOLD)
    d.line([(0, h - 7), (w, h - 7)], fill=GOLD_DARK)
    d.line([(0, h - 6), (w, h - 6)], fill=warm)
    d.line([(0, h - 1), (w, h - 1)], fill=rim)
    for x0 in (0, w - 1):
        d.line([(x0, h - 8), (x0, h - 1)], fill=rim)
    return img


def frame_button(kind, state):
    img, d = canvas(16, 16)
    W = 16 * SS
    bg = {"normal": (90, 30, 22), "hover": (170, 60, 40), "pressed": (50, 14, 10)}[state]
    if kind == "close" and state == "hover":
        bg = (200, 40, 30)
    d.rounded_rectangle([0, 0, W - 1, W - 1], radius=SS * 3, fill=bg, outline=GOLD, width=SS)
    c = W / 2 + (SS if state == "pressed" else 0)
    fg = GOLD_LIGHT
    if kind == "close":
        d.line([(c - SS * 4, c - SS * 4), (c + SS * 4, c + SS * 4)], fill=fg, width=int(SS * 1.6))
        d.line([(c - SS * 4, c + SS * 4), (c + SS * 4, c - SS * 4)], fill=fg, width=int(SS * 1.6))
    else:
        d.line([(c - SS * 4, c + SS * 3), (c + SS * 4, c + SS * 3)], fill=fg, width=int(SS * 1.8))
    return reduce(img, 16, 16)


def window_icon(px):
    img, d = canvas(px, px)
    W = px * SS
    d.ellipse([SS, SS, W - SS, W - SS], fill=RED_DARK, outline=GOLD, width=SS * 2)
    draw_text_center(d, W / 2, W / 2, "擎", font("kai", W * 0.62), GOLD_LIGHT)
    return reduce(img, px, px)


def dialog_bg(w, h, title=None, band=30):
    """A dialog's background; a title stands in a band from the inner frame down to y = band."""
    img, d = canvas(w, h)
    W, H = w * SS, h * SS
    img.paste(vgradient(W, H, (70, 30, 24), (34, 12, 10)), (0, 0))
    d.rectangle([SS, SS, W - SS, H - SS], outline=GOLD, width=SS * 2)
    d.rectangle([SS * 6, SS * 6, W - SS * 6, H - SS * 6], outline=GOLD_DARK, width=SS)
    for cx, cy in [(SS * 6, SS * 6), (W - SS * 6, SS * 6), (SS * 6, H - SS * 6), (W - SS * 6, H - SS * 6)]:
        d.rectangle([cx - SS * 3, cy - SS * 3, cx + SS * 3, cy + SS * 3], fill=GOLD)
    if title:
        d.rectangle([SS * 6, SS * 6, W - SS * 6, SS * band], fill=(110, 36, 26))
        d.line([(SS * 6, SS * band), (W - SS * 6, SS * band)], fill=GOLD, width=SS)
        draw_text_center(d, W / 2, SS * (6 + band) / 2, title, font("kai", SS * (band - 6) * 0.71), GOLD_LIGHT)
    return reduce(img, w, h)


def twips(v, s):
    return v * s / 15


def score_bg(s):
    """The result sheet at scale s: the title above the portraits (from 480
    twips), and behind each seat's column and final-score box one panel of the
    lists' colour, so that the box, a few pixels off its column where the
    sheet's places put it, reads as part of the column."""
    w, h = round(twips(10185, s)), round(twips(7185, s))
    img = dialog_bg(w, h, "战绩板", band=min(30, int(twips(480, s)) - 2))
    d = ImageDraw.Draw(img)
    columns = [(105, 1920), (2115, 1920), (4140, 1920), (6120, 1950), (8160, 1905)]
    boxes = [(120, 1920), (2115, 1920), (4200, 1875), (6120, 1950), (8190, 1905)]
    for (cl, cw), (bl, bw) in zip(columns, boxes):
        left = twips(min(cl, bl), s) - 2
        right = twips(max(cl + cw, bl + bw), s) + 1
        d.rectangle([left, twips(1245, s) - 2, right, twips(6360 + 750, s) + 1], fill=(255, 192, 128),
                    outline=GOLD_DARK)
        middle = twips((1245 + 4890 + 6360) / 2, s)
        d.line([(left + 3, middle), (right - 3, middle)], fill=(200, 140, 80))
    return img


def hero_bg(s):
    """The table of hands at scale s: the portraits start 360 twips down, so the
    title stands on a plaque at the top left, above the heading of the game
    numbers and clear of the portraits (from 1800 twips across)."""
    w, h = round(twips(10740, s)), round(twips(6795, s))
    img = dialog_bg(w, h)
    d = ImageDraw.Draw(img)
    x0, y0, x1, y1 = 6, 6, twips(1740, s), twips(450, s)
    d.rectangle([x0, y0, x1, y1], fill=(110, 36, 26))
    d.line([(x0, y1), (x1, y1)], fill=GOLD)
    d.line([(x1, y0), (x1, y1)], fill=GOLD)
    draw_text_center(d, (x0 + x1) / 2, (y0 + y1) / 2 + 0.5, "英雄榜", font("kai", (y1 - y0) * 0.72), GOLD_LIGHT)
    return img


def label_picture(w, h, text):
    img, d = canvas(w, h)
    W, H = w * SS, h * SS
    d.rounded_rectangle([0, 0, W - 1, H - 1], radius=SS * 4, fill=(30, 10, 8, 200), outline=GOLD_DARK, width=SS)
    draw_text_center(d, W / 2, H / 2, text, fit_font("hei", text, W * 0.85, H * 0.7, int(H * 0.66)), GOLD_LIGHT)
    return reduce(img, w, h)


def chupai_bg():
    """178x63: the refused-play notice with its close mark at (160, 0), 17x17."""
    img = dialog_bg(178, 63)
    d = ImageDraw.Draw(img)
    f = font("hei", 16)
    draw_text_center(d, 84, 34, "出牌不符合规则", f, GOLD_LIGHT)
    img.alpha_composite(close_mark(False), (160, 0))
    return img


def close_mark(hover):
    img, d = canvas(17, 17)
    W = 17 * SS
    d.ellipse([SS, SS, W - SS, W - SS], fill=(200, 40, 30) if hover else (120, 24, 18), outline=GOLD, width=SS)
    c = W / 2
    d.line([(c - SS * 3.5, c - SS * 3.5), (c + SS * 3.5, c + SS * 3.5)], fill=WHITE, width=int(SS * 1.6))
    d.line([(c - SS * 3.5, c + SS * 3.5), (c + SS * 3.5, c - SS * 3.5)], fill=WHITE, width=int(SS * 1.6))
    return reduce(img, 17, 17)


def list_window_bg(w, h, title):
    """huifu and Talk: a title strip 17 px high over a light list area."""
    img, d = canvas(w, h)
    W, H = w * SS, h * SS
    img.paste(vgradient(W, H, (90, 40, 30), (40, 14, 10)), (0, 0))
    d.rectangle([SS, SS, W - SS, H - SS], outline=GOLD, width=SS)
    draw_text_center(d, W / 2, SS * 8.5, title, font("hei", SS * 12), GOLD_LIGHT)
    return reduce(img, w, h)


def speech_box(w, h, tail):
    """A white bubble with a dark outline; top-left pixel transparent."""
    img, d = canvas(w, h)
    W, H = w * SS, h * SS
    m = SS * 14
    if tail == "down-left":
        body = [SS * 2, SS * 2, W - SS * 2, H - m]
        tri = [(W * 0.16, H - m - SS * 8), (W * 0.32, H - m - SS * 8), (W * 0.06, H - SS * 2)]
    elif tail == "left":
        body = [m, SS * 2, W - SS * 2, H - SS * 2]
        tri = [(m + SS * 8, H * 0.4), (m + SS * 8, H * 0.62), (SS * 2, H * 0.5)]
    elif tail == "up-left":
        body = [m * 0.6, m, W - SS * 2, H - SS * 2]
        tri = [(W * 0.18, m + SS * 8), (W * 0.34, m + SS * 8), (SS * 2, SS * 2)]
    else:  # right and up
        body = [SS * 2, m, W - m * 0.6, H - SS * 2]
        tri = [(W * 0.66, m + SS * 8), (W * 0.82, m + SS * 8), (W - SS * 2, SS * 2)]
    outline = (50, 40, 40)
    d.rounded_rectangle(body, radius=SS * 16, fill=WHITE, outline=outline, width=SS * 2)
    d.polygon(tri, fill=WHITE, outline=outline)
    d.line([tri[0], tri[2]], fill=outline, width=SS * 2)
    d.line([tri[1], tri[2]], fill=outline, width=SS * 2)
    d.rounded_rectangle([body[0] + SS * 2, body[1] + SS * 2, body[2] - SS * 2, body[3] - SS * 2], radius=SS * 14,
                        fill=WHITE)
    out = reduce(img, w, h)
    # hard alpha edge: the window's shape follows the opaque pixels
    out.putalpha(out.getchannel("A").point(lambda a: 255 if a >= 128 else 0))
    return out


def bird():
    """82x80: the advertisement corner picture, a crane over clouds."""
    img, d = canvas(82, 80)
    W, H = 82 * SS, 80 * SS
    img.paste(vgradient(W, H, (40, 60, 110), (150, 90, 60)), (0, 0))
    d.ellipse([W * 0.58, H * 0.1, W * 0.86, H * 0.38], fill=(255, 220, 150))
    # crane
    d.polygon([(W * 0.1, H * 0.45), (W * 0.45, H * 0.5), (W * 0.8, H * 0.3), (W * 0.55, H * 0.56),
               (W * 0.3, H * 0.62)], fill=WHITE)
    d.line([(W * 0.45, H * 0.5), (W * 0.22, H * 0.3)], fill=WHITE, width=SS * 2)
    d.ellipse([W * 0.18, H * 0.26, W * 0.25, H * 0.33], fill=RED)
    for k in range(3):
        d.arc([W * (0.05 + 0.3 * k), H * 0.72, W * (0.35 + 0.3 * k), H * 0.95], 180, 360, fill=(240, 230, 220),
              width=SS * 2)
    d.rectangle([0, 0, W - 1, H - 1], outline=GOLD, width=SS * 2)
    return reduce(img, 82, 80)


def ad_banner():
    """imgAd2 300x75: the advertisement strip shown until a page loads."""
    from pieces import palace_night
    img, d = palace_night(300, 75, seed=11)
    W, H = 300 * SS, 75 * SS
    d.rectangle([SS, SS, W - SS, H - SS], outline=GOLD, width=SS * 2)
    draw_text_center(d, W / 2, H * 0.5, "擎 穹", font("kai", H * 0.56), GOLD_LIGHT, stroke=SS * 2,
                     stroke_fill=(80, 30, 0))
    return reduce(img, 300, 75)


def clock():
    """Time_Img 81x38: a clock face at the left, room for the seconds at x 48."""
    img, d = canvas(81, 38)
    W, H = 81 * SS, 38 * SS
    d.rounded_rectangle([0, 0, W - 1, H - 1], radius=SS * 12, fill=(30, 12, 10, 230), outline=GOLD, width=SS * 2)
    cx, cy, r = SS * 20, H / 2, SS * 14
    d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=CREAM, outline=GOLD_DARK, width=SS * 2)
    d.line([(cx, cy), (cx, cy - r * 0.7)], fill=INK, width=SS * 2)
    d.line([(cx, cy), (cx + r * 0.5, cy + r * 0.2)], fill=RED, width=SS * 2)
    d.rounded_rectangle([SS * 44, SS * 5, SS * 76, H - SS * 5], radius=SS * 5, fill=(10, 4, 4), outline=GOLD_DARK,
                        width=SS)
    return reduce(img, 81, 38)


def location_strip():
    img, d = canvas(394, 39)
    W, H = 394 * SS, 39 * SS
    d.rounded_rectangle([0, 0, W - 1, H - 1], radius=SS * 6, fill=(34, 12, 10), outline=GOLD, width=SS)
    d.rounded_rectangle([SS * 5, SS * 4, SS * 70, H - SS * 4], radius=SS * 3, outline=GOLD_DARK, width=SS)
    return reduce(img, 394, 39)


def video_frame():
    img, d = canvas(126, 105)
    W, H = 126 * SS, 105 * SS
    d.rounded_rectangle([0, 0, W - 1, H - 1], radius=SS * 5, fill=LACQUER, outline=GOLD, width=SS * 2)
    d.rectangle([SS * 5, SS * 5, W - SS * 5, H - SS * 5], fill=(10, 10, 14), outline=GOLD_DARK, width=SS)
    return reduce(img, 126, 105)


def pane_bar(w):
    img, d = canvas(w, 17)
    W, H = w * SS, 17 * SS
    img.paste(vgradient(W, H, (70, 30, 24), (30, 10, 8)), (0, 0))
    d.line([(0, H - SS), (W, H - SS)], fill=GOLD_DARK, width=SS)
    return reduce(img, w, 17)


def open_video():
    from pieces import icon
    return icon("video", True)


def zoom_button(kind):
    img, d = canvas(17, 16)
    W, H = 17 * SS, 16 * SS
    d.rounded_rectangle([0, 0, W - 1, H - 1], radius=SS * 3, fill=(90, 30, 22), outline=GOLD, width=SS)
    c, m = W / 2, H / 2
    if kind == "close":
        d.line([(c - SS * 4, m - SS * 4), (c + SS * 4, m + SS * 4)], fill=GOLD_LIGHT, width=int(SS * 1.6))
        d.line([(c - SS * 4, m + SS * 4), (c + SS * 4, m - SS * 4)], fill=GOLD_LIGHT, width=int(SS * 1.6))
    elif kind == "enlarge":
        d.rectangle([c - SS * 4.5, m - SS * 4, c + SS * 4.5, m + SS * 4], outline=GOLD_LIGHT, width=int(SS * 1.4))
        d.line([(c - SS * 4.5, m - SS * 2.5), (c + SS * 4.5, m - SS * 2.5)], fill=GOLD_LIGHT, width=SS)
    else:
        d.line([(c - SS * 4.5, m + SS * 3), (c + SS * 4.5, m + SS * 3)], fill=GOLD_LIGHT, width=int(SS * 1.8))
    return reduce(img, 17, 16)


def hand_cursor():
    img, d = canvas(32, 32)
    S = SS
    pts = [(10, 2), (14, 2), (14, 12), (24, 13), (26, 16), (25, 26), (21, 30), (12, 30), (5, 20), (6, 17), (10, 19)]
    d.polygon([(x * S, y * S) for x, y in pts], fill=WHITE, outline=INK)
    return reduce(img, 32, 32)


def make_design():
    return {
        "table_bg": table_background(1024, 768),
        "table_bg_small": table_background(800, 600),
        "bottom_bar": bottom_bar(1024, 117),
        "top_left": lacquer_strip(342, 96, inset=(4, 10, 84, 84)),
        "top_middle": lacquer_strip(342, 92),
        "top_right": lacquer_strip(340, 96, inset=(256, 10, 336, 84)),
        "top_right_video": lacquer_strip(340, 96, inset=(210, 3, 338, 92)),
        "top_right_video_small": lacquer_strip(266, 75, inset=(164, 2, 264, 72)),
        "seat_frame_left": seat_frame(85, 86),
        "seat_frame_right": seat_frame(85, 86),
        "skin": skin(),
        "frame_close_normal": frame_button("close", "normal"),
        "frame_close_hover": frame_button("close", "hover"),
        "frame_close_pressed": frame_button("close", "pressed"),
        "frame_min_normal": frame_button("min", "normal"),
        "frame_min_hover": frame_button("min", "hover"),
        "frame_min_pressed": frame_button("min", "pressed"),
        "window_icon": window_icon(32),
        "exit_bg": dialog_bg(300, 160, "退出"),
        "other_exit_bg": dialog_bg(340, 180, "提示"),
        "reconnect_bg": dialog_bg(300, 140, "重连"),
        "vosset_bg": dialog_bg(212, 310, "音效设置"),
        "vosset_label_music": label_picture(80, 24, "背景音乐"),
        "vosset_label_system": label_picture(80, 24, "系统声音"),
        "vosset_label_function": label_picture(80, 24, "功能声音"),
        "vosset_label_table": label_picture(80, 24, "牌桌颜色"),
        "other_exit_ok": button(70, 30, "确定", "red"),
        "other_exit_cancel": button(70, 30, "取消", "lacquer"),
        "chupai_bg": chupai_bg(),
        "score_bg": score_bg(1.0),
        "hero_bg": hero_bg(1.0),
        "information_bg": dialog_bg(220, 331),
        "close_button": close_mark(False),
        "close_button_hover": close_mark(True),
        "huifu_bg": list_window_bg(319, 180, "短语"),
        "talk_bg": list_window_bg(318, 180, "聊天记录"),
        "speak_box_0": speech_box(174, 92, "down-left"),
        "speak_box_1": speech_box(198, 92, "left"),
        "speak_box_2": speech_box(208, 104, "up-left"),
        "speak_box_3": speech_box(208, 104, "up-right"),
        "bird": bird(),
        "ad_banner": ad_banner(),
        "clock": clock(),
        "location_strip": location_strip(),
        "video_frame": video_frame(),
        "pane_bar_own": pane_bar(87),
        "pane_bar_side": pane_bar(126),
        "pane_bar_top": pane_bar(145),
        "open_video": open_video(),
        "zoom_close": zoom_button("close"),
        "zoom_enlarge": zoom_button("enlarge"),
        "zoom_shrink": zoom_button("shrink"),
        "cursor_hand": hand_cursor(),
    }
