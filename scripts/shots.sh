#!/usr/bin/env bash
# Screenshots of the real client while the scripted server plays a hand, at
# 1024x768 and 800x600: each size runs under its own Xvfb screen with the lobby
# stand-in and the client, and the mouse is moved by xdotool as a player would.
# Writes, per size, into OUTDIR/<size>/: 1-deal-half.png (the deal half shown),
# 2-offer.png (the emperor offer), 3-trick-raised.png (a lead with raised cards),
# 4-refused.png (the illegal-play notice), 5-tricks.png (later in the hand).
#
# Usage: scripts/shots.sh [OUTDIR] [SCENARIO]
#   OUTDIR    default build/shots
#   SCENARIO  default tools/scripted_server/scenarios/demo.txt
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/shots}"
scenario="${2:-tools/scripted_server/scenarios/demo.txt}"
for tool in xvfb-run import xdotool; do
  command -v "$tool" >/dev/null || { echo "shots: $tool is missing (scripts/install-deps.sh)"; exit 1; }
done
[ -x build/games/qintar/qintar ] || { echo "shots: build the client first (cmake --build build)"; exit 1; }
for size in 1024x768 800x600; do
  mkdir -p "$out/$size"
  echo "[shots] $size"
  xvfb-run -a -s "-screen 0 ${size}x24" bash scripts/shots-at-size.sh "$out/$size" "$scenario" "$size"
done
echo "[shots] written under $out"
