#!/usr/bin/env bash
# Runs a command inside its own Xvfb screen of the given size, on a display
# number the server picks itself: scripts/with-xvfb.sh WxH COMMAND [ARGS...]
set -euo pipefail
size="$1"
shift
command -v Xvfb >/dev/null || { echo "with-xvfb: Xvfb is missing (scripts/install-deps.sh)" >&2; exit 2; }
work="$(mktemp -d)"
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 600); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || { echo "with-xvfb: Xvfb did not start" >&2; exit 2; }
  sleep 0.1
done
[ -s "$work/display" ] || { echo "with-xvfb: Xvfb gave no display" >&2; exit 2; }
DISPLAY=":$(head -1 "$work/display")" "$@"
