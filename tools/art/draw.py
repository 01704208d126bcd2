"""Drawing helpers shared by the art script: fonts, palette, shapes, text and
GIF/JPEG/PNG writing. Everything is drawn at SS times the size and reduced,
so edges are smooth even in 256-colour GIFs."""
import math
import pathlib

from PIL import Image, ImageDraw, ImageFilter, ImageFont

SS = 4  # supersampling factor

# Colour scheme: deep green felt, gold and red accents, dark lacquer panels.
FELT = (14, 84, 52)
FELT_DARK = (7, 52, 32)
FELT_LIGHT = (30, 118, 74)
GOLD = (222, 178, 72)
GOLD_LIGHT = (252, 224, 140)
GOLD_DARK = (150, 108, 30)
RED = (186, 32, 30)
RED_DARK = (120, 16, 18)
LACQUER = (58, 22, 18)
LACQUER_LIGHT = (96, 40, 30)
INK = (24, 22, 28)
CREAM = (252, 248, 236)
WHITE = (255, 255, 255)
NIGHT = (18, 22, 52)
GREY = (128, 128, 128)

FONT_FILES = {
    "hei": "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "kai": "/usr/share/fonts/truetype/arphic/ukai.ttc",
    "ming": "/usr/share/fonts/truetype/arphic/uming.ttc",
    "sans": "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "serif": "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf",
    "cond": "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf",
}
_fonts = {}


def font(kind, px):
    key = (kind, int(px))
    if key not in _fonts:
        _fonts[key] = ImageFont.truetype(FONT_FILES[kind], max(1, int(px)))
    return _fonts[key]


def canvas(w, h, fill=(0, 0, 0, 0)):
    """A supersampled RGBA canvas for a w x h picture, and its drawer."""
    img = Image.new("RGBA", (w * SS, h * SS), fill)
    return img, ImageDraw.Draw(img)


def reduce(img, w, h):
    return img.resize((w, h), Image.LANCZOS)


def lerp(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


def vgradient(w, h, top, bottom):
    img = Image.new("RGBA", (w, h))
    d = ImageDraw.Draw(img)
    for y in range(h):
        c = lerp(top, bottom, y / max(1, h - 1))
        d.line([(0, y), (w, y)], fill=c + (255,) if len(c) == 3 else c)
    return img


def radial(w, h, inner, outer, cx=0.5, cy=0.5, scale=0.75):
    img = Image.new("RGBA", (w, h))
    px = img.load()
    r = math.hypot(w, h) * scale / 2
    for y in range(h):
        for x in range(w):
            t = min(1.0, math.hypot(x - w * cx, y - h * cy) / r)
            px[x, y] = lerp(inner, outer, t) + (255,)
    return img


def rounded_mask(size, box, radius):
    m = Image.new("L", size, 0)
    ImageDraw.Draw(m).rounded_rectangle(box, radius=radius, fill=255)
    return m


def paste_fill(img, fill_img, mask):
    img.paste(fill_img, (0, 0), mask)


def text_size(txt, f, stroke=0):
    box = f.getbbox(txt, stroke_width=stroke)
    return box[2] - box[0], box[3] - box[1], box


def draw_text_center(d, cx, cy, txt, f, fill, stroke=0, stroke_fill=None, spacing=0):
    """Draws txt centred on (cx, cy) by its ink box; spacing adds room between characters."""
    if spacing:
        widths = [text_size(ch, f, stroke)[0] for ch in txt]
        total = sum(widths) + spacing * (len(txt) - 1)
        x = cx - total / 2
        for ch, w in zip(txt, widths):
            draw_text_center(d, x + w / 2, cy, ch, f, fill, stroke, stroke_fill)
            x += w + spacing
        return
    w, h, box = text_size(txt, f, stroke)
    d.text((cx - w / 2 - box[0], cy - h / 2 - box[1]), txt, font=f, fill=fill, stroke_width=stroke,
           stroke_fill=stroke_fill)


def fit_font(kind, txt, max_w, max_h, start):
    px = start
    while px > 6:
        f = font(kind, px)
        w, h, _ = text_size(txt, f)
        if w <= max_w and h <= max_h:
            return f
        px -= 1
    return font(kind, 6)


# ---- suit shapes (in supersampled coordinates) ----------------------------

def suit_shape(d, suit, cx, cy, size, fill):
    """Draws a suit symbol of height `size` centred on (cx, cy). Suits: 0 diamonds,
    1 clubs, 2 hearts, 3 spades."""
    s = size / 2
    if suit == 0:
        d.polygon([(cx, cy - s), (cx + s * 0.72, cy), (cx, cy + s), (cx - s * 0.72, cy)], fill=fill)
    elif suit == 2:
        r = s * 0.52
        d.ellipse([cx - 2 * r + r * 0.08, cy - s * 0.82, cx + r * 0.08, cy - s * 0.82 + 2 * r], fill=fill)
        d.ellipse([cx - r * 0.08, cy - s * 0.82, cx + 2 * r - r * 0.08, cy - s * 0.82 + 2 * r], fill=fill)
        d.polygon([(cx - s * 0.98, cy - s * 0.18), (cx + s * 0.98, cy - s * 0.18), (cx, cy + s)], fill=fill)
    elif suit == 3:
        r = s * 0.5
        top = cy - s
        d.polygon([(cx, top), (cx + s * 0.95, cy + s * 0.12), (cx - s * 0.95, cy + s * 0.12)], fill=fill)
        d.ellipse([cx - 2 * r + r * 0.05, cy - s * 0.32, cx + r * 0.05, cy - s * 0.32 + 2 * r], fill=fill)
        d.ellipse([cx - r * 0.05, cy - s * 0.32, cx + 2 * r - r * 0.05, cy - s * 0.32 + 2 * r], fill=fill)
        d.polygon([(cx, cy + s * 0.2), (cx + s * 0.36, cy + s), (cx - s * 0.36, cy + s)], fill=fill)
    else:
        r = s * 0.42
        d.ellipse([cx - r, cy - s, cx + r, cy - s + 2 * r], fill=fill)
        d.ellipse([cx - s * 0.98, cy - s * 0.28, cx - s * 0.98 + 2 * r, cy - s * 0.28 + 2 * r], fill=fill)
        d.ellipse([cx + s * 0.98 - 2 * r, cy - s * 0.28, cx + s * 0.98, cy - s * 0.28 + 2 * r], fill=fill)
        d.polygon([(cx, cy - s * 0.3), (cx + s * 0.34, cy + s), (cx - s * 0.34, cy + s)], fill=fill)
        d.rectangle([cx - r * 0.5, cy - s * 0.4, cx + r * 0.5, cy + s * 0.3], fill=fill)


# ---- writing ---------------------------------------------------------------

def _to_palette(img, colors=255, transparent=False):
    """RGBA -> P. With transparent, index 255 marks pixels of alpha below 128."""
    rgba = img.convert("RGBA")
    rgb = Image.new("RGB", rgba.size, (0, 0, 0))
    rgb.paste(rgba, (0, 0), rgba)
    p = rgb.quantize(colors=colors, method=Image.MEDIANCUT, dither=Image.NONE)
    if transparent:
        alpha = rgba.getchannel("A").point(lambda a: 255 if a < 128 else 0)
        pal = p.getpalette()[: 3 * colors]
        pal += [0, 0, 0] * (256 - colors)
        pal[3 * 255: 3 * 256] = [255, 0, 255]
        p.putpalette(pal)
        p.paste(255, (0, 0), alpha)
    return p


def save_gif(img, path, transparent=False):
    path = pathlib.Path(path)
    path.parent.mkdir(parents=True, exist_ok=True)
    if transparent:
        p = _to_palette(img, 255, True)
        p.save(path, "GIF", transparency=255, optimize=False)
    else:
        p = _to_palette(img, 256 if img.size[0] * img.size[1] > 4096 else 128)
        p.save(path, "GIF", optimize=False)


def save_anim(frames, path, duration_ms, loop=0):
    """Frames share one palette so every frame keeps its colours."""
    path = pathlib.Path(path)
    path.parent.mkdir(parents=True, exist_ok=True)
    w, h = frames[0].size
    strip = Image.new("RGB", (w, h * len(frames)))
    for i, f in enumerate(frames):
        rgb = Image.new("RGB", (w, h))
        rgb.paste(f.convert("RGBA"), (0, 0), f.convert("RGBA"))
        strip.paste(rgb, (0, h * i))
    pal_img = strip.quantize(colors=256, method=Image.MEDIANCUT, dither=Image.NONE)
    out = []
    for f in frames:
        rgb = Image.new("RGB", (w, h))
        rgb.paste(f.convert("RGBA"), (0, 0), f.convert("RGBA"))
        out.append(rgb.quantize(palette=pal_img, dither=Image.NONE))
    out[0].save(path, "GIF", save_all=True, append_images=out[1:], duration=duration_ms, loop=loop,
                disposal=1, optimize=False)


def save_jpeg(img, path):
    path = pathlib.Path(path)
    path.parent.mkdir(parents=True, exist_ok=True)
    # Full colour resolution (no 4:2:0 subsampling) keeps small titles sharp.
    img.convert("RGB").save(path, "JPEG", quality=92, subsampling=0, optimize=True)


def save_png(img, path):
    path = pathlib.Path(path)
    path.parent.mkdir(parents=True, exist_ok=True)
    img.save(path, "PNG", optimize=True)


def soft_shadow(size, box, radius, blur, color=(0, 0, 0, 140)):
    sh = Image.new("RGBA", size, (0, 0, 0, 0))
    ImageDraw.Draw(sh).rounded_rectangle(box, radius=radius, fill=color)
    return sh.filter(ImageFilter.GaussianBlur(blur))
