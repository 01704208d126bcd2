"""The GIF files the decoder's scripts find on the system (bench/gif_corpus.h finds the same for the programs)."""
import pathlib

# GIFs shipped in Debian packages (Tk's images, documentation pictures and icons).
REAL_WORLD_DIRS = [
    "/usr/share/tcltk/tk8.6/images",
    "/usr/share/qt6/doc/global/template/images",
    "/usr/share/doc/cmake-data",
    "/usr/share/doc/libxslt1-dev/html",
    "/usr/share/doc/cscope/contrib/webcscope/icons",
]


def real_world_gifs():
    """The installed real-world GIFs, folder by folder, each folder's sorted."""
    found = []
    for d in REAL_WORLD_DIRS:
        if pathlib.Path(d).is_dir():
            found += sorted(pathlib.Path(d).glob("*.gif"))
    return found
