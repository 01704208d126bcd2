#!/usr/bin/env python3
"""Whole-process GIF decoding: our decoder (gif_decode) against giflib (gif_decode_giflib).

    bench/gif_whole_process.py [--build BUILD] [--runs N]

Each program is started afresh for every run and decodes the files to palette indexes on its standard output. The
outputs of the two programs must be equal byte for byte; then both are run N times (default 11), alternating, and
the medians of the wall-clock time and of the CPU time (user + system) are printed with their ratio. Two sets: the
60-frame 640 x 480 animation of the test corpus (big_anim.gif), and the GIFs that ship in Debian packages that
giflib reads, all in one process.
"""
import argparse
import hashlib
import os
import pathlib
import statistics
import subprocess
import sys

from gif_files import real_world_gifs
import time



def run_once(program, files):
    """Wall-clock and CPU seconds of one whole process, its output to /dev/null."""
    start = time.perf_counter()
    with open(os.devnull, "wb") as sink:
        proc = subprocess.Popen([program, *files], stdout=sink)
        _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{program} failed")
    return wall, usage.ru_utime + usage.ru_stime


def digest(program, files):
    out = subprocess.run([program, *files], stdout=subprocess.PIPE, check=True).stdout
    return hashlib.sha256(out).hexdigest(), len(out)


def measure(name, ours, giflib, files, runs):
    ours_digest, size = digest(ours, files)
    ref_digest, _ = digest(giflib, files)
    if ours_digest != ref_digest:
        sys.exit(f"{name}: the outputs differ")
    times = {ours: [], giflib: []}
    for _ in range(runs):
        for program in (ours, giflib):
            times[program].append(run_once(program, files))
    med = {p: (statistics.median(w for w, _ in t), statistics.median(c for _, c in t)) for p, t in times.items()}
    print(f"{name}: {len(files)} file(s), {size / 1e6:.1f} MB of indexes, equal output; median of {runs} runs")
    print(f"  ours    wall {med[ours][0] * 1e3:7.1f} ms   cpu {med[ours][1] * 1e3:7.1f} ms")
    print(f"  giflib  wall {med[giflib][0] * 1e3:7.1f} ms   cpu {med[giflib][1] * 1e3:7.1f} ms")
    print(f"  giflib / ours: wall {med[giflib][0] / med[ours][0]:.2f}x   cpu {med[giflib][1] / med[ours][1]:.2f}x")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=str(pathlib.Path(__file__).resolve().parent.parent / "build"))
    parser.add_argument("--runs", type=int, default=11)
    args = parser.parse_args()
    build = pathlib.Path(args.build)
    ours = str(build / "bench" / "gif_decode")
    giflib = str(build / "bench" / "gif_decode_giflib")
    big = build / "tests" / "anigif" / "corpus" / "big_anim.gif"
    for path in (ours, giflib, big):
        if not pathlib.Path(path).exists():
            sys.exit(f"missing {path}: build the gif_decode and gif_decode_giflib targets first")

    measure("big_anim.gif", ours, giflib, [str(big)], args.runs)

    real = [str(f) for f in real_world_gifs()]
    # Only files giflib reads whole (it refuses truncated ones that ours decodes as far as they go).
    real = [f for f in real if subprocess.run([giflib, f], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0]
    if real:
        measure("real-world GIFs", ours, giflib, real, args.runs)
    else:
        print("real-world GIFs: none installed")


if __name__ == "__main__":
    main()
