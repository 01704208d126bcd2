#!/usr/bin/env python3
"""The animation control's GIF path against the reference decoder used well, side by side, class by class.

    bench/gif_reference.py [--build BUILD] [--runs N] [--cpu C] [--neighbour CPU] [--fresh] [--class NAME ...]

Both programs share the reference's driver (its common.h): `gif_rgba` loads every file into the one decoded
animation the control keeps and composes every frame as the control paints it (bench/control_path.h), under the
client's malloc setting (`GIFFRESH=1`, --fresh: a new decoded animation for every load); `gif_rgba_reference` is the
reference's own program (its decoder and buffers kept between files, every frame composited to RGBA). Both are built
when the reference's folder is found (CMake cache variable QINTAR_GIF_REFERENCE_DIR).

For each class the two programs run N times in turn (default 7), each pinned to core C (default 3) and timing its own
passes over the files (`inproc_ms`); the order within a pair alternates. Printed: each side's time of a pass and the
ratio reference time / our time (above 1: ours is faster), pair by pair, as min / median / max, and the load average
before and after. --neighbour CPU runs `memory_neighbour`, which streams through 512 MiB, pinned to that core for the
whole measurement.

Classes: real-world (the GIFs of Debian packages that both read), imaging (the ImageMagick test corpus, not its two
large animations), generated (200 small animations made at random, `gif_classes`), big-animation (60 frames of
640 x 480), table (the table's seven event animations), small-frames-own-tables (150 small transparent frames with a
colour table each, disposals 2 and 3) and still-2000 (a 2000 x 2000 still).
"""
import argparse
import os
import pathlib
import re
import statistics
import subprocess
import sys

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
    "still-2000": 8,
}


def classes(build):
    made = build / "bench" / "gif_classes_files"
    if not (made / "still_2000.gif").exists():
        subprocess.run([str(build / "bench" / "gif_classes"), str(made)], check=True)
    corpus = build / "tests" / "anigif" / "corpus"
    return {
        "real-world": real_world_gifs(),
        "imaging": sorted(p for p in corpus.glob("*.gif") if p.name not in ("big_anim.gif", "large_animation.gif")),
        "generated": sorted((made / "generated").glob("*.gif")),
        "big-animation": [corpus / "big_anim.gif"],
        "table": [ROOT / "resources" / "pictures" / f"{i}.gif" for i in range(420, 427)],
        "small-frames-own-tables": [made / "small_frames_own_tables.gif"],
        "still-2000": [made / "still_2000.gif"],
    }


def readable(program, files):
    """The files the program loads without an error."""
    return [f for f in files if subprocess.run([program, str(f)], stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL).returncode == 0]


def run(program, files, cpu, reps, env):
    out = subprocess.run(["taskset", "-c", str(cpu), program, *map(str, files)], capture_output=True, text=True,
                         env={**os.environ, **env, "GIFREPS": str(reps), "GIFTIME": "1"})
    if out.returncode != 0:
        sys.exit(f"{program} failed: {out.stderr.strip()}")
    return float(re.search(r"inproc_ms ([0-9.]+)", out.stderr).group(1)), out.stdout.strip()


def spread(values, fmt="{:.3f}"):
    v = sorted(values)
    return f"{fmt.format(v[0])} / {fmt.format(statistics.median(v))} / {fmt.format(v[-1])}"


def load():
    return os.getloadavg()[0]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=str(ROOT / "build"))
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--cpu", type=int, default=3)
    parser.add_argument("--neighbour", type=int, default=None, metavar="CPU")
    parser.add_argument("--fresh", action="store_true")
    parser.add_argument("--class", dest="names", action="append")
    args = parser.parse_args()
    build = pathlib.Path(args.build)
    ours = str(build / "bench" / "gif_rgba")
    ref = str(build / "bench" / "gif_rgba_reference")
    for p in (ours, ref):
        if not pathlib.Path(p).exists():
            sys.exit(f"missing {p}: build it (the reference's folder must be found, see QINTAR_GIF_REFERENCE_DIR)")
    env = {"GIFFRESH": "1"} if args.fresh else {}
    neighbour = None
    if args.neighbour is not None:
        neighbour = subprocess.Popen(["taskset", "-c", str(args.neighbour), str(build / "bench" / "memory_neighbour")])
    try:
        for name, files in classes(build).items():
            if args.names and name not in args.names:
                continue
            files = readable(ref, readable(ours, files))
            if not files:
                print(f"{name}: no files")
                continue
            before = load()
            t = {ours: [], ref: []}
            sums = {ours: set(), ref: set()}
            for i in range(args.runs):
                for program in ((ours, ref) if i % 2 == 0 else (ref, ours)):
                    ms, summary = run(program, files, args.cpu, REPS[name], env if program == ours else {})
                    t[program].append(ms)
                    sums[program].add(summary)
            if len(sums[ours]) != 1 or len(sums[ref]) != 1:
                sys.exit(f"{name}: a program's checksum changed from run to run")
            ratios = [r / o for o, r in zip(t[ours], t[ref])]
            print(f"{name}: {len(files)} file(s), {args.runs} pairs, load {before:.1f}-{load():.1f}"
                  f"{', memory-heavy neighbour' if neighbour else ''}{', fresh' if args.fresh else ''}")
            print(f"  ours       {spread(t[ours])} ms a pass (min / median / max)")
            print(f"  reference  {spread(t[ref])} ms")
            print(f"  reference / ours  {spread(ratios, '{:.2f}')}")
    finally:
        if neighbour is not None:
            neighbour.kill()
            neighbour.wait()


if __name__ == "__main__":
    main()
