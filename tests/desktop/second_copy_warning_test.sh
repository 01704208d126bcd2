#!/usr/bin/env bash
# The closing notice of a table ("本桌已解散，欢迎再来！", which stays on top)
# is the front window of the client once shown: above the table of hands and
# the exit dialog that was open when the table closed. A second copy of the
# client, started while the notice shows, shows its warning "擎穹已经运行！"
# in front of every window of the first copy: once the window manager has
# given the warning the focus, it is the top of the stacking order and lies
# wholly on the screen, with the notice still shown below it as the first
# copy's front window; its OK (Return) restores the lobby and the second copy
# ends. The focus goes back to the first copy, whose notice is then again its
# front window, and stays so when the table of hands and the table are
# clicked. On an Xvfb screen with
# openbox (1024x768 unless a size is given); skipped without them.
#
#   second_copy_warning_test.sh SOURCE_DIR BUILD_DIR [WxH [SHOTDIR]]
#
# SHOTDIR, when given, gets pictures of the screen: 1-warning.png with the
# warning up, 2-after-ok.png once the focus is back and 3-after-clicks.png.
set -euo pipefail
source "$1/scripts/desktop-support.sh"
test_arguments "$@"
need_tools Xvfb openbox xdotool xprop xwininfo
on_own_screen "$size" "$0" "$@"
desktop_session "second copy" pattern
window_manager

# The first copy: logged in, seated at a full table; once the test has opened
# the exit dialog the table closes and its notice shows; the client leaves and
# stays with the notice up. The server reads the test's marks from a pipe;
# the gate the test opens and the close, which comes when the test ends, wait
# as long as it takes.
cat >"$work/table.txt" <<'EOF'
expect 18 timeout=600000
send 18 15=1 11=10 9=3
send 20 6=1 226=1 16:text="阿丽" 48:text="w3" 96:u32=52000 112:text="第三级" 168:text="alice"
send 20 226=2 16:text="老包" 48:text="m2" 64=1 96:u32=18000 168:text="bob"
send 20 226=4 16:text="Carol" 48:text="w7" 96:u32=75000 168:text="carol"
send 20 226=8 16:text="大卫" 48:text="m5" 64=1 96:u32=9000 168:text="david" 208=1
send 20 226=16 16:text="小易" 48:text="m9" 64=1 96:u32=61000 168:text="eve"
gate exit-open timeout=none
send 22 16:text="本桌已解散，欢迎再来！"
expect 16 timeout=600000
await-close timeout=none
EOF
start_server "$work/table.txt"
line="$(login_line T0KEN 北京)"
start_lobby "$line"

active_window() { xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*# \(0x[0-9a-f]*\).*/\1/p' | xargs printf '%d\n'; }
title_of() { xprop -id "$1" WM_NAME 2>/dev/null | sed 's/^WM_NAME[^=]*= //'; }

wait_table
say "the table window shows ($table)"

# The exit dialog, opened by the table's 退出 button where the layout puts it at this size.
"$build"/tools/layout_places "$size" >"$work/places" 2>"$work/places.log" ||
  { say "the layout's places for $size: $(cat "$work/places.log")"; exit 1; }
read -r _ _ _ _ _ exit_x exit_y <<<"$(awk '$1 == "AnNiu(8)"' "$work/places")"
# A spot of the bare felt: (30, 200) of the design's grid at the layout's scale, in the table window.
read -r felt_x felt_y <<<"$(awk '$1 == "scale" { printf "%d %d", 30 * $2, 200 * $2 }' "$work/places")"
read -r table_x table_y _ _ <<<"$(place_of "$table")"
dialog=""
dialog_shown() {
  dialog="$(shown_windows 退出 | head -1)"
  [ -n "$dialog" ] && viewable "$dialog"
}
xdotool mousemove $((table_x + exit_x)) $((table_y + exit_y)) click 1
wait_scaled "the exit dialog after a click on 退出" 120 dialog_shown || exit 1
say "the exit dialog shows ($dialog); the table closes"
mark exit-open

# The notice is the other window titled 退出, and stays on top.
notice=""
notice_on_top() {
  local id
  notice=""
  for id in $(shown_windows 退出); do [ "$id" != "$dialog" ] && notice="$id"; done
  [ -n "$notice" ] && viewable "$notice" && xprop -id "$notice" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE
}
wait_scaled "the first copy's closing notice, on top" 300 notice_on_top || exit 1
hero=""
hero_shown() {
  hero="$(shown_windows 英雄榜 | head -1)"
  [ -n "$hero" ] && viewable "$hero"
}
wait_scaled "the table of hands" 120 hero_shown || exit 1
say "the first copy shows its closing notice ($notice) and the table of hands ($hero)"

# The notice is the top of the first copy's windows in the stacking order: the
# windows above it, if any, are not the first copy's.
others_above_notice() {
  local order id above="" past=0
  order="$(stacking)"
  for id in $order; do
    if [ "$past" -eq 1 ]; then
      [ "$id" = "$warning" ] || above="$above $id"
    fi
    [ "$id" = "$notice" ] && past=1
  done
  [ "$past" -eq 1 ] || above=" (the notice is not in the stacking)"
  printf '%s' "$above"
}
notice_in_front() { [ -z "$(others_above_notice)" ]; }
# Waits (with a cap) for the notice to be the first copy's front window; else
# fails, naming the windows above it.
expect_notice_in_front() {
  local end above id names=""
  end=$((SECONDS + $(scaled 30)))
  until notice_in_front; do
    if [ "$SECONDS" -ge "$end" ]; then
      above="$(others_above_notice)"
      for id in $above; do names="$names $(title_of "$id") ($id)"; done
      fail "$1: the closing notice ($notice) is not the client's front window; above it:${names:-$above}"
      return 1
    fi
    sleep 0.1
  done
  say "$1: the closing notice is the client's front window"
}
warning=""
expect_notice_in_front "the table closed with the exit dialog open" || true

# The second copy, with the same line.
restores_before="$(grep -c "restore" "$work/lobby.log" || true)"
printf '%s\n' "$line" | "$build"/games/qintar/qintar - >"$work/second.log" 2>&1 &
second=$!
pids+=("$second")
# The window manager has taken the warning in and given it the focus (its place in the stacking is settled then).
warning_focused() {
  warning="$(shown_windows 警告 | head -1)"
  [ -n "$warning" ] && viewable "$warning" && [ "$(active_window)" = "$warning" ]
}
wait_scaled "the second copy's warning to have the focus" 300 warning_focused || {
  cat "$work/second.log"
  exit 1
}
say "the second copy shows its warning ($warning)"

order="$(stacking)"
top="$(tail -1 <<<"$order")"
if [ "$top" = "$warning" ]; then
  say "the warning is the top of the stacking order"
else
  fail "the warning ($warning) is not the top of the stacking order: $(title_of "$top") ($top) is above it"
fi
viewable "$notice" || fail "the first copy's notice went away"
# Behind the warning the notice is still the front window of the first copy, and the warning stays on top.
expect_notice_in_front "while the second copy's warning has the focus" || true
top="$(stacking | tail -1)"
[ "$top" = "$warning" ] || fail "the warning ($warning) went behind $(title_of "$top") ($top)"
shot_now 1-warning
screen="$(xwininfo -root | awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print w, h }')"
read -r x y w h <<<"$(place_of "$warning")"
read -r sw sh <<<"$screen"
if [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$sw" ] && [ $((y + h)) -le "$sh" ]; then
  say "the warning lies on the screen (${w}x${h}+${x}+${y})"
else
  fail "the warning (${w}x${h}+${x}+${y}) reaches past the screen (${sw}x${sh})"
fi

# Its OK: the lobby is restored and the second copy ends.
xdotool key Return
ended() { ! kill -0 "$second" 2>/dev/null; }
wait_scaled "the second copy to end after its OK" 120 ended || true
restored() { [ "$(grep -c "restore" "$work/lobby.log" || true)" -gt "$restores_before" ]; }
wait_scaled "the lobby to be restored" 60 restored || true
grep -q "警告: 擎穹已经运行！" "$work/second.log" || fail "the second copy did not say why: $(cat "$work/second.log")"

# The window manager hands the focus back to a window of the first copy, which
# restacks the table's windows; the notice is the front window again.
first_copy_active() {
  local active
  active="$(active_window 2>/dev/null || true)"
  [ -n "$active" ] && [ "$active" != "$warning" ] && grep -qx "$active" <<<"$(stacking)"
}
wait_scaled "the focus back at the first copy" 120 first_copy_active || true
say "the first copy has the focus again: $(title_of "$(active_window)")"
expect_notice_in_front "after the warning's OK" || true
shot_now 2-after-ok

# A click on the table of hands where the notice leaves it bare, then on the table's felt.
read -r hx hy hw hh <<<"$(place_of "$hero")"
read -r nx ny nw nh <<<"$(place_of "$notice")"
spot_x=$((hx + 8)) spot_y=$((hy + 8))
if [ "$spot_x" -ge "$nx" ] && [ "$spot_x" -lt $((nx + nw)) ] && [ "$spot_y" -ge "$ny" ] && [ "$spot_y" -lt $((ny + nh)) ]; then
  spot_x=$((hx + hw - 8)) spot_y=$((hy + hh - 8))
fi
xdotool mousemove "$spot_x" "$spot_y" click 1
hero_active() { [ "$(active_window 2>/dev/null || true)" = "$hero" ]; }
wait_scaled "the table of hands to take the focus" 60 hero_active || true
expect_notice_in_front "after a click on the table of hands" || true
xdotool mousemove $((table_x + felt_x)) $((table_y + felt_y)) click 1
table_active() { [ "$(active_window 2>/dev/null || true)" = "$table" ]; }
wait_scaled "the table to take the focus" 60 table_active || true
expect_notice_in_front "after a click on the table" || true
shot_now 3-after-clicks
finish
