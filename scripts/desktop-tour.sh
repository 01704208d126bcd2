#!/usr/bin/env bash
# A tour of the real client on an X display with a window manager, as a player
# would take it: run inside an X server (DISPLAY set) of 1024x768 or 800x600.
# It starts openbox, the scripted game server with the tour scenario, the video
# relay with one peer, the lobby stand-in and the client, then moves and clicks
# the mouse with xdotool: the bubbles of the table's phrases, the chat history,
# the phrase window, a player card, the own zoom window, the settings, the exit
# dialog (by its button and by Esc, hidden by a second Esc), the deal, the
# emperor offer, a raised lead, a refused play, later tricks, the result sheet,
# the table of hands and the closing notice. On a screen larger than the table
# it also takes the frame's drag strip.
#
#   scripts/desktop-tour.sh [--shots OUTDIR] [--check] [--seated-only]
#
# --shots writes a picture of the screen at each step into OUTDIR.
# --check makes sure that every side window the tour opens is shown and stacked
#         above the table window by the window manager, out of the task bar and
#         the pager (so Alt+Tab passes it), and that the zoom
#         window, the settings, the exit dialog and the closing notice stay in
#         front of the table after a click on the felt; that a short click on
#         a window's drag strip (the table's frame, a zoom window, the exit
#         dialog) leaves the window where it was, and Esc after it hides the
#         exit dialog; that the table stands at the screen's corner, the exit
#         dialog where the table's numbers put it and the side seats' card on
#         the screen (exit status 1 if not).
# --seated-only ends the tour before the hand.
# Every wait scales with the machine's load: the tour waits for what it needs
# to see, with caps that grow when the machine is busy.
# The programs come from QINTAR_BUILD_DIR (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."

out=""
check=0
seated_only=0
while [ $# -gt 0 ]; do
  case "$1" in
    --shots) out="$2"; shift 2 ;;
    --check) check=1; shift ;;
    --seated-only) seated_only=1; shift ;;
    *) echo "usage: $0 [--shots OUTDIR] [--check] [--seated-only]" >&2; exit 2 ;;
  esac
done
[ -n "${DISPLAY:-}" ] || { echo "tour: no X display" >&2; exit 2; }
[ -n "$out" ] && mkdir -p "$out"
build="${QINTAR_BUILD_DIR:-build}"

export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" QT_QPA_PLATFORM=xcb QINTAR_CAMERA=pattern
XDG_RUNTIME_DIR="$(mktemp -d)"
XDG_DATA_HOME="$(mktemp -d)"
export XDG_RUNTIME_DIR XDG_DATA_HOME
work="$(mktemp -d)"
log="$work/server.log"
pids=()
lobby=""
cleanup() {
  exec 7>&- 2>/dev/null || true
  # The client the lobby started, then everything this script started.
  if [ -n "$lobby" ]; then
    for pid in $(pgrep -P "$lobby" || true); do kill "$pid" 2>/dev/null || true; done
  fi
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work" "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME"
}
trap cleanup EXIT

failures=0
say() { echo "[tour] $*"; }
fail() {
  echo "[tour] FAIL: $*"
  failures=$((failures + 1))
}

# How busy the machine is now: the load per core, at least 1. Caps and pauses
# are multiplied by it, so a loaded machine gets the time it needs.
cores="$(nproc 2>/dev/null || echo 1)"
slowness() {
  awk -v n="$cores" '{ f = $1 / n; if (f < 1) f = 1; printf "%.2f", f }' /proc/loadavg
}
# Seconds scaled by the machine's load, whole (for caps).
scaled() { awk -v s="$1" -v f="$(slowness)" 'BEGIN { printf "%d", s * f + 0.5 }'; }
# A pause for the screen to settle (a repaint, a window manager's reply),
# longer on a busy machine.
pause() { sleep "$(awk -v s="$1" -v f="$(slowness)" 'BEGIN { printf "%.2f", s * f }')"; }

# Polls a condition every 0.1 s up to a cap that grows with the machine's
# load: the steps wait for what they need to see, never for a set time.
wait_for() {
  local what="$1" cap="$2"
  shift 2
  wait_quietly "$cap" "$@" && return 0
  fail "waited too long for $what (load $(cut -d' ' -f1-3 /proc/loadavg))"
  return 1
}
wait_quietly() {
  local cap="$1" end
  shift
  end=$((SECONDS + $(scaled "$cap")))
  while [ "$SECONDS" -lt "$end" ]; do
    "$@" && return 0
    sleep 0.1
  done
  "$@"
}

# The window manager, started once more when it does not come up, saying why.
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
start_wm() {
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm=$!
  pids+=("$wm")
}
# Up, or ended (no use waiting for it then).
wm_up_or_ended() { wm_running || ! kill -0 "$wm" 2>/dev/null; }
start_wm
wait_quietly 60 wm_up_or_ended || true
if ! wm_running; then
  say "the window manager did not come up (load $(cut -d' ' -f1-3 /proc/loadavg))"
  if kill -0 "$wm" 2>/dev/null; then say "openbox ($wm) is still running"; else say "openbox ($wm) has ended"; fi
  say "openbox's log:"
  sed 's/^/[tour]   /' "$work/openbox.log"
  kill "$wm" 2>/dev/null || true
  say "starting openbox once more"
  start_wm
  if ! wait_for "the window manager" 120 wm_running; then
    if kill -0 "$wm" 2>/dev/null; then say "openbox ($wm) is still running"; else say "openbox ($wm) has ended"; fi
    sed 's/^/[tour]   /' "$work/openbox.log"
    exit 1
  fi
fi

# The server, the video relay with one peer and the lobby with the client.
portfile="$work/port"
"$build"/tools/scripted_server --scenario tools/scripted_server/scenarios/tour.txt --port-file "$portfile" \
  --timeout 3600 >"$log" 2>&1 &
pids+=($!)
relayfile="$work/relay"
"$build"/tools/video_relay --port 0 --port-file "$relayfile" >/dev/null 2>&1 &
pids+=($!)
has_size() { [ -s "$1" ]; }
wait_for "the server's port" 60 has_size "$portfile"
wait_for "the relay's port" 60 has_size "$relayfile"
port="$(cat "$portfile")"
export QINTAR_VIDEO_RELAY="127.0.0.1:$(cat "$relayfile")"
"$build"/tools/video_peer --relay "$QINTAR_VIDEO_RELAY" --account carol --seats alice >/dev/null 2>&1 &
pids+=($!)
# The lobby reads its line from a pipe that stays open while the tour runs.
mkfifo "$work/lobby.in"
"$build"/tools/lobby_standin --client "$build"/games/qintar/qintar --line-stdin --start --exit-with-client \
  <"$work/lobby.in" >"$work/lobby.log" 2>&1 &
lobby=$!
pids+=("$lobby")
exec 7>"$work/lobby.in"
printf '%s\n' "alice\$tour-ticket\$127.0.0.1\$$port\$演示房间\$0\$\$0\$\$\$0\$\$\$" >&7

# Waits until the server's log has `count` lines ending in `text`.
log_has() { [ "$(grep -c -- "$1" "$log" || true)" -ge "${2:-1}" ]; }
wait_log() { wait_for "the server to log '$1' ${2:-1} times" 300 log_has "$1" "${2:-1}"; }

# Windows by their exact title, shown ones only.
shown_windows() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true; }
is_shown() { [ -n "$(shown_windows "$1")" ]; }
is_gone() { [ -z "$(shown_windows "$1")" ]; }
table=""
find_table() {
  table="$(shown_windows '擎穹' | head -1)"
  [ -n "$table" ]
}

# The window manager's stacking, bottom to top, as decimal window ids.
stacking() {
  xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*#//; s/,/ /g' | tr ' ' '\n' | grep -E '^0x' |
    while read -r id; do printf '%d\n' "$id"; done
}
# Every shown window of that title is mapped and stacked above the table window.
above_table() {
  local title="$1" ids id order pos_table pos
  ids="$(shown_windows "$title")"
  order="$(stacking)"
  pos_table="$(grep -nx "$table" <<<"$order" | cut -d: -f1)"
  for id in $ids; do
    xwininfo -id "$id" | grep -q "Map State: IsViewable" || { fail "$title ($id) is not viewable"; continue; }
    pos="$(grep -nx "$id" <<<"$order" | cut -d: -f1)"
    if [ -z "$pos" ] || [ -z "$pos_table" ] || [ "$pos" -le "$pos_table" ]; then
      fail "$title ($id) is not stacked above the table window ($table)"
    else
      say "$title is shown above the table"
    fi
  done
}
# Waits for a side window and checks it when asked to.
# Quietly, for polling: some window of that title is shown, and every shown
# one is viewable and stacked above the table window.
stands_above_table() {
  local ids id order pos_table pos
  ids="$(shown_windows "$1")"
  [ -n "$ids" ] || return 1
  order="$(stacking)"
  pos_table="$(grep -nx "$table" <<<"$order" | cut -d: -f1)"
  [ -n "$pos_table" ] || return 1
  for id in $ids; do
    xwininfo -id "$id" 2>/dev/null | grep -q "Map State: IsViewable" || return 1
    pos="$(grep -nx "$id" <<<"$order" | cut -d: -f1)"
    [ -n "$pos" ] && [ "$pos" -gt "$pos_table" ] || return 1
  done
}
# Every shown window of that title carries the skip-taskbar and skip-pager
# states, so the task switcher (Alt+Tab) passes it. A window hidden meanwhile
# (a notice, a bubble), whose states the window manager drops, is not held
# against it: the states are read while the window stays viewable.
skips_task_switcher() {
  local states
  states="$(xprop -id "$1" _NET_WM_STATE 2>/dev/null)" || return 1
  grep -q _NET_WM_STATE_SKIP_TASKBAR <<<"$states" && grep -q _NET_WM_STATE_SKIP_PAGER <<<"$states"
}
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q "Map State: IsViewable"; }
out_of_task_switcher() {
  local id
  for id in $(shown_windows "$1"); do
    if skips_task_switcher "$id"; then
      say "$1 is out of the task bar and the pager"
    elif viewable "$id"; then
      fail "$1 ($id) is in the task switcher: $(xprop -id "$id" _NET_WM_STATE 2>/dev/null || true)"
    else
      say "$1 ($id) was hidden before its states were read"
    fi
  done
}
# Waits for a side window and checks it when asked to. A window that shows
# only for a while (a notice, a bubble) is checked while it is up: shown and
# stacked are read in one poll.
side_window() {
  if [ "$check" -eq 1 ]; then
    if wait_quietly 120 stands_above_table "$1"; then
      say "$1 is shown above the table"
      out_of_task_switcher "$1"
      return 0
    fi
    is_shown "$1" && above_table "$1" || fail "waited too long for the window $1 above the table"
    return 0
  fi
  wait_for "the window $1" 120 is_shown "$1" || return 0
  return 0
}
# The screen's place of a window, as import's crop takes it: WxH+X+Y.
region_of() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
    /^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { printf "%dx%d+%d+%d", w, h, x, y }'
}
grab_region() { import -window root -crop "$1" +repage "$2"; }
table_active() { [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$table" ]; }
# A click on the felt gives the table the focus and raises it: a side window of
# the table still stands in front of it, stacked above it and drawn where it
# was (the screen shows the same pixels there as before the click; a window
# of moving pictures, marked "moving", is only checked in the stacking).
stays_in_front() {
  local title="$1" moving="${2:-}" id place before after differing
  [ "$check" -eq 1 ] || { felt; return 0; }
  id="$(shown_windows "$title" | head -1)"
  [ -n "$id" ] || { fail "$title is not shown before the click on the felt"; return 0; }
  place="$(region_of "$id")"
  before="$work/before.png"
  after="$work/after.png"
  grab_region "$place" "$before"
  felt
  wait_for "the table to take the focus" 30 table_active || return 0
  is_shown "$title" || { fail "$title is gone after a click on the felt"; return 0; }
  above_table "$title"
  [ "$moving" = moving ] && return 0
  pause 0.4  # the table's repaint of what it now covers reaches the screen
  grab_region "$place" "$after"
  differing="$(compare -metric AE "$before" "$after" null: 2>&1 || true)"
  if [ "${differing%% *}" != "0" ]; then
    fail "$title is not drawn over the table after a click on the felt ($differing pixels differ)"
  else
    say "$title is drawn over the table after a click on the felt"
  fi
}
shot() {
  [ -n "$out" ] || return 0
  pause 0.4  # the last repaint reaches the screen
  import -window root "$out/$1.png"
  say "$out/$1.png"
}

# Table coordinates: the table picture's origin on the screen and the scale.
origin() {
  eval "$(xdotool getwindowgeometry --shell "$table")"
  # A framed window (wider than the table) puts the table 8 px in and 20 down.
  if [ "$WIDTH" -gt 1024 ]; then X=$((X + 8)); Y=$((Y + 20)); fi
  scale=1
  [ "$WIDTH" -lt 1024 ] && scale=0.78125
  return 0
}
at() {
  px="$(awk -v v="$1" -v s="$scale" 'BEGIN { printf "%d", v * s }')"
  py="$(awk -v v="$2" -v s="$scale" 'BEGIN { printf "%d", v * s }')"
}
# Moves the mouse to design point (x, y) of the table.
hover() {
  at "$1" "$2"
  xdotool mousemove $((X + px)) $((Y + py))
  pause 0.2
}
# Clicks at design point (x, y) of the table with a button (1 left, 3 right).
click() {
  at "$1" "$2"
  xdotool mousemove $((X + px)) $((Y + py)) click "${3:-1}"
  pause 0.3
}
# Design point of own card i of 33 laid out (its visible strip).
card_x() {
  awk -v i="$1" -v s="$scale" 'BEGIN { if (s == 1) printf "%d", 155.4 + 20 * i + 6;
    else printf "%d", (460 * s - (32 * 17.6 * s * s + 46 * s) / 2 - 2.7 * s + i * 0.26 * 80 * s * s) / s + 5 }'
}

# The places of the table's buttons (design points, centres).
lbchat() { click 606 711; }
phrases1() { click 668 665; }
bar() { # AnNiu(i), 1 to 8
  local i="$1" col row
  col=$(((i - 1) % 4))
  row=$(((i - 1) / 4))
  click $((648 + 70 * col + 30)) $((699 + 32 * row + 15))
}
own_zoom() { click 41 749; }
# An empty spot of the felt, top left, clear of every side window (on the small
# screen the result windows, at their own size, reach to 60 pixels from its left).
felt() { click 30 200; }
no_bubble() { is_gone speakbox; }

# A window's place and size on the screen: "X Y W H".
place_of() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
    /^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print x, y, w, h }'
}
# A short click (press and release back to back, as a touchpad tap gives) on
# the drag strip of window `id` at (dx, dy) inside it; the pointer then moves
# on with no button held. The window stays where it was: a move of the window
# manager's left running would take it along with the pointer.
short_click_stays() {
  local what="$1" id="$2" dx="$3" dy="$4" before after wx wy
  [ "$check" -eq 1 ] || return 0
  [ -n "$id" ] || { fail "$what is not shown for a short click"; return 0; }
  before="$(place_of "$id")"
  read -r wx wy _ <<<"$before"
  xdotool mousemove $((wx + dx)) $((wy + dy)) click 1
  pause 0.3
  xdotool mousemove_relative -- 90 60
  pause 0.4
  xdotool mousemove_relative -- -40 30
  pause 0.4
  after="$(place_of "$id")"
  if [ "$after" != "$before" ]; then
    fail "$what moved from $before to $after after a short click on its strip"
    xdotool click 1  # ends the move the window manager was left in
    pause 0.3
  else
    say "$what stays where it was after a short click on its strip"
  fi
}
# The table window stands at the screen's corner, whatever the screen's size.
table_at_corner() {
  [ "$check" -eq 1 ] || return 0
  local tx ty
  read -r tx ty _ <<<"$(place_of "$table")"
  if [ "$tx" != 0 ] || [ "$ty" != 0 ]; then
    fail "the table window stands at $tx,$ty, not at the screen's corner"
  else
    say "the table window stands at the screen's corner"
  fi
}
# The exit dialog stands at the table window's corner plus half of what the
# table picture's place and size leave beside the dialog; the picture is 8 px
# in and 20 down, 1024 x 768, on a framed table, else the whole window.
exit_where_the_table_puts_it() {
  [ "$check" -eq 1 ] || return 0
  local tx ty tw th ex ey ew eh pl=0 pt=0 pw ph want
  read -r tx ty tw th <<<"$(place_of "$table")"
  read -r ex ey ew eh <<<"$(place_of "$(shown_windows 退出 | head -1)")"
  pw="$tw"
  ph="$th"
  if [ "$tw" -gt 1024 ]; then pl=8 pw=1024; fi
  if [ "$th" -gt 768 ]; then pt=20 ph=768; fi
  want="$((tx + (pl + pw - ew) / 2)),$((ty + (pt + ph - eh) / 2))"
  if [ "$ex,$ey" != "$want" ]; then
    fail "the exit dialog stands at $ex,$ey, not at $want"
  else
    say "the exit dialog stands at $want"
  fi
}
# The shown player card lies whole on the screen.
card_on_screen() {
  [ "$check" -eq 1 ] || return 0
  local cx cy cw ch sw sh
  [ -n "$(shown_windows Information)" ] || return 0
  read -r cx cy cw ch <<<"$(place_of "$(shown_windows Information | head -1)")"
  sw="$(xwininfo -root | awk '/^ *Width:/ { print $2 }')"
  sh="$(xwininfo -root | awk '/^ *Height:/ { print $2 }')"
  if [ "$cx" -lt 0 ] || [ "$cy" -lt 0 ] || [ $((cx + cw)) -gt "$sw" ] || [ $((cy + ch)) -gt "$sh" ]; then
    fail "the $1 card (${cw}x$ch at $cx,$cy) runs off the ${sw}x$sh screen"
  else
    say "the $1 card lies whole on the screen"
  fi
}

# --- seated: the phrases of the others show bubbles ---------------------------------------------------------
wait_for "the table window" 120 find_table
table_at_corner
origin
wait_log "send type 19" 6
side_window speakbox
shot 01-bubbles
wait_log "send type 19" 8
wait_for "the bubbles to fade" 120 no_bubble
# The frame's drag strip, where the screen is larger than the table.
if [ "$WIDTH" -gt 1024 ]; then short_click_stays "the table window" "$table" 200 6; fi

# --- the side windows of a stay at the table ---------------------------------------------------------------
lbchat
side_window 聊天
shot 02-chat-history
phrases1
side_window huifu
shot 03-phrases
phrases1
wait_for "the phrase window to close" 60 is_gone huifu
hover 981 46  # the portrait of seat 3
side_window Information
shot 04-player-card
card_on_screen "top seat's"
hover 500 300
wait_for "the card to close" 60 is_gone Information
hover 981 344  # the portrait of seat 4, a side seat
side_window Information
card_on_screen "side seat's"
shot 04-side-player-card
hover 500 300
wait_for "the card to close" 60 is_gone Information
own_zoom
side_window frm_Local
stays_in_front frm_Local moving
short_click_stays "the zoom window" "$(shown_windows frm_Local | head -1)" 2 2
shot 05-zoom
own_zoom
wait_for "the zoom window to close" 60 is_gone frm_Local
hover 93 750  # the bar's own surface takes the button's tip away
bar 3
side_window 音效设置
stays_in_front 音效设置
shot 06-settings
bar 3
wait_for "the settings to close" 60 is_gone 音效设置
bar 8
side_window 退出
stays_in_front 退出
exit_where_the_table_puts_it
shot 07-exit
# A short click on the dialog leaves it in place, and Esc then hides it.
short_click_stays "the exit dialog" "$(shown_windows 退出 | head -1)" 12 10
shot 07-exit-after-click
xdotool key Escape
wait_for "Esc after a click on it to hide the exit dialog" 60 is_gone 退出
# Esc on the table shows the dialog (not topmost) and a second Esc hides it.
felt  # the table takes the keyboard
xdotool key Escape
side_window 退出
stays_in_front 退出
xdotool key Escape
wait_for "a second Esc to hide the exit dialog" 60 is_gone 退出
if [ "$seated_only" -eq 1 ]; then
  [ "$failures" -gt 0 ] && { say "$failures failure(s)"; exit 1; }
  say "done"
  exit 0
fi
# A line of alice's own lets the table deal.
click 437 748
xdotool type --delay 80 "ok"
xdotool key Return

# --- a hand ----------------------------------------------------------------------------------------------------
wait_log "send type 1$"
pause 3.4  # half the deal shows
shot 08-deal
wait_log "send type 2$"
pause 0.8
shot 09-offer
click 440 485  # 登基, the first decision button
wait_log "send type 6$"
pause 0.8
# The first lead: a press on a card raises its whole rank.
click "$(card_x 12)" 600
shot 10-lead-raised
# A card of another rank too: the group is refused with a right press on the table.
click "$(card_x 20)" 600
click 600 380 3
side_window 出牌非法
shot 11-refused
# Back to one rank, played with 出牌.
click 600 380 1
click "$(card_x 12)" 600
click 586 490
wait_log "send type 6$" 6
pause 0.6
shot 12-tricks

# --- the result ------------------------------------------------------------------------------------------------
wait_log "send type 9$" 5
side_window 战绩板
shot 13-result-sheet
bar 6
side_window 英雄榜
shot 14-hands-table
bar 6
wait_for "the table of hands to close" 60 is_gone 英雄榜
bar 2  # 继续: ready for the next hand; the table closes instead
wait_log "send type 22$"
side_window 退出
stays_in_front 退出
shot 15-table-closed

if [ "$failures" -gt 0 ]; then
  say "$failures failure(s)"
  exit 1
fi
say "done"
