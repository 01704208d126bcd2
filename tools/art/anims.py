"""The event animations 420-426: 375x180 multi-frame GIFs."""
import math
import random

from PIL import Image, ImageDraw

from draw import (GOLD, GOLD_DARK, GOLD_LIGHT, INK, LACQUER, RED, RED_DARK, SS, WHITE, canvas, draw_text_center,
                  font, lerp, radial, reduce)

W0, H0 = 375, 180
FRAMES = 10


def backdrop(inner, outer):
    # RGB, so that drawing with an alpha colour blends into it
    return radial(W0, H0, inner, outer).resize((W0 * SS, H0 * SS)).convert("RGB")


def rays(d, cx, cy, n, phase, colour, length):
    for i in range(n):
        a = phase + 2 * math.pi * i / n
        a2 = a + math.pi / n * 0.5
        d.polygon([(cx, cy), (cx + math.cos(a) * length, cy + math.sin(a) * length),
                   (cx + math.cos(a2) * length, cy + math.sin(a2) * length)], fill=colour)


def framed(img, d):
    W, H = W0 * SS, H0 * SS
    d.rectangle([SS, SS, W - SS, H - SS], outline=GOLD, width=SS * 2)
    d.rectangle([SS * 5, SS * 5, W - SS * 5, H - SS * 5], outline=GOLD_DARK, width=SS)


def title(d, text, t, colour, stroke_colour, size=0.5, cy=0.5, kind="kai"):
    """Text that grows into place over the first frames."""
    W, H = W0 * SS, H0 * SS
    grow = min(1.0, 0.45 + t * 1.4)
    f = font(kind, H * size * grow)
    draw_text_center(d, W / 2, H * cy, text, f, colour, stroke=int(SS * 2 * grow), stroke_fill=stroke_colour)


def enthrone(i):
    t = i / (FRAMES - 1)
    img = backdrop((150, 30, 20), (40, 6, 6))
    d = ImageDraw.Draw(img, "RGBA")
    W, H = W0 * SS, H0 * SS
    rays(d, W / 2, H * 0.55, 16, t * math.pi / 8, (255, 210, 90, 60), W)
    # a crown coming down
    cy = H * (0.05 + 0.17 * min(1, t * 1.5))
    cx, s = W / 2, H * 0.16
    d.polygon([(cx - s * 1.4, cy + s), (cx - s * 1.5, cy - s * 0.2), (cx - s * 0.7, cy + s * 0.3), (cx, cy - s * 0.7),
               (cx + s * 0.7, cy + s * 0.3), (cx + s * 1.5, cy - s * 0.2), (cx + s * 1.4, cy + s)], fill=GOLD_LIGHT,
              outline=GOLD_DARK)
    d.ellipse([cx - s * 0.18, cy + s * 0.2, cx + s * 0.18, cy + s * 0.56], fill=RED)
    title(d, "登基", t, GOLD_LIGHT, (90, 20, 0), 0.42, 0.7)
    framed(img, d)
    return reduce(img, W0, H0)


def fireworks(d, t, seed):
    rnd = random.Random(seed)
    W, H = W0 * SS, H0 * SS
    for k in range(5):
        cx, cy = rnd.uniform(0.1, 0.9) * W, rnd.uniform(0.15, 0.5) * H
        start = rnd.uniform(0, 0.5)
        p = (t - start) / 0.5
        if not 0 <= p <= 1:
            continue
        col = rnd.choice([(255, 220, 90), (255, 120, 90), (140, 220, 255), (250, 250, 250)])
        r = p * H * 0.3
        for j in range(12):
            a = 2 * math.pi * j / 12
            x, y = cx + math.cos(a) * r, cy + math.sin(a) * r
            rr = SS * 2.5 * (1 - p * 0.6)
            d.ellipse([x - rr, y - rr, x + rr, y + rr], fill=col + (int(255 * (1 - p * 0.7)),))


def win(i):
    t = i / (FRAMES - 1)
    img = backdrop((30, 90, 60), (6, 30, 18))
    d = ImageDraw.Draw(img, "RGBA")
    fireworks(d, t, 421)
    title(d, "胜利", t, GOLD_LIGHT, (120, 40, 0), 0.55, 0.55)
    framed(img, d)
    return reduce(img, W0, H0)


def lose(i):
    t = i / (FRAMES - 1)
    img = backdrop((70, 70, 90), (16, 16, 24))
    d = ImageDraw.Draw(img, "RGBA")
    W, H = W0 * SS, H0 * SS
    rnd = random.Random(422)
    for _ in range(40):  # rain
        x, y = rnd.random() * W, rnd.random() * H
        y = (y + t * H * 0.8) % H
        d.line([(x, y), (x - SS * 2, y + SS * 8)], fill=(170, 180, 210, 130), width=SS)
    title(d, "失败", t, (200, 204, 214), (30, 30, 40), 0.55, 0.5 + 0.04 * t)
    framed(img, d)
    return reduce(img, W0, H0)


def sword(d, cx, cy, length, angle, colour=(236, 240, 248)):
    ca, sa = math.cos(angle), math.sin(angle)
    def p(u, v):
        return (cx + ca * u - sa * v, cy + sa * u + ca * v)
    w = length * 0.05
    d.polygon([p(0, -w), p(length * 0.85, -w), p(length, 0), p(length * 0.85, w), p(0, w)], fill=colour,
              outline=(100, 110, 130))
    d.polygon([p(-w * 0.5, -w * 3), p(w * 0.5, -w * 3), p(w * 0.5, w * 3), p(-w * 0.5, w * 3)], fill=GOLD)
    d.polygon([p(-length * 0.22, -w * 0.8), p(-w * 0.5, -w * 0.8), p(-w * 0.5, w * 0.8), p(-length * 0.22, w * 0.8)],
              fill=LACQUER)


def open_guard(i):
    t = i / (FRAMES - 1)
    img = backdrop((30, 60, 110), (6, 12, 30))
    d = ImageDraw.Draw(img, "RGBA")
    W, H = W0 * SS, H0 * SS
    # a sword swinging up, with a flash at the end
    ang = math.radians(-20 - 50 * min(1, t * 1.6))
    sword(d, W * 0.16, H * 0.82, H * 0.8, ang)
    if t > 0.55:
        a = int(200 * (1 - (t - 0.55) / 0.45))
        tip = (W * 0.16 + math.cos(ang) * H * 0.8, H * 0.82 + math.sin(ang) * H * 0.8)
        rays(d, tip[0], tip[1], 8, 0.3, (255, 255, 255, a), H * 0.25)
    title(d, "明保", t, WHITE, (20, 40, 90), 0.42, 0.42)
    draw_text_center(d, W * 0.62, H * 0.78, "侍卫亮剑", font("hei", H * 0.12), GOLD_LIGHT)
    framed(img, d)
    return reduce(img, W0, H0)


def secret_guard(i):
    t = i / (FRAMES - 1)
    img = backdrop((40, 30, 60), (6, 4, 10))
    d = ImageDraw.Draw(img, "RGBA")
    W, H = W0 * SS, H0 * SS
    # a mask of shadow sliding over the words
    title(d, "暗保", t, (190, 170, 230), (20, 10, 40), 0.5, 0.48)
    x = W * (1.1 - 1.3 * t)
    d.rectangle([x, 0, x + W * 0.5, H], fill=(0, 0, 0, 120))
    draw_text_center(d, W / 2, H * 0.82, "侍卫隐于暗处", font("hei", H * 0.11), (160, 150, 190))
    framed(img, d)
    return reduce(img, W0, H0)


def kick(i):
    t = i / (FRAMES - 1)
    img = backdrop((110, 70, 30), (30, 14, 4))
    d = ImageDraw.Draw(img, "RGBA")
    W, H = W0 * SS, H0 * SS
    # a hanging plaque that swings, bearing 踢
    ang = math.sin(t * math.pi * 2) * 0.12
    cx, cy = W / 2, H * 0.08
    pw, ph = H * 0.7, H * 0.7
    plaque = Image.new("RGBA", (int(pw), int(ph)), (0, 0, 0, 0))
    pd = ImageDraw.Draw(plaque)
    pd.rounded_rectangle([0, 0, pw - 1, ph - 1], radius=SS * 6, fill=(60, 24, 12), outline=GOLD, width=SS * 3)
    pd.rounded_rectangle([SS * 8, SS * 8, pw - SS * 8, ph - SS * 8], radius=SS * 4, outline=GOLD_DARK, width=SS)
    draw_text_center(pd, pw / 2, ph / 2, "踢", font("kai", ph * 0.62), GOLD_LIGHT, stroke=SS * 2,
                     stroke_fill=(90, 30, 0))
    rot = plaque.rotate(math.degrees(ang), resample=Image.BICUBIC, expand=True)
    x = cx - rot.size[0] / 2 + math.sin(ang) * ph * 0.5
    y = cy + H * 0.12
    d.line([(cx, cy), (x + rot.size[0] * 0.3, y + SS * 6)], fill=GOLD_DARK, width=SS)
    d.line([(cx, cy), (x + rot.size[0] * 0.7, y + SS * 6)], fill=GOLD_DARK, width=SS)
    img.paste(rot, (int(x), int(y)), rot)
    framed(img, d)
    return reduce(img, W0, H0)


def revolt(i):
    t = i / (FRAMES - 1)
    img = backdrop((120, 20, 16), (30, 4, 4))
    d = ImageDraw.Draw(img, "RGBA")
    W, H = W0 * SS, H0 * SS
    # a red pennant waving on its pole, bearing 反
    px, top, bottom = W * 0.3, H * 0.08, H * 0.95
    d.line([(px, top), (px, bottom)], fill=(150, 100, 50), width=SS * 3)
    d.ellipse([px - SS * 4, top - SS * 4, px + SS * 4, top + SS * 4], fill=GOLD)
    flag_w, flag_h = W * 0.42, H * 0.5
    pts_top, pts_bot = [], []
    n = 20
    for k in range(n + 1):
        u = k / n
        wave = math.sin(u * math.pi * 2 - t * math.pi * 2) * H * 0.04 * u
        pts_top.append((px + u * flag_w, top + SS * 4 + wave + u * H * 0.05))
        pts_bot.append((px + u * flag_w, top + SS * 4 + flag_h + wave - u * H * 0.05))
    d.polygon(pts_top + pts_bot[::-1], fill=(222, 30, 26), outline=RED_DARK)
    mid = pts_top[n // 2]
    draw_text_center(d, mid[0], mid[1] + flag_h * 0.45, "反", font("kai", flag_h * 0.7), GOLD_LIGHT, stroke=SS * 2,
                     stroke_fill=(80, 0, 0))
    draw_text_center(d, W * 0.8, H * 0.6, "造反", font("kai", H * 0.2), GOLD_LIGHT, stroke=SS, stroke_fill=(60, 0, 0))
    framed(img, d)
    return reduce(img, W0, H0)


def make_anims():
    makers = {420: enthrone, 421: win, 422: lose, 423: open_guard, 424: secret_guard, 425: kick, 426: revolt}
    return {pid: [make(i) for i in range(FRAMES)] for pid, make in makers.items()}
