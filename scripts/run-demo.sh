#!/usr/bin/env bash
# The whole road from the lobby to the table: installs what is missing, builds,
# then plays the demo (scripts/play-demo.sh): the scripted game server with the
# demo scenario, the video relay with the other players' cameras, the lobby
# stand-in and the client. Without a display everything runs offscreen and the
# demo ends when the server's scenario ends, saying whether it completed (status
# 0) or failed; with one the table window stays until it is closed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# build/ configured as scripts/test-all.sh configures it, so the tests after the demo build nothing again.
source scripts/build-config.sh
qintar_configure default
cmake --build --preset default
exec bash scripts/play-demo.sh "$@" build
