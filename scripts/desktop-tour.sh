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
# it also takes the frame's drag strip. Every control is clicked where the
# table window's layout puts it at the screen's size (tools/layout_places
# prints those places); a spot of the bare table, which is no control, is a
# point of the design's grid at the layout's scale. Before each step the tour
# waits for the client to show what the step needs, and the table's server
# (tools/scripted_server/scenarios/tour.txt) waits for the tour's marks where
# a click must come first; each click is checked for what it does: the
# decision and the play the server receives are the clicked ones, the 继续
# click sends the ready (the scenario has stopped the client's own ready
# countdown) and shows the own ready mark. The windows that show for a few
# seconds (the bubbles, the refused-play notice) are caught as they appear,
# from the window manager's events (tools/window_watch), and asked for again
# when a busy machine let them go first.
#
# The tour waits for events, never for a set time, so that it takes about as
# long on a busy machine as the client and the window manager need: a window
# the window manager shows or moves, the client's repaint, a line of the
# server's log, the client's answer to the window manager's ping once it has
# handled what it was sent (tools/window_watch --settle). Where the server
# waits for what a click makes the client send, the tour gives a mark just
# before the click and the scenario has no time limit of its own there: the
# tour checks the click's effect on the screen, then the server's log, and
# names what went wrong in its own words within a bound that does not grow
# with the load (ANSWER_SECONDS once the client has shown its effect). The
# tour gives no mark that no gate or `on` step of its scenario holds.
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
#         exit dialog; that a window dragged by the mouse (the table's frame,
#         a zoom window, the settings, the exit dialog, the result sheet, the
#         closing notice) keeps the grabbed point under the pointer, midway
#         and at the release; that the table stands at the screen's corner, the exit
#         dialog where the table's numbers put it and the side seats' card on
#         the screen (exit status 1 if not).
# --seated-only ends the tour before the hand.
# Every wait has a fixed cap that only decides a failure: SHOW_SECONDS (300)
# for what the client or the window manager shows, ANSWER_SECONDS (60) for
# what the server receives once the client has shown a click's effect.
# The programs come from QINTAR_BUILD_DIR (default: build). The scaffolding
# it shares with the desktop lane's tests is scripts/desktop-support.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

shots=""
check=0
seated_only=0
while [ $# -gt 0 ]; do
  case "$1" in
    --shots) shots="$2"; shift 2 ;;
    --check) check=1; shift ;;
    --seated-only) seated_only=1; shift ;;
    *) echo "usage: $0 [--shots OUTDIR] [--check] [--seated-only]" >&2; exit 2 ;;
  esac
done
[ -n "${DISPLAY:-}" ] || { echo "tour: no X display" >&2; exit 2; }
[ -n "$shots" ] && mkdir -p "$shots"
build="${QINTAR_BUILD_DIR:-build}"
scenario=tools/scripted_server/scenarios/tour.txt
answer_cap="${ANSWER_SECONDS:-60}"

source scripts/desktop-support.sh
desktop_session tour pattern "${SDL_AUDIODRIVER:-dummy}"
window_manager

# The server, the video relay with one peer and the lobby with the client.
start_server "$scenario"
relayfile="$work/relay"
"$build"/tools/video_relay --port 0 --port-file "$relayfile" >/dev/null 2>&1 &
pids+=($!)
wait_for "the relay's port" "$show_cap" has_size "$relayfile" || exit 1
export QINTAR_VIDEO_RELAY="127.0.0.1:$(cat "$relayfile")"
"$build"/tools/video_peer --relay "$QINTAR_VIDEO_RELAY" --account carol --seats alice >/dev/null 2>&1 &
pids+=($!)
start_lobby "$(login_line tour-ticket 演示房间)" --exit-with-client

# server_gap FROM TO [N]: the seconds between the server's first line with TO and
# its Nth line (the first by default) with FROM, by the server's clock.
server_time() { grep -m"${2:-1}" -- "$1" "$log" | tail -1 | sed -E 's/^\[server ([0-9.]+)s\].*/\1/'; }
server_gap() { awk -v a="$(server_time "$1" "${3:-1}")" -v b="$(server_time "$2")" 'BEGIN { printf "%.1f", b - a }'; }
# The turn's seconds the scenario gives (the login reply's [11] and a half).
turn_seconds="$(awk '$1 == "send" && $2 == 18 { for (i = 3; i <= NF; ++i) if ($i ~ /^11=/) print int(substr($i, 4) * 3 / 2) }' \
  "$scenario")"
# wait_log TEXT [COUNT]: waits until the server's log has COUNT lines (1 by
# default) with TEXT; a failed scenario ends the tour there.
log_has_or_failed() { log_has "$1" "${2:-1}" || log_has "FAILED"; }
wait_log() {
  wait_for "the server to log '$1' ${2:-1} times" "$show_cap" log_has_or_failed "$1" "${2:-1}"
  server_failed
}
# The line number in the server's log of its last taking of MARK.
mark_line() { grep -n -- "\] mark $1\$" "$log" | tail -1 | cut -d: -f1; }
# The server has received a command of TYPE after the line FROM of its log (before it, with "before").
received_after() { awk -v from="$1" -v t="recv type $2 " 'NR > from && index($0, t) { f = 1 } END { exit !f }' "$log"; }
received_before() { awk -v to="$1" -v t="recv type $2 " 'NR < to && index($0, t) { f = 1 } END { exit !f }' "$log"; }
# click_reached_server MARK TYPE WHAT EXPECTED: the click WHAT, made after the
# mark MARK and whose effect the client has shown already, sent a command of
# TYPE, and the server found it as the scenario expects (its log line EXPECTED).
# Each fault is named here, within a bound that does not grow with the load:
# the command came before the click (the client's own clock answered first);
# none came within ANSWER_SECONDS of the click's effect on the screen (the
# client sends what the click does at once); the server found another one.
# The hand cannot go on after any of them: the tour ends there.
click_reached_server() {
  local mark="$1" type="$2" what="$3" expected="$4" from end
  from="$(mark_line "$mark")"
  if received_before "$from" "$type"; then
    give_up "$what: the client had sent its command of type $type before the click (its own clock answered first)"
  fi
  end=$((SECONDS + answer_cap))
  until received_after "$from" "$type"; do
    [ "$SECONDS" -lt "$end" ] ||
      give_up "$what sent nothing: no command of type $type reached the server within ${answer_cap}s of the click's effect"
    sleep 0.1
  done
  end=$((SECONDS + answer_cap))
  until log_has "$expected"; do
    if log_has FAILED; then
      give_up "$what sent another command than the click makes: the server: $(grep FAILED "$log" | head -1)"
    fi
    [ "$SECONDS" -lt "$end" ] || give_up "$what: the server did not judge the command of type $type"
    sleep 0.1
  done
}

# Some window of that title is shown, or none.
is_shown() { [ -n "$(shown_windows "$1")" ]; }
is_gone() { [ -z "$(shown_windows "$1")" ]; }
# stacked_above_table ID ORDER: window ID stands above the table window in the
# stacking ORDER (as `stacking` gives it).
stacked_above_table() {
  local pos pos_table
  pos="$(grep -nx "$1" <<<"$2" | cut -d: -f1)"
  pos_table="$(grep -nx "$table" <<<"$2" | cut -d: -f1)"
  [ -n "$pos" ] && [ -n "$pos_table" ] && [ "$pos" -gt "$pos_table" ]
}
# Every shown window of that title is mapped and stacked above the table window.
above_table() {
  local title="$1" ids id order
  ids="$(shown_windows "$title")"
  order="$(stacking)"
  for id in $ids; do
    viewable "$id" || { fail "$title ($id) is not viewable"; continue; }
    if stacked_above_table "$id" "$order"; then
      say "$title is shown above the table"
    else
      fail "$title ($id) is not stacked above the table window ($table)"
    fi
  done
}
# Quietly, for polling: some window of that title is shown, and every shown
# one is viewable and stacked above the table window.
stands_above_table() {
  local ids id order
  ids="$(shown_windows "$1")"
  [ -n "$ids" ] || return 1
  order="$(stacking)"
  for id in $ids; do
    viewable "$id" && stacked_above_table "$id" "$order" || return 1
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
    if wait_quietly "$show_cap" stands_above_table "$1"; then
      say "$1 is shown above the table"
      out_of_task_switcher "$1"
      return 0
    fi
    is_shown "$1" && above_table "$1" || fail "waited too long for the window $1 above the table"
    return 0
  fi
  wait_for "the window $1" "$show_cap" is_shown "$1" || true
}
# The client of the table window has handled every event the X server gave it
# so far (a click, a key, an exposure) and what it did then: it answered the
# window manager's ping three times in turn (tools/window_watch --settle).
client_settled() {
  "$build"/tools/window_watch --settle "$table" --timeout "$show_cap" ||
    fail "the client did not answer the window manager's ping within ${show_cap}s"
}
# No client holds the pointer: a window manager's move has ended, and the next
# press goes to the window under the pointer.
pointer_free() {
  "$build"/tools/window_watch --pointer-free --timeout "$show_cap" ||
    give_up "the pointer was still held after ${show_cap}s (a window manager's move left running)"
}
# Ends a move of the window manager's left running after a fault: a click, else Esc.
end_move() {
  xdotool click 1
  pressed_at -1000 -1000 1
  "$build"/tools/window_watch --pointer-free --timeout 10 || xdotool key Escape
}
# The watch of brief windows listens, or has ended (no use waiting for it then).
#   watch_started OUTPUT PID
watch_started() { grep -qs '^watching' "$1" || ! kill -0 "$2" 2>/dev/null; }
# Windows the client shows for a few seconds of its own clock (the bubbles,
# the refused-play notice) are caught as they appear, never looked for from
# time to time: the watch (tools/window_watch) listens to the window
# manager's events first, then the action given makes the windows show (a
# mark that has the scenario send their lines, a click), and the watch waits
# until COUNT of them stand at once viewable, above the table and drawn on
# the screen, takes the picture NAME there and then (with --shots), and gives
# their window manager's states. Windows that went before the watch had them
# all (a busy machine) are asked for once more by the action, up to five
# times; none showing at all in the cap is the client's failure.
#   catch_brief TITLE COUNT NAME ACTION...
catch_brief() {
  local title="$1" count="$2" name="$3" attempt watcher status=0 shot=() id
  shift 3
  [ -z "$shots" ] || shot=(--shot "$shots/$name.png")
  for attempt in 1 2 3 4 5; do
    wait_for "no $title to show before the watch" "$show_cap" is_gone "$title" || return 0
    rm -f "$work/watch" # the last watch's words are not this one's
    "$build"/tools/window_watch --title "$title" --above "$table" --count "$count" "${shot[@]}" \
      --timeout "$show_cap" >"$work/watch" 2>&1 &
    watcher=$!
    pids+=("$watcher")
    wait_for "the watch of $title" "$show_cap" watch_started "$work/watch" "$watcher" || return 0
    "$@"
    while kill -0 "$watcher" 2>/dev/null; do
      server_failed
      sleep 0.1
    done
    status=0
    wait "$watcher" || status=$?
    case "$status" in
      0)
        say "$count $title caught at once, drawn above the table$([ -z "$shots" ] || echo ": $shots/$name.png")"
        [ "$check" -eq 1 ] || return 0
        while read -r _ id _ _ _ _ taskbar pager; do
          if [ "$taskbar" = skip-taskbar ] && [ "$pager" = skip-pager ]; then
            say "$title ($id) is out of the task bar and the pager"
          else
            fail "$title ($id) is in the task switcher: $taskbar $pager"
          fi
        done < <(grep '^window ' "$work/watch")
        return 0
        ;;
      3) say "try $attempt: $(grep '^missed' "$work/watch") (load $(cut -d' ' -f1-3 /proc/loadavg)); once more" ;;
      *)
        fail "no $title caught: $(grep -v '^watching' "$work/watch" | tr '\n' ' ')(load $(cut -d' ' -f1-3 /proc/loadavg))"
        return 0
        ;;
    esac
  done
  fail "$title missed five times over: they went before the watch had $count drawn at once"
}
# The screen's place of a window, as import's crop takes it: WxH+X+Y.
region_of() {
  local place x y w h
  place="$(place_of "$1")" || return
  read -r x y w h <<<"$place"
  printf '%dx%d+%d+%d' "$w" "$h" "$x" "$y"
}
grab_region() { import -window root -crop "$1" +repage "$2"; }
table_active() { [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$table" ]; }
# A click on the felt gives the table the focus and raises it: a side window of
# the table still stands in front of it, stacked above it and drawn where it
# was (the screen shows the same pixels there as before the click; a window
# of moving pictures, marked "moving", is only checked in the stacking).
stays_in_front() {
  local title="$1" moving="${2:-}" id place before after
  [ "$check" -eq 1 ] || { felt; return 0; }
  id="$(shown_windows "$title" | head -1)"
  [ -n "$id" ] || { fail "$title is not shown before the click on the felt"; return 0; }
  place="$(region_of "$id")"
  before="$work/before.png"
  after="$work/after.png"
  grab_region "$place" "$before"
  felt
  wait_for "the table to take the focus" "$show_cap" table_active || return 0
  client_settled # the table has handled the click and the exposures that came with it
  is_shown "$title" || { fail "$title is gone after a click on the felt"; return 0; }
  above_table "$title"
  [ "$moving" = moving ] && return 0
  # The screen shows the window as before once the repaints have reached it.
  if wait_quietly "$show_cap" drawn_as_before "$place" "$before" "$after"; then
    say "$title is drawn over the table after a click on the felt"
  else
    fail "$title is not drawn over the table after a click on the felt ($(unlike "$before" "$after") pixels differ)"
  fi
}
# The screen's region shows the picture BEFORE again (kept in AFTER).
unlike() { compare -metric AE "$1" "$2" null: 2>&1 | awk '{ print $1 }' || true; }
drawn_as_before() {
  grab_region "$1" "$3"
  [ "$(unlike "$2" "$3")" = 0 ]
}
shot() {
  [ -n "$shots" ] || return 0
  client_settled # the last repaint reaches the screen
  shot_now "$1"
}

# --- where the controls are ---------------------------------------------------------------------------------------
# The table window's layout at this screen's size, from the client's own layout
# code (tools/layout_places): one line a control, "NAME LEFT TOP WIDTH HEIGHT X Y"
# in pixels of the table window, (X, Y) where a click on it lands; with the
# window's pictures of those places as it draws them (NAME.png).
places="$work/places"
load_places() {
  local size
  size="$(xwininfo -root | awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print w "x" h }')"
  mkdir -p "$work/pictures"
  "$build"/tools/layout_places "$size" --pictures "$work/pictures" >"$places" 2>"$work/places.log" ||
    { say "the layout's places for $size: $(cat "$work/places.log")"; exit 2; }
  scale="$(awk '$1 == "scale" { print $2 }' "$places")"
  read -r pic_left pic_top _ <<<"$(awk '$1 == "pic1" { print $2, $3 }' "$places")"
}
# The table window's corner on the screen, read again after the window has been dragged.
origin() {
  eval "$(xdotool getwindowgeometry --shell "$table")"
  return 0
}
# place NAME: the control's place on the screen, LEFT TOP WIDTH HEIGHT and the
# click spot CX CY; AREA is LEFT TOP WIDTH HEIGHT as import's crop takes it.
place() {
  local line
  line="$(awk -v n="$1" '$1 == n' "$places")"
  if [ -z "$line" ]; then
    fail "the layout has no place $1"
    exit 1
  fi
  read -r _ L T W H CX CY <<<"$line"
  L=$((X + L)) T=$((Y + T)) CX=$((X + CX)) CY=$((Y + CY))
  AREA="${W}x$H+$L+$T"
}
# click_at X Y [BUTTON]: a click of the mouse at (X, Y) of the screen. Two
# presses of one button a few pixels apart within the toolkit's double-click
# interval (400 ms) are a double click, which a button takes as no second
# click (as a player's quick double click): a press on the spot of the last
# one waits until 600 ms have passed since that one reached the X server
# (xdotool has ended, its events taken). No other click waits: each step
# after one waits for what the client shows.
last_press=""
no_double_click() {
  local x="$1" y="$2" button="$3" lx ly lb lt
  [ -n "$last_press" ] || return 0
  read -r lx ly lb lt <<<"$last_press"
  if [ "$lb" = "$button" ] && [ $(((x - lx) * (x - lx) + (y - ly) * (y - ly))) -le 64 ]; then
    sleep "$(awk -v t="$lt" -v now="$EPOCHREALTIME" 'BEGIN { d = t + 0.6 - now; printf "%.3f", (d > 0 ? d : 0) }')"
  fi
}
pressed_at() { last_press="$1 $2 $3 $EPOCHREALTIME"; }
click_at() {
  local x="$1" y="$2" button="${3:-1}"
  no_double_click "$x" "$y" "$button"
  xdotool mousemove -- "$x" "$y" click "$button"
  pressed_at "$x" "$y" "$button"
}
# Clicks a control with a button (1 left, 3 right), or moves the mouse onto it.
press() {
  place "$1"
  click_at "$CX" "$CY" "${2:-1}"
}
hover_on() {
  place "$1"
  xdotool mousemove "$CX" "$CY"
}
# A spot of the bare table at point (x, y) of the design's 1024x768 grid, at the
# layout's scale: no control stands there, so the layout has no place for it.
spot() {
  SX="$(awk -v o="$((X + pic_left))" -v v="$1" -v s="$scale" 'BEGIN { printf "%d", o + v * s }')"
  SY="$(awk -v o="$((Y + pic_top))" -v v="$2" -v s="$scale" 'BEGIN { printf "%d", o + v * s }')"
}
hover() {
  spot "$1" "$2"
  xdotool mousemove "$SX" "$SY"
}
click() {
  spot "$1" "$2"
  click_at "$SX" "$SY" "${3:-1}"
}

# The controls the tour takes.
lbchat() { press Lbchat; }
phrases1() { press imgword1; }
bar() { press "AnNiu($1)"; } # 1 聊天 2 开始/继续 3 设置 6 历史 8 退出
own_zoom() { press "ImCmd(1)"; }
# An empty spot of the felt, top left, clear of every side window (on the small
# screen the result windows, at their own size, reach to 60 pixels from its left).
felt() { click 30 200; }
no_bubble() { is_gone speakbox; }

# --- what the client shows -----------------------------------------------------------------------------------------
# The place shows the window's own picture of it: the control is drawn there.
shows_control() {
  place "$1"
  grab_region "$AREA" "$work/now.png"
  [ "$(differing "$work/pictures/$1.png" "$work/now.png")" -le $((W * H / 50)) ]
}
# The place no longer shows the control's picture (a tenth of it differs).
hides_control() {
  place "$1"
  grab_region "$AREA" "$work/now.png"
  [ "$(differing "$work/pictures/$1.png" "$work/now.png")" -ge $((W * H / 10)) ]
}
# A place's pixels kept while the table is bare there, and whether it is bare
# again (a strip of it differs in at most a fiftieth) or covered (in a quarter).
keep_bare() { grab_region "$2" "$work/bare-$1.png"; }
differs_from_bare() {
  grab_region "$2" "$work/now.png"
  differing "$work/bare-$1.png" "$work/now.png"
}
bare_again() { [ "$(differs_from_bare "$1" "$2")" -le $(($3 / 50)) ]; }
covered() { [ "$(differs_from_bare "$1" "$2")" -ge $(($3 / 4)) ]; }
# The strip a raised own card k shows above the hand's row: the part of its
# column that no card to its right covers, between its raised top and its top.
raise_strip() {
  local k="$1" next
  place "cardImage0($((k + 1)))"
  next="$L"
  place "cardImage0($k)+raised"
  local top="$T"
  place "cardImage0($k)"
  STRIP="$((next - L))x$((T - top))+$L+$top"
  STRIP_PIXELS=$(((next - L) * (T - top)))
}
raised() { raise_strip "$1" && covered "card$1" "$STRIP" "$STRIP_PIXELS"; }
lowered() { raise_strip "$1" && bare_again "card$1" "$STRIP" "$STRIP_PIXELS"; }

# A short click (press and release back to back, as a touchpad tap gives) on
# the drag strip of window `id` at (dx, dy) inside it; the pointer then moves
# on with no button held. The client asks the window manager for no move
# (tools/window_watch --moves counts them until the client has answered its
# pings after the pointer's last move), and the window stays where it was: a
# move of the window manager's left running would take it along with the
# pointer.
short_click_stays() {
  local what="$1" id="$2" dx="$3" dy="$4" before after wx wy watcher moves
  [ "$check" -eq 1 ] || return 0
  [ -n "$id" ] || { fail "$what is not shown for a short click"; return 0; }
  pointer_free
  before="$(place_of "$id")"
  read -r wx wy _ <<<"$before"
  rm -f "$work/moves" "$work/moves.in"
  mkfifo "$work/moves.in"
  "$build"/tools/window_watch --moves "$id" --timeout "$show_cap" <"$work/moves.in" >"$work/moves" 2>&1 &
  watcher=$!
  pids+=("$watcher")
  exec 6>"$work/moves.in"
  wait_for "the watch of the moves of $what" "$show_cap" watch_started "$work/moves" "$watcher"
  click_at $((wx + dx)) $((wy + dy))
  xdotool mousemove_relative -- 90 60
  xdotool mousemove_relative -- -40 30
  exec 6>&- # the watch asks the client now
  wait "$watcher" || true
  moves="$(awk '$1 == "moves" { print $2 }' "$work/moves")"
  if [ -z "$moves" ]; then
    fail "no count of the moves $what asked for: $(tr '\n' ' ' <"$work/moves")"
  elif [ "$moves" != 0 ]; then
    fail "$what asked the window manager for a move after a short click on its strip ($moves times)"
    end_move
  fi
  pointer_free
  after="$(place_of "$id")"
  if [ "$after" != "$before" ]; then
    fail "$what moved from $before to $after after a short click on its strip"
  elif [ "$moves" = 0 ]; then
    say "$what stays where it was after a short click on its strip"
  fi
}
# Window `id` stands at (x, y), to a pixel.
stands_at() {
  local wx wy
  read -r wx wy _ <<<"$(place_of "$1")"
  [ "$((wx - $2))" -ge -1 ] && [ "$((wx - $2))" -le 1 ] && [ "$((wy - $3))" -ge -1 ] && [ "$((wy - $3))" -le 1 ]
}
# Drags window `id` by the mouse from (dx, dy) inside it by (mx, my), in ten
# steps with the left button held, then back. The window moves as the pointer
# does, the point grabbed staying under it (to a pixel): at each step, with
# the button still held, and after the release. The first step goes past the
# drag distance, which a press must pass before the window moves at all.
drag_keeps_point() {
  local what="$1" id="$2" dx="$3" dy="$4" mx="$5" my="$6" wx wy
  [ "$check" -eq 1 ] || return 0
  [ -n "$id" ] || { fail "$what is not shown for a drag"; return 0; }
  read -r wx wy _ <<<"$(place_of "$id")"
  if drag_by "$((wx + dx))" "$((wy + dy))" "$mx" "$my" "$id" "$wx" "$wy" "$what"; then
    if stands_at "$id" "$((wx + mx))" "$((wy + my))"; then
      say "$what keeps the grabbed point under the pointer for a drag of ($mx, $my)"
    else
      fail "$what moved from $wx,$wy to $(place_of "$id" | cut -d' ' -f1,2) for a drag of ($mx, $my)"
    fi
  fi
  # Back where it was, for the checks and pictures that follow.
  read -r wx wy _ <<<"$(place_of "$id")"
  drag_by "$((wx + dx))" "$((wy + dy))" "$((-mx))" "$((-my))" "$id" "$wx" "$wy" "$what" || true
}
# drag_by X Y MX MY ID WX WY WHAT: the drag itself, from (X, Y) by (MX, MY); the
# window ID, at (WX, WY) before, is waited for at each step where it should
# stand then. The window manager takes the move once the client asks for it
# at the first step: a motion that came before is the client's, which then
# leaves it alone, so the pointer is moved a pixel aside and back while the
# window stands elsewhere, until the window manager moves it. Ends with the
# button let go and the pointer free; false when the window did not follow.
drag_by() {
  local x="$1" y="$2" mx="$3" my="$4" id="$5" wx="$6" wy="$7" what="$8" step px py followed=0
  pointer_free
  no_double_click "$x" "$y" 1
  xdotool mousemove -- "$x" "$y" mousedown 1
  pressed_at "$x" "$y" 1
  for step in 1 2 3 4 5 6 7 8 9 10; do
    px=$((x + mx * step / 10))
    py=$((y + my * step / 10))
    xdotool mousemove -- "$px" "$py"
    if ! follows "$id" "$((wx + mx * step / 10))" "$((wy + my * step / 10))" "$px" "$py"; then
      fail "$what stands at $(place_of "$id" | cut -d' ' -f1,2) at step $step of 10 of a drag of ($mx, $my) from $wx,$wy"
      followed=1
      break
    fi
  done
  xdotool mouseup 1
  pointer_free
  return "$followed"
}
# follows ID X Y PX PY: window ID comes to stand at (X, Y), the pointer at (PX, PY)
# moved a pixel aside and back each second it stands elsewhere.
follows() {
  local end=$((SECONDS + show_cap)) nudge=$((SECONDS + 1))
  until stands_at "$1" "$2" "$3"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    if [ "$SECONDS" -ge "$nudge" ]; then
      xdotool mousemove -- "$(($4 + 1))" "$5" mousemove -- "$4" "$5"
      nudge=$((SECONDS + 1))
    fi
    sleep 0.1
  done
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
wait_table
table_at_corner
origin
load_places
mark seated  # the others' chat follows
# The three phrases come each time the tour asks for them, once it watches.
wait_log "on bubbles:" 3
catch_brief speakbox 3 01-bubbles mark bubbles
wait_for "the bubbles to fade" "$show_cap" no_bubble
# The frame's drag strip, where the screen is larger than the table.
if grep -q '^LbMove ' "$places"; then
  place LbMove
  short_click_stays "the table window" "$table" "$((CX - X))" "$((CY - Y))"
  drag_keeps_point "the table window" "$table" "$((CX - X))" "$((CY - Y))" 100 100
  origin
fi

# --- the side windows of a stay at the table ---------------------------------------------------------------
lbchat
side_window 聊天
shot 02-chat-history
phrases1
side_window huifu
shot 03-phrases
phrases1
wait_for "the phrase window to close" "$show_cap" is_gone huifu
hover_on "Tou(3)" # the portrait of a top seat
side_window Information
shot 04-player-card
card_on_screen "top seat's"
hover 500 300
wait_for "the card to close" "$show_cap" is_gone Information
hover_on "Tou(4)" # the portrait of a side seat
side_window Information
card_on_screen "side seat's"
shot 04-side-player-card
hover 500 300
wait_for "the card to close" "$show_cap" is_gone Information
own_zoom
side_window frm_Local
stays_in_front frm_Local moving
short_click_stays "the zoom window" "$(shown_windows frm_Local | head -1)" 2 2
drag_keeps_point "the zoom window" "$(shown_windows frm_Local | head -1)" 2 2 100 -70
shot 05-zoom
own_zoom
wait_for "the zoom window to close" "$show_cap" is_gone frm_Local
hover_on "PicLocal(0)" # the bar's own surface takes the button's tip away
bar 3
side_window 音效设置
stays_in_front 音效设置
drag_keeps_point "the settings" "$(shown_windows 音效设置 | head -1)" 12 10 60 40
shot 06-settings
bar 3
wait_for "the settings to close" "$show_cap" is_gone 音效设置
bar 8
side_window 退出
stays_in_front 退出
exit_where_the_table_puts_it
drag_keeps_point "the exit dialog" "$(shown_windows 退出 | head -1)" 12 10 60 40
shot 07-exit
# A short click on the dialog leaves it in place, and Esc then hides it.
short_click_stays "the exit dialog" "$(shown_windows 退出 | head -1)" 12 10
shot 07-exit-after-click
xdotool key Escape
wait_for "Esc after a click on it to hide the exit dialog" "$show_cap" is_gone 退出
# Esc on the table shows the dialog (not topmost) and a second Esc hides it.
felt # the table takes the keyboard
wait_for "the table to take the focus" "$show_cap" table_active
xdotool key Escape
side_window 退出
stays_in_front 退出
xdotool key Escape
wait_for "a second Esc to hide the exit dialog" "$show_cap" is_gone 退出
[ "$seated_only" -eq 0 ] || finish

# The table is bare where the hand's steps look: the raised parts of the two
# cards the tour raises, kept to tell a raised card from a lowered one, and the
# own ready mark's place.
hover 500 300
client_settled # the pointer's move away has been handled, and its repaint
for k in 12 20; do
  raise_strip "$k"
  keep_bare "card$k" "$STRIP"
done
place "OK(0)" # the own ready mark, hidden until alice is ready
keep_bare ready "$AREA"
ready_mark_shown() {
  place "OK(0)"
  covered ready "$AREA" "$((W * H))"
}
# A line of alice's own lets the table deal: the server waits for it after the mark.
mark chat
press Chat
wait_for "the table to take the focus" "$show_cap" table_active
xdotool type --delay 80 "ok"
xdotool key Return
client_settled # the line has been sent, if the keys reached the chat box
click_reached_server chat 19 "the line typed in the chat box" "recv type 19 "

# --- a hand ----------------------------------------------------------------------------------------------------
wait_log "send type 1$"
# The picture of the deal once the client has shown it all (it tells the server).
[ -z "$shots" ] || wait_log "recv type 1 "
shot 08-deal
# The offer comes once the deal is pictured; 登基 is clicked once it shows, before
# the decision's clock would answer 过, and the server receives the throne taken.
mark offer
wait_for "the offer's 登基 button" "$show_cap" shows_control "img_oper1(0)"
shot_now 09-offer # the button is on the screen already; the decision's clock runs
mark throne
press "img_oper1(0)"
hover 500 300
wait_for "the 登基 click to take the offer's button away" "$show_cap" hides_control "img_oper1(0)" ||
  give_up "登基 did not take the offer's button away"
click_reached_server throne 2 "登基" "expect 2 met"
say "登基 sent the throne taken, $(server_gap "send type 2$" "expect 2 met")s after the server's offer (the decision's clock gives 10 s)"
# The lead comes once the tour is ready for it (after the kick, which the tour
# lets run out); the hand's steps wait for 出牌 to show.
wait_log "recv type 5"
mark lead
wait_for "the lead's 出牌 button" "$show_cap" shows_control "Operation(0)"
# A press on a card raises its whole rank.
place "cardImage0(12)"
click_at "$CX" "$CY"
wait_for "card 12 to rise" "$show_cap" raised 12
shot 10-lead-raised
# A card of another rank too: the group is refused with a right press on the table.
press "cardImage0(20)"
wait_for "card 20 to rise" "$show_cap" raised 20
right_press() {
  spot 600 380
  click_at "$SX" "$SY" 3
}
catch_brief 出牌非法 1 11-refused right_press
# Back to one rank, played with 出牌: the server receives exactly the raised
# cards, which the turn's clock would never play (it plays the hint's group),
# and within the turn's seconds from its offer of the turn (the scenario's time
# limit): the client, which had the turn no earlier, played before its clock ran out.
# The notice, over the middle of the table, closes by itself first.
wait_for "the refused-play notice to close" "$show_cap" is_gone 出牌非法
click 600 380 1
wait_for "a press on the table to lower the cards" "$show_cap" lowered 20
wait_for "a press on the table to lower the cards" "$show_cap" lowered 12
press "cardImage0(12)"
wait_for "card 12 to rise" "$show_cap" raised 12
mark play
press "Operation(0)"
hover 500 300
wait_for "the 出牌 click to take the play buttons away" "$show_cap" hides_control "Operation(0)" ||
  give_up "出牌 did not take the play buttons away"
# The row of the play buttons, bare now, for the picture of the trick (below).
spot 400 470
band_left="$SX" band_top="$SY"
spot 700 510
band="$((SX - band_left))x$((SY - band_top))+$band_left+$band_top"
band_pixels=$(((SX - band_left) * (SY - band_top)))
[ -z "$shots" ] || { client_settled && keep_bare buttons "$band"; }
click_reached_server play 7 "出牌" "expect 7 met"
say "出牌 played the raised cards, $(server_gap "send type 6$" "expect 7 met")s after the server offered the turn (a turn of $turn_seconds s)"
wait_log "send type 6$" 6
# The others' plays are drawn once the turn comes back to alice: her play buttons show in their row.
[ -z "$shots" ] || wait_for "the turn to come back to alice" "$show_cap" covered buttons "$band" "$band_pixels"
shot 12-tricks
mark tricks-seen # the hand's records follow

# --- the result ------------------------------------------------------------------------------------------------
wait_log "send type 9$" 5
side_window 战绩板
shot 13-result-sheet
# 继续: the sheet closes, the own ready mark shows where the table was bare
# and the server receives the ready after the click, not before. The scenario
# has stopped the client's ready countdown at the sheet (a watcher's leave in
# the same write as the fifth record), so no ready comes without the click,
# however long the tour takes; the ready mark shows for a click alone.
mark ready
bar 2
wait_for "继续 to close the result sheet" "$show_cap" is_gone 战绩板 || give_up "继续 did not close the result sheet"
wait_for "继续 to show the own ready mark" "$show_cap" ready_mark_shown || give_up "继续 did not show the own ready mark"
click_reached_server ready 16 "继续 (the client's countdown was stopped: only the click sends the ready)" "expect 16 met"
say "继续 sent the ready, $(server_gap "send type 9$" "recv type 16" 5)s after the server's fifth record (its countdown stopped at the sheet)"
bar 6
side_window 英雄榜
shot 14-hands-table
bar 6
wait_for "the table of hands to close" "$show_cap" is_gone 英雄榜
# The result sheet once more, by 战绩, dragged by the mouse.
if [ "$check" -eq 1 ]; then
  bar 5
  side_window 战绩板
  drag_keeps_point "the result sheet" "$(shown_windows 战绩板 | head -1)" 12 10 60 40
  bar 5
  wait_for "the result sheet to close" "$show_cap" is_gone 战绩板
fi
mark closing # the table closes
wait_log "send type 22$"
side_window 退出
stays_in_front 退出
drag_keeps_point "the closing notice" "$(shown_windows 退出 | head -1)" 12 10 60 40
shot 15-table-closed

finish
