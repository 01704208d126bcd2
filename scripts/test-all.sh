#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test, headless:
#   1. the build (preset default, build/), warnings as errors when CI=true;
#   2. the format check (scripts/check-format.sh);
#   3. the whole test suite;
#   4. the fuzz runs (FUZZ_SECONDS each, FUZZ_SECONDS=0 skips them), in the background while
#   5. the sanitizer build compiles (preset asan, build-asan/, AddressSanitizer and UndefinedBehaviorSanitizer);
#   6. the whole test suite once more under the sanitizers, so the last lines are a test summary.
# QINTAR_JOBS sets the build's parallel jobs (default: every core). ccache, when present, keeps compiled objects
# between runs, also across clones.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
jobs="${QINTAR_JOBS:-$(nproc)}"
step() { printf '\n=== %s (%dm%02ds)\n' "$1" $((SECONDS / 60)) $((SECONDS % 60)); }

step "dependencies"
bash scripts/install-deps.sh

werror=OFF
[ "${CI:-}" = true ] && werror=ON
if command -v ccache >/dev/null; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
fi

step "build, warnings as errors: $werror"
cmake --preset default -DQINTAR_WERROR="$werror" >/dev/null
cmake --build --preset default -j"$jobs"

step "format"
bash scripts/check-format.sh

step "tests"
ctest --preset default -j"$(nproc)"

# The fuzzers run on their own process group, so an early exit of this script ends them too.
fuzz_pid=
fuzz_log="$root/build/fuzz-run.log"
trap '[ -z "$fuzz_pid" ] || kill -- -"$fuzz_pid" 2>/dev/null || true' EXIT
if [ "${FUZZ_SECONDS:-}" = 0 ]; then
  step "fuzz: skipped (FUZZ_SECONDS=0)"
else
  fuzz_script=scripts/fuzz.sh
  [ -f "$fuzz_script" ] || fuzz_script=scripts/fuzz-gif.sh
  step "fuzz ($fuzz_script) started; its output follows the sanitizer build"
  setsid bash "$fuzz_script" >"$fuzz_log" 2>&1 </dev/null &
  fuzz_pid=$!
fi

step "sanitizer build"
cmake --preset asan -DQINTAR_WERROR="$werror" >/dev/null
cmake --build --preset asan -j"$jobs"

if [ -n "$fuzz_pid" ]; then
  step "fuzz output"
  fuzz_status=0
  wait "$fuzz_pid" || fuzz_status=$?
  fuzz_pid=
  cat "$fuzz_log"
  if [ "$fuzz_status" -ne 0 ]; then
    echo "fuzz: failed (exit $fuzz_status)"
    exit "$fuzz_status"
  fi
fi

step "tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ctest --preset asan -j"$(nproc)"
