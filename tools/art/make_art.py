#!/usr/bin/python3
"""Makes every picture of the client from scratch: the pictures by id under
resources/pictures/<id>.gif (870-875 as <id>.jpg, JPEG data) and the windows'
design pictures under resources/design/<name>.png.

Run: /usr/bin/python3 tools/art/make_art.py   (needs python3-pil and the CJK fonts
of scripts/install-deps.sh). The output is deterministic."""
import pathlib
import shutil
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from anims import make_anims  # noqa: E402
from cards import make_cards  # noqa: E402
from design import make_design  # noqa: E402
from draw import save_anim, save_gif, save_jpeg, save_png  # noqa: E402
import pieces  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]
PICTURES = ROOT / "resources" / "pictures"
DESIGN = ROOT / "resources" / "design"

# Pictures drawn over the table that need their outside transparent.
TRANSPARENT = set(range(0, 64)) | set(range(301, 355)) | {232, 238, 239} | set(range(280, 283)) | \
    set(range(400, 405)) | set(range(522, 526))


def main():
    for folder in (PICTURES, DESIGN):
        if folder.exists():
            shutil.rmtree(folder)
        folder.mkdir(parents=True)

    stills = {}
    stills.update(make_cards(None))
    for make in (pieces.bar_buttons, pieces.dialog_buttons, pieces.play_buttons, pieces.decision_buttons,
                 pieces.phrase_buttons, pieces.badges, pieces.emblems, pieces.waiting_banners,
                 pieces.stake_banners, pieces.bubbles, pieces.ready_marks, pieces.avatars, pieces.pane_icons):
        stills.update(make())
    # Transparent corners everywhere rounded buttons sit on the table.
    for pid, img in sorted(stills.items()):
        save_gif(img, PICTURES / f"{pid}.gif", transparent=True if pid in TRANSPARENT or img.getpixel((0, 0))[3] < 128
                 else False)
    for pid, img in pieces.zoom_backgrounds().items():
        save_jpeg(img, PICTURES / f"{pid}.jpg")
    for pid, frames in make_anims().items():
        save_anim(frames, PICTURES / f"{pid}.gif", 110)
    for name, img in make_design().items():
        save_png(img, DESIGN / f"{name}.png")
    print(f"{len(list(PICTURES.iterdir()))} pictures, {len(list(DESIGN.iterdir()))} design pictures")


if __name__ == "__main__":
    main()
