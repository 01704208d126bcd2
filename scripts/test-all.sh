#!/usr/bin/env bash
# Installs what is needed, builds everything twice and runs every test, headless:
#   1. the build (preset default, build/, gcc), warnings as errors when CI=true;
#   2. the format check (scripts/check-format.sh);
#   3. the whole test suite;
#   4. the sanitizer build (preset asan, build-asan/, clang): AddressSanitizer, UndefinedBehaviorSanitizer and leak
#      checking over everything, the fuzz targets linked with libFuzzer;
#   5. the fuzz runs in that build (FUZZ_SECONDS each, FUZZ_SECONDS=0 skips them);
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

step "sanitizer build"
cmake --preset asan -DQINTAR_WERROR="$werror" >/dev/null
cmake --build --preset asan -j"$jobs"

if [ "${FUZZ_SECONDS:-}" = 0 ]; then
  step "fuzz: skipped (FUZZ_SECONDS=0)"
else
  step "fuzz"
  bash scripts/fuzz.sh
fi

step "tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ctest --preset asan -j"$(nproc)"
