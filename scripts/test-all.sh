#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test, headless:
# the fuzz runs first (scripts/fuzz.sh; FUZZ_SECONDS=0 skips them), then the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
bash scripts/fuzz.sh
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
ctest --test-dir build --output-on-failure -j"$(nproc)"
