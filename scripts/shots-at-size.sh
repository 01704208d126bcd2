#!/usr/bin/env bash
# One screen size of scripts/shots.sh, run inside its X server: OUTDIR SCENARIO WxH.
set -euo pipefail
out="$1"
scenario="$2"
size="$3"
width="${size%x*}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" QT_QPA_PLATFORM=xcb
XDG_RUNTIME_DIR="$(mktemp -d)"
XDG_DATA_HOME="$(mktemp -d)"
export XDG_RUNTIME_DIR XDG_DATA_HOME
log="$(mktemp)"
portfile="$(mktemp)"

build/tools/scripted_server --scenario "$scenario" --port-file "$portfile" --timeout 600 >"$log" 2>&1 &
server=$!
lobby=""
cleanup() {
  [ -n "$lobby" ] && kill "$lobby" 2>/dev/null || true
  kill "$server" 2>/dev/null || true
  rm -f "$portfile" "$log"
}
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$portfile" ] && break; sleep 0.05; done
port="$(cat "$portfile")"

{
  printf '%s\n' "alice\$shots-ticket\$127.0.0.1\$$port\$演示房间\$0\$\$0\$\$\$0\$\$\$"
  sleep 2
  echo restore
  sleep 600
} | build/tools/lobby_standin --client build/games/qintar/qintar --line-stdin --start --exit-with-client >/dev/null 2>&1 &
lobby=$!

# Waits until the server's log has `count` lines of `text`.
wait_log() {
  local text="$1" count="${2:-1}"
  for _ in $(seq 1200); do
    [ "$(grep -c -- "$text" "$log" || true)" -ge "$count" ] && return 0
    sleep 0.1
  done
  echo "[shots] timed out waiting for: $text"
  return 1
}
shot() { import -window root "$out/$1.png"; echo "[shots] $out/$1.png"; }

# Table coordinates: the table picture's origin on the screen and the scale.
scale=1
[ "$width" -lt 1024 ] && scale=0.78125
origin() {
  local id
  id="$(xdotool search --name '擎穹' | head -1)"
  eval "$(xdotool getwindowgeometry --shell "$id")"
  # The framed window (wider than the table) puts the table 8 px in and 20 down.
  if [ "$WIDTH" -gt 1024 ]; then X=$((X + 8)); Y=$((Y + 20)); fi
}
# Clicks at design point (x, y) of the table with a button (1 left, 3 right).
click() {
  local px py
  px="$(awk -v v="$1" -v s="$scale" 'BEGIN { printf "%d", v * s }')"
  py="$(awk -v v="$2" -v s="$scale" 'BEGIN { printf "%d", v * s }')"
  xdotool mousemove $((X + px)) $((Y + py)) click "${3:-1}"
  sleep 0.4
}
# Design point of own card i of 33 laid out (its visible strip).
card_x() { awk -v i="$1" -v s="$scale" 'BEGIN { if (s == 1) printf "%d", 155.4 + 20 * i + 6; else printf "%d", (460 * s - (32 * 17.6 * s * s + 46 * s) / 2 - 2.7 * s + i * 0.26 * 80 * s * s) / s + 6 }'; }

wait_log "send type 1$"
sleep 3.4
shot 1-deal-half
wait_log "send type 2$"
sleep 0.8
shot 2-offer
origin
# The emperor offer: 登基 (the first button).
click 440 485
# The first lead: a press on a card raises its whole rank.
wait_log "send type 6$"
sleep 0.8
click "$(card_x 12)" 600
sleep 0.3
shot 3-trick-raised
# A card of another rank too: the group is refused with a right press on the table.
click "$(card_x 20)" 600
click 600 380 3
sleep 0.3
shot 4-refused
# Back to one rank, played with 出牌.
click 600 380 1
click "$(card_x 12)" 600
click 556 490
# Later: the other seats' cards on the table, passes and the clock.
wait_log "send type 6$" 5
sleep 0.6
shot 5-tricks
wait_log "send type 9$" 5 || true
