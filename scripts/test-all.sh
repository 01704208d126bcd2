#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test, headless:
#   1. the build (preset default, build/), warnings as errors when CI=true;
#   2. the format check (scripts/check-format.sh);
#   3. the fuzz runs, FUZZ_SECONDS each (FUZZ_SECONDS=0 skips them);
#   4. the whole test suite;
#   5. the whole test suite once more under AddressSanitizer and UndefinedBehaviorSanitizer (preset asan,
#      build-asan/), so the last lines are that run's summary.
# QINTAR_JOBS sets the build's parallel jobs (default: every core). ccache, when present, keeps compiled objects
# between runs, also across clones.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
jobs="${QINTAR_JOBS:-$(nproc)}"
step() { printf '\n=== %s\n' "$*"; }

step "dependencies"
bash scripts/install-deps.sh

werror=OFF
[ "${CI:-}" = true ] && werror=ON
if command -v ccache >/dev/null; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
fi

step "build (warnings as errors: $werror)"
cmake --preset default -DQINTAR_WERROR="$werror" >/dev/null
cmake --build --preset default -j"$jobs"

step "format"
bash scripts/check-format.sh

step "fuzz"
if [ "${FUZZ_SECONDS:-}" = 0 ]; then
  echo "skipped: FUZZ_SECONDS=0"
elif [ -f scripts/fuzz.sh ]; then
  bash scripts/fuzz.sh
else
  bash scripts/fuzz-gif.sh
fi

step "tests"
ctest --preset default -j"$(nproc)"

step "tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset asan -DQINTAR_WERROR="$werror" >/dev/null
cmake --build --preset asan -j"$jobs"
ctest --preset asan -j"$(nproc)"
