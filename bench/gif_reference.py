#!/usr/bin/env python3
"""The animation control's GIF path against the reference decoder used well, side by side, class by class and file by
file: first the pictures both draw, then the time they take, warm and cold, in two orders of loading each.

    bench/gif_reference.py [--build BUILD] [--ours PROGRAM] [--runs N] [--cpu C] [--neighbour CPU] [--fresh]
                           [--class NAME ...] [--order row|turn|cold-row|cold-turn ...] [--no-compare] [--no-timing]

Both programs run on one driver (bench/gif_driver.h, over the reference's common.h, whose main it replaces) and are
linked whole (-static), so that neither spends its start on loading libraries: `gif_rgba` loads every file into the
one decoded animation the control keeps and composes every frame as the control paints it (bench/control_path.h;
`GIFFRESH=1`, --fresh: a new decoded animation for every load); `gif_rgba_reference` is the reference's own program
(its folder's wuffs_rgba.c, unchanged: its decoder and buffers kept between files, every frame composited to RGBA).
Both are built when the reference's folder is found (CMake cache variable QINTAR_GIF_REFERENCE_DIR); --ours runs
another build of ours (an older tree's, say) against the same reference. The driver gives both sides the same
allocator, the client's: every block from 128 KiB up a mapping of its own (M_MMAP_THRESHOLD 128 KiB, as the client's
main sets it, so as the animation control and any decoder in its place run; GIFMALLOC=default in the environment
leaves glibc's own on both sides instead). It reads every file before the first load, so that no figure holds the
reading, and records every load on its own, the same way on both sides (bench/call_times.h): its time and the minor
page faults it took (the pages the system had to find for it, faulted in or asked for at once). Neither side takes
the reference driver's checksum of its pictures: both hand every picture to the same hook (bench/frame_dump.h), which
counts it and, for the comparison only, writes it.

The comparison runs each program once on every file of the classes, each writing every composed picture as a whole
picture in RGBA, and compares them frame by frame, byte for byte. Where GIF89a and our rules agree the two must be the
same; a file where our rules make them differ is listed with the rule: the picture's size taken from its frames, not
from the logical screen (then the part both pictures cover must be the same), an uncovered canvas drawn opaque black
(then only pixels the reference leaves transparent may be black in ours), frame 1 kept where it asks to be taken off
again (disposal 3 on the first frame counts as 0: only pixels the reference leaves transparent may be painted in ours),
a damaged file one side refuses. Any other difference fails the run (exit status 1).

For each class the two programs then run N pairs (default 11), each pinned to core C (default 3), the order within a
pair alternating, in four orders of loading. Warm, in one process that loads many times: `row`, each file loaded
several times in a row (a client that shows one animation again and again), and `turn`, all files of the class one
after the other in every pass (a client that shows different animations in turn). Cold, in fresh processes:
`cold-row`, each file loaded once in a process of its own (the first animation a client shows), and `cold-turn`, the
class's files loaded once each, one after the other, in one process (the first animations a client shows, each
different). Printed for each class and order: each side's time of a pass (every file loaded once) and the ratio
reference time / our time (above 1: ours is faster), pair by pair, as min / median / max, with the load average before
and after; the same for the loads' processor time (user and system, which other work on the same core disturbs less
than the time on the clock); the median page faults of a pass; then every file's ratio, pair by pair, slowest first:
the time of its load, cold with the page faults it took on each side (recorded only in the cold orders, where two
calls of getrusage a load cost nothing that matters), warm the median of its loads in the run, which a tick of the
system's clock during a small file's load of a few microseconds does not move. At the end, for each order, every
class's ratio and the five slowest files of all classes. --neighbour CPU runs `memory_neighbour`, which streams through
512 MiB, pinned to that core for the whole measurement.

Classes: real-world (the GIFs of Debian packages that both read), imaging (the ImageMagick test corpus, not its two
large animations), generated (200 small animations made at random, `gif_classes`), big-animation (60 frames of
640 x 480), table (the table's seven event animations), small-frames-own-tables (150 small transparent frames with a
colour table each, disposals 2 and 3), small-transparent (12 animations of 64 x 64 to 240 x 180, 40 to 120
transparent frames the size of the picture each, disposals 2 and 3), still-2000 (a 2000 x 2000 still), lzw-shapes (14
animations whose image data other encoders shape: sub-blocks of 1, 5 and 32 bytes, clears deferred with a full table,
clears every 2, 14 or 254 codes, tables filled and cleared at code sizes 2 and 4; bench/lzw_shapes.h), switching (four
small transparent animations from 64 x 64 to 240 x 180 with 120 frames, which a client shows in turn),
solid-3000-and-small (a 3000 x 3000 still of one colour and a small animation) and stills-after-animations (two of the
switching animations, then a 128 x 128 still and a still 65535 pixels wide and 2 high: in turn, the first stills after
animations).
"""
import argparse
import array
import os
import pathlib
import re
import statistics
import struct
import subprocess
import sys
import tempfile

from gif_files import real_world_gifs

ROOT = pathlib.Path(__file__).resolve().parent.parent
# Passes over the files per run, so that a run takes some 100-300 ms.
REPS = {
    "real-world": 400,
    "imaging": 100,
    "generated": 100,
    "big-animation": 6,
    "table": 12,
    "small-frames-own-tables": 200,
    "small-transparent": 16,
    "still-2000": 8,
    "lzw-shapes": 20,
    "switching": 16,
    "solid-3000-and-small": 8,
    "stills-after-animations": 8,
}


def classes(build):
    made = build / "bench" / "gif_classes_files"
    if not all((made / name).exists() for name in ("still_2000.gif", "solid_3000.gif", "still_65535x2.gif")):
        subprocess.run([str(build / "bench" / "gif_classes"), str(made)], check=True)
    corpus = build / "tests" / "anigif" / "corpus"
    return {
        "real-world": real_world_gifs(),
        "imaging": sorted(p for p in corpus.glob("*.gif") if p.name not in ("big_anim.gif", "large_animation.gif")),
        "generated": sorted((made / "generated").glob("*.gif")),
        "big-animation": [corpus / "big_anim.gif"],
        "table": [ROOT / "resources" / "pictures" / f"{i}.gif" for i in range(420, 427)],
        "small-frames-own-tables": [made / "small_frames_own_tables.gif"],
        "small-transparent": sorted((made / "small_transparent").glob("*.gif")),
        "still-2000": [made / "still_2000.gif"],
        "lzw-shapes": sorted((made / "lzw_shapes").glob("*.gif")),
        "switching": sorted((made / "switching").glob("*.gif")),
        "solid-3000-and-small": [made / "solid_3000.gif", made / "small_transparent" / "00.gif"],
        "stills-after-animations": [made / "switching" / "00.gif", made / "switching" / "03.gif",
                                    made / "still_128.gif", made / "still_65535x2.gif"],
    }


def pictures(program, path):
    """Every picture the program composes of one file: (width, height, flags, RGBA bytes), or None when it refuses
    the file."""
    with tempfile.NamedTemporaryFile(suffix=".rgba") as dump:
        out = subprocess.run([program, str(path)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                             env={**os.environ, "GIFDUMP": dump.name, "GIFREPS": "1"})
        if out.returncode != 0:
            return None
        data = pathlib.Path(dump.name).read_bytes()
    found, at = [], 0
    while at < len(data):
        w, h, flags = struct.unpack_from("<III", data, at)
        at += 12
        found.append((w, h, flags, data[at:at + 4 * w * h]))
        at += 4 * w * h
    return found


OPAQUE_BLACK = 0xFF000000  # red, green, blue 0, alpha 255, read as a little-endian word


def difference(ours, ref):
    """Why two pictures of one frame differ: None when they are the same, a rule of ours that explains the
    difference, or the first pixel that no rule explains, as text starting with "pixel"."""
    ow, oh, flags, opix = ours
    rw, rh, _, rpix = ref
    if (ow, oh) == (rw, rh) and opix == rpix:
        return None
    w, h = min(ow, rw), min(oh, rh)
    rules = set()
    if (ow, oh) != (rw, rh):
        rules.add("size from the frames")
    for y in range(h):
        a = opix[4 * y * ow:4 * (y * ow + w)]
        b = rpix[4 * y * rw:4 * (y * rw + w)]
        if a == b:
            continue
        wa, wb = array.array("I", a), array.array("I", b)
        for x in range(w):
            if wa[x] == wb[x]:
                continue
            if flags & 1 and wa[x] == OPAQUE_BLACK and wb[x] >> 24 == 0:
                rules.add("uncovered canvas black")
                continue
            if flags & 2 and wa[x] >> 24 == 0xFF and wb[x] >> 24 == 0:
                rules.add("disposal 3 on frame 1 kept")
                continue
            return f"pixel {x},{y}: ours {wa[x]:08x}, reference {wb[x]:08x} (RGBA read little-endian)"
    return ", ".join(sorted(rules))


def compare(ours, ref, files):
    """Compares the pictures of every file; returns the files both draw (those one side refuses left out) and whether
    every difference is one our rules make."""
    drawn, good = [], True
    listed = []
    for f in files:
        a, b = pictures(ours, f), pictures(ref, f)
        if a is None or b is None:
            if a is not b:
                listed.append((f, "damaged: refused by " + ("ours" if a is None else "the reference")))
            continue
        drawn.append(f)
        why = set()
        if len(a) != len(b):
            why.add(f"frames: ours {len(a)}, the reference {len(b)}")
        for k, (pa, pb) in enumerate(zip(a, b)):
            d = difference(pa, pb)
            if d is not None and d.startswith("pixel"):
                print(f"  DIFFERENT {f} frame {k + 1}: {d}")
                good = False
                break
            if d:
                why.update(d.split(", "))
        if any(w.startswith("frames") for w in why):
            good = False
            print(f"  DIFFERENT {f}: {', '.join(sorted(why))}")
        elif why:
            listed.append((f, ", ".join(sorted(why))))
    same = len(drawn) - sum(1 for f, w in listed if not w.startswith("damaged"))
    print(f"  pictures the same frame by frame: {same} of {len(files)} files")
    by_rule = {}
    for f, why in listed:
        by_rule.setdefault(why, []).append(f.name)
    for why, names in sorted(by_rule.items()):
        print(f"  differs by our rules ({why}): {len(names)} file(s): {' '.join(names)}")
    return drawn, good


def run(program, args, reps, cpu, env, folder, faults):
    """One run of a program on its arguments (file names in folder), each loaded reps times in a row, the files read
    before the first load (gif_driver.h). Returns the loads' time on the clock a pass, their processor time a pass,
    the minor page faults they took in all (none of these holding the process's start or the reading), every load's
    (time, faults) in the order of the loads, and the count of pictures; times in ms."""
    with tempfile.NamedTemporaryFile(suffix=".calls") as calls:
        proc = subprocess.run(["taskset", "-c", str(cpu), program, *args], capture_output=True, text=True,
                              cwd=folder, env={**os.environ, **env, "GIFREPS": str(reps), "GIFTIME": "1",
                                               "GIFCALLS": calls.name, "GIFFAULTS": "1" if faults else "0"})
        if proc.returncode != 0:
            sys.exit(f"{program} failed: {proc.stderr.strip()}")
        loads = [(int(ns) / 1e6, int(faults))
                 for ns, faults in (line.split() for line in pathlib.Path(calls.name).read_text().splitlines())]
    value = {key: float(re.search(key + r" ([0-9.]+)", proc.stderr).group(1)) for key in ("inproc_ms", "cpu_ms",
                                                                                          "faults")}
    pictures = int(proc.stdout.split()[1])
    return value["inproc_ms"], value["cpu_ms"], value["faults"], loads, pictures


def spread(values, fmt="{:.3f}"):
    v = sorted(values)
    return f"{fmt.format(v[0])} / {fmt.format(statistics.median(v))} / {fmt.format(v[-1])}"


def load():
    return os.getloadavg()[0]


# The orders of loading. Warm, in one process that loads many times: each file several times in a row (a client that
# shows one animation again and again), and all files of the class one after the other in every pass (a client that
# shows different animations in turn). Cold, in fresh processes: each file loaded once in a process of its own (the
# first animation a client shows), and the class's files loaded once each, one after the other, in one process (the
# first animations a client shows, each different).
ORDERS = {
    "row": "warm, each file loaded {n} times in a row",
    "turn": "warm, the files loaded one after the other, {n} passes",
    "cold-row": "cold, each file loaded once in a fresh process",
    "cold-turn": "cold, the files loaded once each, one after the other, in a fresh process",
}


def measure(order, files, ours, ref, args, env, folder):
    """Alternating pinned pairs of runs of both programs in one order. Returns, per program, the time of a pass (the
    files' loads each once) on the clock and on the processor and its page faults, for each pair, and each file's time
    and page faults of a load for each pair (ms)."""
    n = len(files)
    passes = REPS[args.cls] if order in ("row", "turn") else 1
    names = [f"{i}.gif" for i in range(n)]
    if order == "row":
        runs = [(names, passes)]
    elif order == "turn":
        runs = [(names * passes, 1)]
    elif order == "cold-row":
        runs = [([name], 1) for name in names]
    else:
        runs = [(names, 1)]
    got = {p: {"clock": [], "processor": [], "faults": [], "files": [[] for _ in files],
               "file_faults": [[] for _ in files], "count": set()} for p in (ours, ref)}
    for i in range(args.runs):
        for program in ((ours, ref) if i % 2 == 0 else (ref, ours)):
            clock = processor = faults = 0.0
            loads, count = [], 0
            for argv, reps in runs:
                c, p, f, timed, pictures = run(program, argv, reps, args.cpu, env if program == ours else {}, folder,
                                               order.startswith("cold"))
                clock += c
                processor += p
                faults += f
                loads += timed
                count += pictures
            if len(loads) != n * passes:
                sys.exit(f"{program}: {len(loads)} loads timed, {n * passes} made")
            g = got[program]
            g["clock"].append(clock if order != "turn" else clock / passes)
            g["processor"].append(processor if order != "turn" else processor / passes)
            g["faults"].append(faults / passes)
            g["count"].add(count // passes)
            for j in range(n):
                # A file's loads in the run: cold, its one load; warm, their median, which a tick of the system's
                # clock or another task's moment on the core, longer than a small file's load, does not move.
                timed = loads[j * passes:(j + 1) * passes] if order == "row" else loads[j::n]
                g["files"][j].append(statistics.median(t for t, _ in timed))
                g["file_faults"][j].append(statistics.median(f for _, f in timed))
    for program in (ours, ref):
        if len(got[program]["count"]) != 1:
            sys.exit(f"{args.cls}: a program's count of pictures changed from run to run")
    return got


def ratios(o, r):
    return [b / a for a, b in zip(o, r)]


def report(name, order, files, got, ours, ref, before, neighbour, fresh, args):
    """Prints one class in one order; returns the class's ratios of a pass and each file's (name, ratios of the
    pairs)."""
    o, r = got[ours], got[ref]
    n = REPS[name] if order in ("row", "turn") else 1
    print(f"{name}, {ORDERS[order].format(n=n)}: {len(files)} file(s), {args.runs} pairs, load "
          f"{before:.1f}-{load():.1f}{', memory-heavy neighbour' if neighbour else ''}{', fresh' if fresh else ''}"
          f", pictures a pass: ours {next(iter(o['count']))}, the reference's {next(iter(r['count']))}")
    print(f"  a pass: ours {spread(o['clock'])} ms, reference {spread(r['clock'])} ms (min / median / max), "
          f"reference / ours {spread(ratios(o['clock'], r['clock']), '{:.2f}')}")
    print(f"  processor time of a pass: ours {spread(o['processor'])} ms, reference {spread(r['processor'])} ms, "
          f"reference / ours {spread(ratios(o['processor'], r['processor']), '{:.2f}')}")
    print(f"  minor page faults a pass: ours {statistics.median(o['faults']):.0f}, "
          f"reference {statistics.median(r['faults']):.0f} (medians)")
    cold = order.startswith("cold")
    per_file = []
    for j, f in enumerate(files):
        per_file.append((f.name, ratios(o["files"][j], r["files"][j]), statistics.median(o["file_faults"][j]),
                         statistics.median(r["file_faults"][j])))
    per_file.sort(key=lambda x: statistics.median(x[1]))
    print("  each file, reference / ours of its load (min / median / max of the pairs), slowest first"
          + ("; page faults of the load, ours / reference:" if cold else ", its load the median of the run's:"))
    for fname, rs, fo, fr in per_file:
        print(f"    {fname:40s} {spread(rs, '{:.2f}')}" + (f"   {fo:.0f} / {fr:.0f}" if cold else ""))
    return (ratios(o["clock"], r["clock"]), ratios(o["processor"], r["processor"])), [(fname, rs) for fname, rs, _, _ in
                                                                                    per_file]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=str(ROOT / "build"))
    parser.add_argument("--ours", help="our program (default BUILD/bench/gif_rgba), e.g. an older tree's")
    parser.add_argument("--runs", type=int, default=11)
    parser.add_argument("--cpu", type=int, default=3)
    parser.add_argument("--neighbour", type=int, default=None, metavar="CPU")
    parser.add_argument("--fresh", action="store_true")
    parser.add_argument("--class", dest="names", action="append")
    parser.add_argument("--order", choices=sorted(ORDERS), action="append")
    parser.add_argument("--no-compare", dest="compare", action="store_false")
    parser.add_argument("--no-timing", dest="timing", action="store_false")
    args = parser.parse_args()
    build = pathlib.Path(args.build)
    ours = str(pathlib.Path(args.ours).resolve()) if args.ours else str(build / "bench" / "gif_rgba")
    ref = str(build / "bench" / "gif_rgba_reference")
    for p in (ours, ref):
        if not pathlib.Path(p).exists():
            sys.exit(f"missing {p}: build it (the reference's folder must be found, see QINTAR_GIF_REFERENCE_DIR)")
    env = {"GIFFRESH": "1"} if args.fresh else {}
    neighbour = None
    if args.neighbour is not None:
        neighbour = subprocess.Popen(["taskset", "-c", str(args.neighbour), str(build / "bench" / "memory_neighbour")])
    all_good = True
    slowest = {order: [] for order in ORDERS}
    by_class = {order: [] for order in ORDERS}
    try:
        for name, files in classes(build).items():
            if args.names and name not in args.names:
                continue
            if args.compare:
                print(f"{name}: comparing pictures")
                files, good = compare(ours, ref, files)
                all_good = all_good and good
            else:
                files = [f for f in files if pictures(ours, f) is not None and pictures(ref, f) is not None]
            if not args.timing:
                continue
            if not files:
                print(f"{name}: no files")
                continue
            args.cls = name
            with tempfile.TemporaryDirectory() as folder:
                # Short names, so that many passes over many files fit on a command line.
                for i, f in enumerate(files):
                    os.symlink(f.resolve(), pathlib.Path(folder) / f"{i}.gif")
                for order in args.order or ORDERS:
                    before = load()
                    got = measure(order, files, ours, ref, args, env, folder)
                    whole, per_file = report(name, order, files, got, ours, ref, before, neighbour, args.fresh, args)
                    by_class[order].append((name, whole))
                    for fname, rs in per_file:
                        slowest[order].append((f"{name}/{fname}", rs))
    finally:
        if neighbour is not None:
            neighbour.kill()
            neighbour.wait()
    for order, found in slowest.items():
        if not found:
            continue
        print(f"every class, {ORDERS[order].format(n='several')}, reference / ours of a pass (min / median / max), "
              "and of its processor time (median):")
        for name, (rs, cpu) in by_class[order]:
            print(f"  {name:50s} {spread(rs, '{:.2f}')}   {statistics.median(cpu):.2f}")
        found.sort(key=lambda x: statistics.median(x[1]))
        print(f"slowest five files, {ORDERS[order].format(n='several')}, reference / ours (min / median / max):")
        for fname, rs in found[:5]:
            print(f"  {fname:50s} {spread(rs, '{:.2f}')}")
    if not all_good:
        sys.exit("the pictures differ where no rule of ours explains it")


if __name__ == "__main__":
    main()
