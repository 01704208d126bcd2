#!/usr/bin/env bash
# Under a window manager every side window of the running client stands in
# front of the table window and out of the task switcher, at 1024x768 and at
# 800x600 (and, seated, on a larger screen where the table is framed): the
# desktop tour in its checking mode, the sizes at once, each on its own Xvfb
# screen with openbox. The tour opens each window as a player would (a click, a hover, a
# key, a line from the server) and finds it mapped and above the table in the
# window manager's stacking, and the windows that belong to the table still in
# front after a click on the felt; each window dragged by the mouse (the
# table's frame, a zoom window, the settings, the exit dialog, the result
# sheet, the closing notice) keeps the grabbed point under the pointer; and
# the hand's clicks land where the layout puts the buttons at that size and do
# what they should (the server receives the clicked decision, exactly the
# raised cards, and the ready of the 继续 click, which no countdown can send).
# The bubbles and the refused-play notice, which show for a few seconds, are
# caught as they appear and asked for again when missed. The tour waits for
# events, not for the clock, so that it passes beside a busy machine in about
# the time the client needs (scripts/mixed-load.sh makes one), and a click
# that sends nothing is named by the tour's own line within a minute of its
# effect on the screen. Without Xvfb or a window manager the test is skipped.
#
#   side_windows_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir="$1"
export QINTAR_BUILD_DIR="$2"
cd "$source_dir"
source scripts/desktop-support.sh
need_tools Xvfb openbox xdotool xprop xwininfo import compare
logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT
# The two sizes the table fills, and a larger screen where the table has its
# frame (its drag strip, its place at the corner), seated only.
sizes=(1024x768 800x600 1280x1024)
pids=()
for size in "${sizes[@]}"; do
  extra=()
  [ "$size" = 1280x1024 ] && extra=(--seated-only)
  bash scripts/with-xvfb.sh "$size" bash scripts/desktop-tour.sh --check "${extra[@]}" >"$logs/$size" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!sizes[@]}"; do
  wait "${pids[$i]}" || status=1
  echo "== ${sizes[$i]}"
  cat "$logs/${sizes[$i]}"
done
exit "$status"
