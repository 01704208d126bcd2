#!/usr/bin/env bash
# Installs what is needed, builds everything twice and runs every test, headless:
#   1. the build (preset default, build/, gcc), warnings as errors when CI=true;
#   2. the format check (scripts/check-format.sh);
#   3. the whole test suite;
#   4. the sanitizer build (preset asan, build-asan/, clang): AddressSanitizer, UndefinedBehaviorSanitizer and leak
#      checking over everything, the fuzz targets linked with libFuzzer;
#   5. the fuzz runs in that build (FUZZ_SECONDS each, FUZZ_SECONDS=0 skips them);
#   6. the whole test suite once more under the sanitizers, so the last lines are a test summary.
# QINTAR_JOBS sets the build's parallel jobs (default: every core). Both builds are configured by
# scripts/build-config.sh, as scripts/run-demo.sh configures build/; ccache, when present, keeps compiled objects
# between runs, also across clones.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${QINTAR_JOBS:-$(nproc)}"
step() { printf '\n=== %s (%dm%02ds)\n' "$1" $((SECONDS / 60)) $((SECONDS % 60)); }

step "dependencies"
bash scripts/install-deps.sh

# build/ configured as scripts/run-demo.sh configures it: after the demo this build compiles nothing again.
source scripts/build-config.sh

step "build, warnings as errors: $qintar_werror"
qintar_configure default
cmake --build --preset default -j"$jobs"

step "format"
bash scripts/check-format.sh

step "tests"
ctest --preset default -j"$(nproc)"

step "sanitizer build"
qintar_configure asan
cmake --build --preset asan -j"$jobs"

if [ "${FUZZ_SECONDS:-}" = 0 ]; then
  step "fuzz: skipped (FUZZ_SECONDS=0)"
else
  step "fuzz"
  bash scripts/fuzz.sh
fi

step "tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ctest --preset asan -j"$(nproc)"
