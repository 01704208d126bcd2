#!/usr/bin/env bash
# Plays the demo with programs already built: the scripted game server with the
# demo scenario on 127.0.0.1, the video relay beside it with four scripted video
# peers (the other players of the demo table, each sending its test pattern to
# alice), then the lobby stand-in, which starts the client with a 13-field line
# on its standard input. The client logs in and tells the lobby; when the fifth
# player sits down the table window takes the screen and the lobby is minimised.
#
#   scripts/play-demo.sh [--headless] [--scratch] [BUILD_DIR]   (default build)
#
# Without a display (or with --headless) everything runs offscreen, every
# answer comes from the client's countdowns, and the demo ends when the
# server's scenario ends: "[demo] the server's scenario completed" and status 0,
# or the failure and status 1. With a display the table window stays after the
# scenario until it is closed. --scratch gives the lobby and the client private
# runtime and data folders, removed at the end (tests). QINTAR_TIME_SCALE=F
# makes the client's periods and the scenario's waits F times as long
# (0.2: five times faster).
set -euo pipefail
cd "$(dirname "$0")/.."

headless=0
scratch=0
build=build
while [ $# -gt 0 ]; do
  case "$1" in
    --headless) headless=1 ;;
    --scratch) scratch=1 ;;
    -*) echo "usage: $0 [--headless] [--scratch] [BUILD_DIR]" >&2; exit 2 ;;
    *) build="$1" ;;
  esac
  shift
done
for program in tools/scripted_server tools/video_relay tools/video_peer tools/lobby_standin games/qintar/qintar; do
  [ -x "$build/$program" ] || { echo "[demo] $build/$program is missing: build first" >&2; exit 2; }
done

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  headless=1
fi
if [ "$headless" = 1 ]; then
  export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
fi
time_scale="${QINTAR_TIME_SCALE:-1}"

work="$(mktemp -d)"
server="" relay="" peers="" lobby=""
cleanup() {
  exec 3>&- 2>/dev/null || true
  for pid in $lobby $peers $relay $server; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The lobby and the client meet in the runtime folder; give them a private one
# when the session has none, or when asked to.
if [ "$scratch" = 1 ] || [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  mkdir -m 700 "$work/runtime"
  export XDG_RUNTIME_DIR="$work/runtime"
fi
if [ "$scratch" = 1 ]; then
  mkdir -m 700 "$work/data"
  export XDG_DATA_HOME="$work/data"
fi

# Waits until a program has written its port into a file.
wait_port() {
  local file="$1" pid="$2"
  until [ -s "$file" ]; do
    kill -0 "$pid" 2>/dev/null || { echo "[demo] $3 did not start" >&2; exit 1; }
    sleep 0.05
  done
}

"$build/tools/scripted_server" --scenario tools/scripted_server/scenarios/demo.txt --port-file "$work/port" \
  --timeout 3600 --time-scale "$time_scale" &
server=$!
wait_port "$work/port" "$server" "the scripted server"

# The video relay on a free port, and the other players' cameras. The client
# finds the relay through QINTAR_VIDEO_RELAY (by default: the game server's
# host, port 8888); its camera is the test pattern.
"$build/tools/video_relay" --port 0 --port-file "$work/relay-port" >/dev/null &
relay=$!
wait_port "$work/relay-port" "$relay" "the video relay"
export QINTAR_VIDEO_RELAY="127.0.0.1:$(cat "$work/relay-port")" QINTAR_CAMERA=pattern
for account in bob carol david eve; do
  "$build/tools/video_peer" --relay "$QINTAR_VIDEO_RELAY" --account "$account" --seats alice >/dev/null &
  peers="$peers $!"
done

# The lobby's 13 fields: account, ticket, host, port, location, proxy type 0
# (direct), then empty proxy and lobby fields. The stand-in hands the line to
# the client on its standard input, so the ticket does not show in the process
# list; its orders come through a pipe this script keeps open. Each line the
# stand-in prints is a message the client posted to the lobby window.
mkfifo "$work/lobby-orders"
"$build/tools/lobby_standin" --client "$build/games/qintar/qintar" --line-stdin --start --exit-with-client \
  <"$work/lobby-orders" &
lobby=$!
exec 3>"$work/lobby-orders"
printf '%s\n' "alice\$demo-ticket\$127.0.0.1\$$(cat "$work/port")\$演示房间\$0\$\$0\$\$\$0\$\$\$" >&3

# Whichever ends first: the scenario, or the client (and with it the lobby).
ended=""
status=0
wait -n -p ended "$server" "$lobby" || status=$?
if [ "$ended" = "$lobby" ]; then
  lobby=""
  echo "[demo] the client ended before the scenario did"
  server_status=1
else
  server_status=$status
  server=""
  if [ "$headless" = 1 ]; then
    echo quit >&3 # the stand-in ends its client too
  else
    [ "$server_status" -ne 0 ] || echo "[demo] the scenario is over; the table stays until its window is closed"
  fi
  wait "$lobby" || true
  lobby=""
  echo "[demo] client ended"
fi

if [ "$server_status" -eq 0 ]; then
  echo "[demo] the server's scenario completed"
else
  echo "[demo] the server's scenario failed (exit $server_status)"
fi
exit "$server_status"
