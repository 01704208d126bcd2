#!/usr/bin/env bash
# Under a window manager every side window of the running client stands in
# front of the table window, at 1024x768 and at 800x600: the desktop tour in
# its checking mode, each size on its own Xvfb screen with openbox. The tour
# opens each window as a player would (a click, a hover, a line from the
# server) and finds it mapped and above the table in the window manager's
# stacking. Without Xvfb or a window manager the test is skipped.
#
#   side_windows_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir="$1"
export QINTAR_BUILD_DIR="$2"
for tool in Xvfb openbox xdotool xprop xwininfo; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
    exit 77
  fi
done
cd "$source_dir"
status=0
for size in 1024x768 800x600; do
  echo "== $size"
  bash scripts/with-xvfb.sh "$size" bash scripts/desktop-tour.sh --check || status=1
done
exit "$status"
