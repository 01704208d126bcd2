#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan, UBSan) in build-fuzz and runs each for a bounded time from a seed
# corpus: the GIF decoder (default 60 s), the server command decoders (default 30 s) and the real session's command
# handlers over the table window, offscreen (default 30 s; every library of build-fuzz is instrumented). FUZZ_SECONDS
# sets the time of every target; FUZZ_SECONDS=0 skips fuzzing altogether. Exits non-zero when a fuzzer finds a crash,
# a leak, undefined behaviour, a broken invariant or a time-out; the input that did it is left in
# build-fuzz/<target>-artifacts/ (make a GIF a fixture under tests/anigif/fixtures, a command a row of the decoder
# tables or of the handler tests).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-fuzz
gif_seconds=${FUZZ_SECONDS:-60}
command_seconds=${FUZZ_SECONDS:-30}
session_seconds=${FUZZ_SECONDS:-30}
if [ "$gif_seconds" = 0 ] && [ "$command_seconds" = 0 ] && [ "$session_seconds" = 0 ]; then
    echo "fuzz.sh: FUZZ_SECONDS=0, fuzzing skipped"
    exit 0
fi

cmake -S . -B "$build" -G Ninja -DQINTAR_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" --target gif_fuzzer command_fuzzer session_fuzzer -j4

# The GIF decoder.
seed="$build/gif-seed"
if [ ! -f "$seed/.made" ]; then
    rm -rf "$seed"
    bash tests/anigif/make_corpus.sh "$seed"
    rm -f "$seed"/large_animation.gif "$seed"/big_*.gif # large inputs only slow the fuzzer down
    touch "$seed/.made"
fi
mkdir -p "$build/gif-corpus" "$build/gif-artifacts"
"$build/fuzz/gif_fuzzer" "$build/gif-corpus" "$seed" tests/anigif/fixtures \
    -max_total_time="$gif_seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2560 \
    -artifact_prefix="$build/gif-artifacts/" -print_final_stats=1

# The server command decoders: one zero command of each type the server sends as seeds; inputs up to eight
# commands long.
seed="$build/command-seed"
if [ ! -f "$seed/.made" ]; then
    rm -rf "$seed"
    mkdir -p "$seed"
    for type in 1 2 3 4 5 6 9 16 18 19 20 21 22 23 29; do
        { head -c 3 /dev/zero; printf "\\x$(printf %02x "$type")"; head -c 268 /dev/zero; } >"$seed/type-$type"
    done
    touch "$seed/.made"
fi
mkdir -p "$build/command-corpus" "$build/command-artifacts"
"$build/fuzz/command_fuzzer" "$build/command-corpus" "$seed" \
    -max_total_time="$command_seconds" -max_len=2176 -timeout=10 -rss_limit_mb=2560 \
    -artifact_prefix="$build/command-artifacts/" -print_final_stats=1

# The real session and its handlers over the table window, offscreen: the same one-command seeds, and a table of
# five players seated (own seat 0) with a ready mark, a chat line, a departure and an abort after it.
seed="$build/session-seed"
if [ ! -f "$seed/.made" ]; then
    rm -rf "$seed"
    mkdir -p "$seed"
    cp "$build"/command-seed/type-* "$seed"/
    make_command() { # type, then offset=value pairs
        python3 - "$@" <<'PY'
import sys
c = bytearray(272)
c[3] = int(sys.argv[1])
for pair in sys.argv[2:]:
    off, val = pair.split("=")
    c[int(off)] = int(val, 0)
sys.stdout.buffer.write(bytes(c))
PY
    }
    {
        make_command 18 15=1 11=10
        for seat in 1 2 4 8 16; do make_command 20 6=1 226=$seat 168=$((96 + seat)) 96=0x50 97=0xC3 16=0x41; done
        make_command 23 15=1 16=98
        make_command 19 6=2 16=0x41
        make_command 21 16=98
        make_command 16 15=3 6=0x19
    } >"$seed/table"
    touch "$seed/.made"
fi
mkdir -p "$build/session-corpus" "$build/session-artifacts"
QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 \
    "$build/fuzz/session_fuzzer" "$build/session-corpus" "$seed" \
    -max_total_time="$session_seconds" -max_len=2720 -timeout=10 -rss_limit_mb=4096 \
    -artifact_prefix="$build/session-artifacts/" -print_final_stats=1
