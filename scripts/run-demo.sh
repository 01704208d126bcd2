#!/usr/bin/env bash
# The whole road from the lobby to the table: installs what is missing, builds,
# starts the scripted game server with the demo scenario on 127.0.0.1, the
# video relay beside it with four scripted video peers (the other players of
# the demo table, each sending its test pattern to alice), then the lobby
# stand-in, which starts the client with a 13-field line on its standard
# input. The client logs in and tells the lobby; when the fifth player sits down
# the table window takes the screen and the lobby is minimised. Without a
# display everything runs offscreen and ends by itself after QINTAR_RUN_SECONDS
# (default 12); with one the table window stays until it is closed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
fi
# The lobby and the client meet in the runtime folder; give them a private one
# when the session has none.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR="$(mktemp -d)"
  export XDG_RUNTIME_DIR
fi
if [ "${QT_QPA_PLATFORM:-}" = offscreen ]; then
  export QINTAR_RUN_SECONDS="${QINTAR_RUN_SECONDS:-12}"
fi

portfile="$(mktemp)"
build/tools/scripted_server --scenario tools/scripted_server/scenarios/demo.txt --port-file "$portfile" \
  --timeout 3600 &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -f "$portfile"' EXIT
for _ in $(seq 100); do
  [ -s "$portfile" ] && break
  sleep 0.05
done
port="$(cat "$portfile")"

# The video relay on a free port, and the other players' cameras. The client
# finds the relay through QINTAR_VIDEO_RELAY (by default: the game server's
# host, port 8888); its camera is the test pattern.
relayfile="$(mktemp -u)"
build/tools/video_relay --port 0 --port-file "$relayfile" >/dev/null &
relay=$!
trap 'kill "$server" "$relay" ${peers:-} 2>/dev/null || true; rm -f "$portfile" "$relayfile"' EXIT
for _ in $(seq 100); do
  [ -s "$relayfile" ] && break
  sleep 0.05
done
export QINTAR_VIDEO_RELAY="127.0.0.1:$(cat "$relayfile")" QINTAR_CAMERA=pattern
peers=""
for account in bob carol david eve; do
  build/tools/video_peer --relay "$QINTAR_VIDEO_RELAY" --account "$account" --seats alice &
  peers="$peers $!"
done

# The lobby's 13 fields: account, ticket, host, port, location, proxy type 0
# (direct), then empty proxy and lobby fields. The stand-in hands the line to
# the client on its standard input, so the ticket does not show in the process
# list. Each line the stand-in prints is a message the client posted to the
# lobby window.
printf '%s\n' "alice\$demo-ticket\$127.0.0.1\$$port\$演示房间\$0\$\$0\$\$\$0\$\$\$" \
  | build/tools/lobby_standin --client build/games/qintar/qintar --line-stdin --start --exit-with-client
echo "[demo] client ended"

status=0
wait "$server" || status=$?
kill "$relay" $peers 2>/dev/null || true
trap - EXIT
rm -f "$portfile" "$relayfile"
if [ "$status" -eq 0 ]; then
  echo "[demo] the server's scenario completed"
else
  echo "[demo] the server's scenario failed (exit $status)"
fi
exit "$status"
