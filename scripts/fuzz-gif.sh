#!/usr/bin/env bash
# Builds the GIF decoder's libFuzzer target (clang, ASan, UBSan) in build-fuzz and runs it for a bounded time
# (FUZZ_SECONDS, default 60) from a seed corpus. Exits non-zero when the fuzzer finds a crash, a leak, undefined
# behaviour or a time-out; the input that did it is left in build-fuzz/gif-artifacts/ (make it a fixture under
# tests/anigif/fixtures).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
build=build-fuzz

cmake -S . -B "$build" -G Ninja -DQINTAR_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" --target gif_fuzzer -j4

seed="$build/gif-seed"
if [ ! -f "$seed/.made" ]; then
    rm -rf "$seed"
    bash tests/anigif/make_corpus.sh "$seed"
    rm -f "$seed"/large_animation.gif "$seed"/big_*.gif # large inputs only slow the fuzzer down
    touch "$seed/.made"
fi
mkdir -p "$build/gif-corpus" "$build/gif-artifacts"
"$build/fuzz/gif_fuzzer" "$build/gif-corpus" "$seed" tests/anigif/fixtures \
    -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2560 \
    -artifact_prefix="$build/gif-artifacts/" -print_final_stats=1
