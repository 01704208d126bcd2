#!/usr/bin/env bash
# A busy machine of the mixed kind CI often runs on, for trying the tests
# beside it: 8 busy loops per core, a memory-heavy neighbour (two workers that
# keep touching 1 GB each) and a second X screen (Xvfb and openbox) where the
# desktop tour takes the client through the tour's scenario, over and over.
#
#   scripts/mixed-load.sh start     starts the load and returns
#   scripts/mixed-load.sh stop      stops what start started (by process group)
#   scripts/mixed-load.sh run COMMAND [ARGS...]
#                                   runs COMMAND beside the load, stops the load
#                                   after it and exits with COMMAND's status;
#                                   the load average is told before and after
#
# for example: scripts/mixed-load.sh run ctest --preset default -L desktop
# Needs stress-ng, Xvfb, openbox and the tour's tools (scripts/install-deps.sh
# installs all but stress-ng: apt-get install stress-ng). The tour's programs
# come from QINTAR_BUILD_DIR (default: build). The process groups started are
# kept in MIXED_LOAD_DIR (default: /tmp/qintar-mixed-load-UID).
set -euo pipefail
cd "$(dirname "$0")/.."
state="${MIXED_LOAD_DIR:-/tmp/qintar-mixed-load-$(id -u)}"
cores="$(nproc)"

say() { echo "[mixed-load] $*"; }
load() { cut -d' ' -f1-3 /proc/loadavg; }

# Starts a command in a process group of its own and keeps the group's id.
spawn() {
  local name="$1"
  shift
  setsid "$@" >"$state/$name.log" 2>&1 </dev/null &
  echo "$!" >"$state/$name.pgid"
}

start() {
  for tool in stress-ng Xvfb openbox; do
    command -v "$tool" >/dev/null || { say "$tool is missing"; exit 2; }
  done
  if compgen -G "$state/*.pgid" >/dev/null; then
    say "already started (scripts/mixed-load.sh stop first)"
    exit 2
  fi
  mkdir -p "$state"
  spawn loops stress-ng --cpu "$((8 * cores))" --cpu-method loop
  spawn memory stress-ng --vm 2 --vm-bytes 1G
  # The second screen: the tour in a loop, each run on a fresh Xvfb with openbox.
  spawn screen bash -c 'while :; do bash scripts/with-xvfb.sh 1024x768 bash scripts/desktop-tour.sh --check; done'
  say "started: $((8 * cores)) busy loops, 2 x 1 GB of memory, a second X screen with the tour (load $(load))"
}

stop() {
  local file pgid
  for file in "$state"/*.pgid; do
    [ -e "$file" ] || continue
    pgid="$(cat "$file")"
    kill -TERM -- "-$pgid" 2>/dev/null || true
    rm -f "$file"
  done
  say "stopped (load $(load))"
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  run)
    shift
    [ $# -gt 0 ] || { echo "usage: $0 start|stop|run COMMAND [ARGS...]" >&2; exit 2; }
    start
    trap stop EXIT
    # The load average lags behind the loops: the command starts once it shows 6 per core (2 minutes at most).
    for _ in $(seq 120); do
      awk -v n="$cores" '{ exit !($1 / n >= 6) }' /proc/loadavg && break
      sleep 1
    done
    say "running $* (load $(load))"
    status=0
    started=$SECONDS
    "$@" || status=$?
    say "$* ended with status $status after $((SECONDS - started)) s (load $(load))"
    exit "$status"
    ;;
  *) echo "usage: $0 start|stop|run COMMAND [ARGS...]" >&2; exit 2 ;;
esac
