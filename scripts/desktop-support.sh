# shellcheck shell=bash
# The scaffolding the desktop scripts share: the desktop tour
# (scripts/desktop-tour.sh) and the desktop lane's tests (tests/desktop). It is
# sourced, never run; sourcing only defines what follows. A script sets
# `build` (the build folder), calls desktop_session once, then takes the
# pieces it needs: the window manager, the scripted server and its marks, the
# lobby stand-in with the client, the table window.
#
# Every wait polls for the event it needs and has a cap that only decides a
# failure: SHOW_SECONDS (300 by default) for what the client, the window
# manager or the server shows while the session starts; a test's own steps
# may give caps that grow with the machine's load (wait_scaled).

desktop_support_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# test_arguments SOURCE_DIR BUILD_DIR [WxH [SHOTDIR]]: a desktop test's
# arguments, as source_dir, build, size (1024x768 by default) and shots (the
# folder for pictures of the screen, made here; none by default).
test_arguments() {
  source_dir="$1"
  build="$2"
  size="${3:-1024x768}"
  shots="${4:-}"
  [ -z "$shots" ] || mkdir -p "$shots"
}
# need_tools TOOL...: every tool is installed, else the test is skipped (status 77).
need_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
      exit 77
    fi
  done
}
# on_own_screen SIZE SCRIPT ARGS...: a test started from outside runs again,
# as SCRIPT ARGS, inside an Xvfb screen of its own of SIZE (scripts/with-xvfb.sh);
# inside that screen it goes on.
on_own_screen() {
  [ -z "${QINTAR_INSIDE_XVFB:-}" ] || return 0
  local size="$1"
  shift
  QINTAR_INSIDE_XVFB=1 exec bash "$desktop_support_dir/with-xvfb.sh" "$size" bash "$@"
}

# desktop_session LABEL CAMERA [AUDIO]: the client's environment (the X
# platform, the camera stand-in CAMERA, the audio driver AUDIO, dummy by
# default, runtime and data folders of its own), the work folder `work` with
# the server's log `log`, and the cleanup at the exit. LABEL starts each line
# the script says.
desktop_session() {
  label="$1"
  export SDL_AUDIODRIVER="${3:-dummy}" QT_QPA_PLATFORM=xcb QINTAR_CAMERA="$2"
  XDG_RUNTIME_DIR="$(mktemp -d)"
  XDG_DATA_HOME="$(mktemp -d)"
  export XDG_RUNTIME_DIR XDG_DATA_HOME
  show_cap="${SHOW_SECONDS:-300}"
  work="$(mktemp -d)"
  log="$work/server.log"
  pids=()
  lobby=""
  failures=0
  trap desktop_cleanup EXIT
  # A write to the server's pipe after the server ended fails without ending the script.
  trap '' PIPE
}
# The pipes closed, the server's last lines told after a failure, then the
# client the lobby started and everything the script started ended.
desktop_cleanup() {
  local pid
  exec 7>&- 8>&- 2>/dev/null || true
  if [ "${failures:-0}" -gt 0 ] && [ -s "$log" ]; then
    say "the server's log, last lines:"
    tail -n 25 "$log" | indented
  fi
  if [ -n "$lobby" ]; then
    for pid in $(pgrep -P "$lobby" || true); do kill "$pid" 2>/dev/null || true; done
  fi
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work" "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME"
}

say() { echo "[$label ${SECONDS}s] $*"; }
indented() { sed "s/^/[$label]   /"; }
fail() {
  say "FAIL: $*"
  failures=$((failures + 1))
}
# Ends the script: status 1 after failures, else 0.
finish() {
  if [ "$failures" -gt 0 ]; then
    say "$failures failure(s)"
    exit 1
  fi
  say "done"
  exit 0
}
# Ends the script after a failure that leaves nothing to go on with.
give_up() {
  fail "$*"
  finish
}
# The server's log has `count` lines with `text`; a scenario that failed (a
# command other than the one expected, a gate never opened) ends the script.
log_has() {
  local n
  n="$(grep -c -- "$1" "$log" 2>/dev/null)" || true
  [ "${n:-0}" -ge "${2:-1}" ]
}
server_failed() {
  log_has "FAILED" || return 0
  give_up "the server: $(grep FAILED "$log" | head -1)"
}

# wait_for WHAT CAP CONDITION...: polls the condition every 0.1 s up to CAP
# seconds, which only decides a failure: the steps wait for what they need to
# see, never for a set time. A wait of more than a few seconds is told, with
# how long it took: the log shows where a slow run spends its time.
wait_for() {
  local what="$1" cap="$2" start="$SECONDS"
  shift 2
  if wait_quietly "$cap" "$@"; then
    [ $((SECONDS - start)) -lt 3 ] || say "waited $((SECONDS - start))s for $what"
    return 0
  fi
  fail "waited too long for $what (load $(cut -d' ' -f1-3 /proc/loadavg))"
  return 1
}
# A scenario that failed ends the script at once: what it waits for may
# never come then (a turn the client's clock has played, a gate never opened).
wait_quietly() {
  local end
  end=$((SECONDS + $1))
  shift
  while [ "$SECONDS" -lt "$end" ]; do
    "$@" && return 0
    server_failed
    sleep 0.1
  done
  "$@"
}
# SECONDS grown with the machine's load (per core, at least 1).
scaled() { awk -v s="$1" -v n="$(nproc 2>/dev/null || echo 1)" '{ f = $1 / n; if (f < 1) f = 1; printf "%d", s * f + 0.5 }' /proc/loadavg; }
# wait_scaled WHAT SECONDS CONDITION...: wait_for with a cap that grows with the load.
wait_scaled() {
  local what="$1" cap
  cap="$(scaled "$2")"
  shift 2
  wait_for "$what" "$cap" "$@"
}
has_size() { [ -s "$1" ]; }

# The window manager (openbox), started once more when it does not come up, saying why.
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
start_wm() {
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm=$!
  pids+=("$wm")
}
# Up, or ended (no use waiting for it then).
wm_up_or_ended() { wm_running || ! kill -0 "$wm" 2>/dev/null; }
wm_state() { if kill -0 "$wm" 2>/dev/null; then say "openbox ($wm) is still running"; else say "openbox ($wm) has ended"; fi; }
window_manager() {
  start_wm
  wait_quietly 120 wm_up_or_ended || true
  wm_running && return 0
  say "the window manager did not come up (load $(cut -d' ' -f1-3 /proc/loadavg))"
  wm_state
  say "openbox's log:"
  indented <"$work/openbox.log"
  kill "$wm" 2>/dev/null || true
  say "starting openbox once more"
  start_wm
  if ! wait_for "the window manager" 120 wm_running; then
    wm_state
    indented <"$work/openbox.log"
    exit 1
  fi
}

# start_server SCENARIO: the scripted server plays the scenario, with no time
# limit of its own (the script ends it), and reads the script's marks from a
# pipe that stays open while the script runs; `port` is its port.
start_server() {
  scenario="$1"
  mkfifo "$work/marks"
  "$build"/tools/scripted_server --scenario "$scenario" --port-file "$work/port" \
    --timeout 0 --marks-stdin <"$work/marks" >"$log" 2>&1 &
  pids+=($!)
  exec 8>"$work/marks"
  # The marks the scenario holds: those of its gate and `on` steps.
  scenario_marks="$(awk '{ sub(/#.*/, "") } $1 == "gate" || $1 == "on" { print $2 }' "$scenario" | sort -u)"
  wait_for "the server's port" "$show_cap" has_size "$work/port" || exit 1
  port="$(cat "$work/port")"
}
# Tells the server that the script is ready for the table's next step (a gate
# of the scenario, or the lines of its `on` steps), and waits until the server
# has taken the mark: what the script does next comes after it in the
# server's log. A mark that no step holds would wait for nothing: it is refused.
mark() {
  local taken
  grep -qxF -- "$1" <<<"$scenario_marks" ||
    give_up "the mark $1 is held by no gate or on step of $scenario (it holds: $(echo $scenario_marks))"
  taken="$(grep -c -- "\] mark $1\$" "$log" 2>/dev/null)" || true
  say "mark $1"
  echo "$1" >&8
  wait_for "the server to take the mark $1" "$show_cap" log_has "] mark $1\$" "$((${taken:-0} + 1))" ||
    give_up "the server did not take the mark $1"
}

# login_line TICKET ROOM: the lobby's line that logs alice in at the server.
login_line() { echo "alice\$$1\$127.0.0.1\$$port\$$2\$0\$\$0\$\$\$0\$\$\$"; }
# start_lobby LINE [OPTION...]: the lobby stand-in starts the client and hands
# it LINE; it reads the line from a pipe that stays open while the script runs.
start_lobby() {
  local line="$1"
  shift
  mkfifo "$work/lobby.in"
  "$build"/tools/lobby_standin --client "$build"/games/qintar/qintar --line-stdin --start "$@" \
    <"$work/lobby.in" >"$work/lobby.log" 2>&1 &
  lobby=$!
  pids+=("$lobby")
  exec 7>"$work/lobby.in"
  printf '%s\n' "$line" >&7
}

# Windows by their exact title, shown ones only (mapped and viewable).
shown_windows() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q "Map State: IsViewable"; }
# The window manager's stacking, bottom to top, as decimal window ids.
stacking() {
  xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*#//; s/,/ /g' | tr ' ' '\n' | grep -E '^0x' |
    while read -r id; do printf '%d\n' "$id"; done
}
# A window's place and size on the screen: "X Y W H".
place_of() {
  xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
    /^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print x, y, w, h }'
}
# The table window, `table` once shown.
table=""
find_table() {
  table="$(shown_windows '擎穹' | head -1)"
  [ -n "$table" ]
}
wait_table() {
  wait_for "the table window" "$show_cap" find_table && return 0
  say "the lobby's log:"
  indented <"$work/lobby.log"
  finish
}

# The pixels that differ between two pictures (each may name a part of a file: FILE[WxH+X+Y]).
differing() { compare -metric AE -fuzz 8% "$1" "$2" null: 2>&1 | awk '{ printf "%d", $1 }' || true; }
# A picture of the whole screen as NAME.png in the folder `shots`, when one is given.
shot_now() {
  [ -n "$shots" ] || return 0
  import -window root "$shots/$1.png"
  say "$shots/$1.png"
}
