#!/usr/bin/python3
"""Renders every picture by id (first frame, with its id and size under it) into
one PNG, and the design pictures into a second, so the art can be reviewed at
a glance.

Run: /usr/bin/python3 tools/contact_sheet/contact_sheet.py [OUT.png]
(default build/contact_sheet.png; the design sheet goes beside it as
contact_sheet_design.png)."""
import pathlib
import sys

from PIL import Image, ImageDraw, ImageFont

ROOT = pathlib.Path(__file__).resolve().parents[2]
FONT = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 11)
BG = (54, 58, 64)
CELL_PAD = 6


def checker(w, h):
    img = Image.new("RGB", (w, h), (200, 200, 200))
    d = ImageDraw.Draw(img)
    for y in range(0, h, 8):
        for x in range(0, w, 8):
            if (x // 8 + y // 8) % 2:
                d.rectangle([x, y, x + 7, y + 7], fill=(160, 160, 160))
    return img


def render(entries, out, max_width=1400, scale_big=1.0):
    """entries: (label, image) pairs, laid out in rows."""
    cells = []
    for label, img in entries:
        img = img.convert("RGBA")
        if scale_big != 1.0 and img.size[0] > 200:
            img = img.resize((int(img.size[0] * scale_big), int(img.size[1] * scale_big)), Image.LANCZOS)
        tile = checker(*img.size)
        tile.paste(img, (0, 0), img)
        cells.append((label, tile))
    rows, row, x, row_h = [], [], 0, 0
    for label, tile in cells:
        w = max(tile.size[0], int(FONT.getlength(label))) + CELL_PAD * 2
        h = tile.size[1] + 16 + CELL_PAD * 2
        if row and x + w > max_width:
            rows.append((row, row_h))
            row, x, row_h = [], 0, 0
        row.append((x, w, label, tile))
        x += w
        row_h = max(row_h, h)
    if row:
        rows.append((row, row_h))
    sheet = Image.new("RGB", (max_width, sum(h for _, h in rows) + 10), BG)
    d = ImageDraw.Draw(sheet)
    y = 5
    for row, h in rows:
        for x, w, label, tile in row:
            sheet.paste(tile, (x + (w - tile.size[0]) // 2, y + CELL_PAD))
            d.text((x + w / 2, y + CELL_PAD + tile.size[1] + 9), label, font=FONT, fill=(255, 255, 255), anchor="mm")
        y += h
    out.parent.mkdir(parents=True, exist_ok=True)
    sheet.save(out)
    return out


def main():
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "build" / "contact_sheet.png"
    pics = sorted((ROOT / "resources" / "pictures").iterdir(), key=lambda p: int(p.stem))
    entries = []
    for p in pics:
        with Image.open(p) as img:
            frames = getattr(img, "n_frames", 1)
            label = f"{p.stem} {img.size[0]}x{img.size[1]}" + (f" ({frames} fr)" if frames > 1 else "")
            entries.append((label, img.convert("RGBA").copy()))
    render(entries, out)
    design = sorted((ROOT / "resources" / "design").glob("*.png"))
    render([(f"{p.stem} {Image.open(p).size[0]}x{Image.open(p).size[1]}", Image.open(p).copy()) for p in design],
           out.with_name(out.stem + "_design.png"), max_width=1600, scale_big=0.5)
    print(out)


if __name__ == "__main__":
    main()
