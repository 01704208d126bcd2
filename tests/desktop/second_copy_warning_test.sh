#!/usr/bin/env bash
# A second copy of the client, started while the first one shows its closing
# notice (which stays on top), shows its warning "擎穹已经运行！" in front of
# every window of the first copy: once the window manager has given the warning
# the focus, it is the top of the stacking order and lies wholly on the screen,
# with the notice still shown below it; its OK (Return) restores the lobby and
# the second copy ends. On an Xvfb screen of 1024x768 with openbox; skipped
# without them.
#
#   second_copy_warning_test.sh SOURCE_DIR BUILD_DIR [SHOT.png]
#
# SHOT.png, when given, is a picture of the screen with the warning up.
set -euo pipefail
source_dir="$1"
build="$2"
shot="${3:-}"
if [ -z "${QINTAR_INSIDE_XVFB:-}" ]; then
  for tool in Xvfb openbox xdotool xprop xwininfo import; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
      exit 77
    fi
  done
  QINTAR_INSIDE_XVFB=1 exec bash "$source_dir/scripts/with-xvfb.sh" 1024x768 bash "$0" "$@"
fi

export SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb QINTAR_CAMERA=pattern
XDG_RUNTIME_DIR="$(mktemp -d)"
XDG_DATA_HOME="$(mktemp -d)"
export XDG_RUNTIME_DIR XDG_DATA_HOME
work="$(mktemp -d)"
pids=()
second=""
cleanup() {
  exec 7>&- 2>/dev/null || true
  [ -n "$second" ] && kill "$second" 2>/dev/null || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work" "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME"
}
trap cleanup EXIT
say() { echo "[second copy ${SECONDS}s] $*"; }
failures=0
fail() {
  say "FAIL: $*"
  failures=$((failures + 1))
}

# Caps grow with the machine's load (per core, at least 1): the test waits for
# what it needs to see, never for a set time.
cores="$(nproc 2>/dev/null || echo 1)"
scaled() { awk -v s="$1" -v n="$cores" '{ f = $1 / n; if (f < 1) f = 1; printf "%d", s * f + 0.5 }' /proc/loadavg; }
wait_for() {
  local what="$1" end
  end=$((SECONDS + $(scaled "$2")))
  shift 2
  until "$@"; do
    if [ "$SECONDS" -ge "$end" ]; then
      fail "waited too long for $what (load $(cut -d' ' -f1-3 /proc/loadavg))"
      return 1
    fi
    sleep 0.1
  done
}

wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
wait_for "the window manager" 120 wm_running || { cat "$work/openbox.log"; exit 1; }

# The first copy: logged in, seated at a full table, then the table closes and
# its notice shows; the client leaves and stays with the notice up.
cat >"$work/table.txt" <<'EOF'
expect 18 timeout=600000
send 18 15=1 11=10 9=3
send 20 6=1 226=1 16:text="阿丽" 48:text="w3" 96:u32=52000 112:text="第三级" 168:text="alice"
send 20 226=2 16:text="老包" 48:text="m2" 64=1 96:u32=18000 168:text="bob"
send 20 226=4 16:text="Carol" 48:text="w7" 96:u32=75000 168:text="carol"
send 20 226=8 16:text="大卫" 48:text="m5" 64=1 96:u32=9000 168:text="david" 208=1
send 20 226=16 16:text="小易" 48:text="m9" 64=1 96:u32=61000 168:text="eve"
send 22 16:text="本桌已解散，欢迎再来！"
expect 16 timeout=600000
await-close timeout=3600000
EOF
"$build"/tools/scripted_server --scenario "$work/table.txt" --port-file "$work/port" --timeout 3600 \
  >"$work/server.log" 2>&1 &
pids+=($!)
has_size() { [ -s "$1" ]; }
wait_for "the server's port" 60 has_size "$work/port" || exit 1
line="alice\$T0KEN\$127.0.0.1\$$(cat "$work/port")\$北京\$0\$\$0\$\$\$0\$\$\$"
mkfifo "$work/lobby.in"
"$build"/tools/lobby_standin --client "$build"/games/qintar/qintar --line-stdin --start \
  <"$work/lobby.in" >"$work/lobby.log" 2>&1 &
pids+=($!)
exec 7>"$work/lobby.in"
printf '%s\n' "$line" >&7

# Windows by their exact title, shown ones only; the window manager's stacking, bottom to top.
shown_windows() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true; }
stacking() {
  xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*#//; s/,/ /g' | tr ' ' '\n' | grep -E '^0x' |
    while read -r id; do printf '%d\n' "$id"; done
}
active_window() { xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*# \(0x[0-9a-f]*\).*/\1/p' | xargs printf '%d\n'; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q "Map State: IsViewable"; }
notice=""
notice_on_top() {
  notice="$(shown_windows 退出 | head -1)"
  [ -n "$notice" ] && viewable "$notice" && xprop -id "$notice" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE
}
wait_for "the first copy's closing notice, on top" 300 notice_on_top || exit 1
say "the first copy shows its closing notice ($notice)"

# The second copy, with the same line.
restores_before="$(grep -c "restore" "$work/lobby.log" || true)"
printf '%s\n' "$line" | "$build"/games/qintar/qintar - >"$work/second.log" 2>&1 &
second=$!
warning=""
# The window manager has taken the warning in and given it the focus (its place in the stacking is settled then).
warning_focused() {
  warning="$(shown_windows 警告 | head -1)"
  [ -n "$warning" ] && viewable "$warning" && [ "$(active_window)" = "$warning" ]
}
wait_for "the second copy's warning to have the focus" 300 warning_focused || {
  cat "$work/second.log"
  exit 1
}
say "the second copy shows its warning ($warning)"
[ -n "$shot" ] && import -window root "$shot"

order="$(stacking)"
top="$(tail -1 <<<"$order")"
if [ "$top" = "$warning" ]; then
  say "the warning is the top of the stacking order"
else
  fail "the warning ($warning) is not the top of the stacking order: $(xprop -id "$top" WM_NAME) ($top) is above it"
fi
viewable "$notice" || fail "the first copy's notice went away"
screen="$(xwininfo -root | awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print w, h }')"
read -r x y w h < <(xwininfo -id "$warning" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
  /^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print x, y, w, h }')
read -r sw sh <<<"$screen"
if [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$sw" ] && [ $((y + h)) -le "$sh" ]; then
  say "the warning lies on the screen (${w}x${h}+${x}+${y})"
else
  fail "the warning (${w}x${h}+${x}+${y}) reaches past the screen (${sw}x${sh})"
fi

# Its OK: the lobby is restored and the second copy ends.
xdotool key Return
ended() { ! kill -0 "$second" 2>/dev/null; }
wait_for "the second copy to end after its OK" 120 ended || true
restored() { [ "$(grep -c "restore" "$work/lobby.log" || true)" -gt "$restores_before" ]; }
wait_for "the lobby to be restored" 60 restored || true
grep -q "警告: 擎穹已经运行！" "$work/second.log" || fail "the second copy did not say why: $(cat "$work/second.log")"

if [ "$failures" -gt 0 ]; then
  say "$failures failure(s)"
  exit 1
fi
say "done"
