#!/usr/bin/env bash
# Runs each libFuzzer target of the sanitizer build (CMake preset asan: clang, ASan, UBSan, in build-asan/) for a
# bounded time, from its seed corpus and the inputs that once found a fault (fuzz/corpus/<target>/,
# fuzz/regressions/<target>/): the GIF decoder (default 60 s), the server command decoders (default 30 s) and the
# real session's command handlers over the table window, offscreen (default 30 s). Builds the targets first when
# needed. FUZZ_SECONDS sets the time of every target; FUZZ_SECONDS=0 skips fuzzing altogether. Exits non-zero when
# a fuzzer finds a crash, a leak, undefined behaviour, a broken invariant or a time-out; the input that did it is
# left in build-asan/<target>-artifacts/ (keep it under fuzz/regressions/<target>/, see fuzz/README.md).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-asan
gif_seconds=${FUZZ_SECONDS:-60}
command_seconds=${FUZZ_SECONDS:-30}
session_seconds=${FUZZ_SECONDS:-30}
if [ "$gif_seconds" = 0 ] && [ "$command_seconds" = 0 ] && [ "$session_seconds" = 0 ]; then
    echo "fuzz.sh: FUZZ_SECONDS=0, fuzzing skipped"
    exit 0
fi

cmake --preset asan >/dev/null
cmake --build --preset asan --target gif_fuzzer command_fuzzer session_fuzzer
# Leaks are faults too; only the libraries listed in the suppression file are let off.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}"

# fuzz TARGET SECONDS MAX_LEN RSS_MB
fuzz() {
    local target="$1" seconds="$2" max_len="$3" rss="$4"
    local seeds=()
    for dir in "fuzz/corpus/$target" "fuzz/regressions/$target"; do
        [ -d "$dir" ] && seeds+=("$dir")
    done
    mkdir -p "$build/$target-corpus" "$build/$target-artifacts"
    echo "fuzz.sh: $target for $seconds s"
    QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy \
        "$build/fuzz/$target" "$build/$target-corpus" "${seeds[@]}" \
        -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb="$rss" \
        -artifact_prefix="$build/$target-artifacts/" -print_final_stats=1
}

# The GIF decoder.
fuzz gif_fuzzer "$gif_seconds" 65536 2560
# The server command decoders: inputs up to eight commands long.
fuzz command_fuzzer "$command_seconds" 2176 2560
# The real session and its handlers over the table window, offscreen: up to ten commands.
fuzz session_fuzzer "$session_seconds" 2720 4096
