#!/usr/bin/env bash
# Screenshots of the real client on an X screen with a window manager (openbox),
# at 1024x768, 800x600 and 1280x1024: each size runs the desktop tour
# (scripts/desktop-tour.sh) under its own Xvfb screen, with the scripted server
# playing the tour scenario and xdotool moving the mouse as a player would.
# Writes, per size, into OUTDIR/<size>/: 01-bubbles, 02-chat-history,
# 03-phrases, 04-player-card, 04-side-player-card, 05-zoom, 06-settings, 07-exit,
# 07-exit-after-click, 08-deal, 09-offer, 10-lead-raised, 11-refused,
# 12-tricks, 13-result-sheet, 14-hands-table, 15-table-closed (.png); on the
# framed 1280x1024 screen the tour ends before the hand, as the desktop lane
# takes it there.
#
# Usage: scripts/shots.sh [OUTDIR]    (default build/shots)
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/shots}"
for tool in Xvfb openbox import xdotool xprop xwininfo; do
  command -v "$tool" >/dev/null || { echo "shots: $tool is missing (scripts/install-deps.sh)"; exit 1; }
done
[ -x build/games/qintar/qintar ] || { echo "shots: build the client first (cmake --build build)"; exit 1; }
for size in 1024x768 800x600 1280x1024; do
  mkdir -p "$out/$size"
  echo "[shots] $size"
  extra=()
  [ "$size" = 1280x1024 ] && extra=(--seated-only)
  bash scripts/with-xvfb.sh "$size" bash scripts/desktop-tour.sh --shots "$out/$size" "${extra[@]}"
done
echo "[shots] written under $out"
