#!/usr/bin/env bash
# Builds the client and runs it against the scripted game server playing the
# demo scenario on 127.0.0.1 (login, five players seated). Without a display
# the client runs headless and ends by itself after QINTAR_RUN_SECONDS
# (default 8); with one it runs until its window is closed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
fi
if [ "${QT_QPA_PLATFORM:-}" = offscreen ]; then
  export QINTAR_RUN_SECONDS="${QINTAR_RUN_SECONDS:-8}"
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

# The lobby's 13 fields: account, ticket, host, port, location, proxy type 0
# (direct), then empty proxy and lobby fields. Passed on standard input so the
# ticket does not show in the process list.
printf '%s\n' "alice\$demo-ticket\$127.0.0.1\$$port\$演示房间\$0\$\$0\$\$\$0\$\$\$" | build/games/qintar/qintar -
echo "[demo] client ended"

status=0
wait "$server" || status=$?
trap - EXIT
rm -f "$portfile"
if [ "$status" -eq 0 ]; then
  echo "[demo] the server's scenario completed"
else
  echo "[demo] the server's scenario failed (exit $status)"
fi
exit "$status"
