#!/usr/bin/env bash
# The emperor's card handed to the own seat while one of the own cards stands
# raised, on the real client with the mouse, as a player takes it: the hand is
# sorted again and laid along the base line, and nothing shows raised; at the
# own lead 出牌 sends nothing; a press on a queen raises the three queens and
# 出牌 sends exactly them (the scripted server takes the queens as the first
# play: tools/scripted_server/scenarios/hand_over.txt). Which cards stand
# raised is read off the screen: the strip of each card's column between its
# raised top and the base line shows the card or the bare table (the table
# window's own picture of it, from tools/layout_places). On an Xvfb screen of
# the given size with openbox; skipped without them.
#
#   hand_over_selection_test.sh SOURCE_DIR BUILD_DIR [WIDTHxHEIGHT] [SHOTDIR]
#
# SHOTDIR, when given, gets a picture of the screen at each step.
set -euo pipefail
source "$1/scripts/desktop-support.sh"
test_arguments "$@"
need_tools Xvfb openbox xdotool xprop xwininfo import compare
on_own_screen "$size" "$0" "$@"
desktop_session "hand-over $size" none
window_manager

# Where the table window puts its controls at this size, for a hand of 33 cards
# and of 34, with the window's pictures of those places (pic1.png: the bare table).
for cards in 33 34; do
  mkdir -p "$work/pictures$cards"
  "$build"/tools/layout_places "$size" "$cards" --pictures "$work/pictures$cards" >"$work/places$cards" \
    2>"$work/places.log" || { say "the layout's places: $(cat "$work/places.log")"; exit 1; }
done
read -r pic_left pic_top _ <<<"$(awk '$1 == "pic1" { print $2, $3 }' "$work/places33")"

start_server "$source_dir/tools/scripted_server/scenarios/hand_over.txt"
start_lobby "$(login_line T0KEN 北京)" --exit-with-client
wait_table
eval "$(xdotool getwindowgeometry --shell "$table")" # X, Y: the table window's corner

# place FILE NAME: the control's place in the table window, L T W H, and its click spot CX CY on the screen.
place() {
  read -r _ L T W H CX CY <<<"$(awk -v n="$2" '$1 == n' "$1")"
  CX=$((X + CX)) CY=$((Y + CY))
}
press() {
  place "$1" "$2"
  xdotool mousemove "$CX" "$CY" click 1
  xdotool mousemove "$((X + 5))" "$((Y + 5))" # off the hand and the buttons
}
# Which own cards stand raised, read off the screen. In the column of card k
# that the next card leaves free, card k is the front card wherever it lies:
# its upper half shows at the base line while the card is down, and a fifth of
# its height higher while it is raised. The screen is compared with a picture
# of the same hand with every card down (REFERENCE): card k is "_" where its
# column's upper half matches the picture there, "^" where it matches the
# picture a fifth higher (but for a fiftieth of it), "?" otherwise.
#   raised_cards CARDS REFERENCE   sets RAISED, one letter a card
raised_cards() {
  local cards="$1" ref="$2" places="$work/places$1" k next up width half area crop out=""
  import -window root "$work/screen.png"
  for ((k = 0; k < cards; ++k)); do
    place "$places" "cardImage0($k)+raised"
    up="$T"
    place "$places" "cardImage0($k)"
    if [ "$k" -lt $((cards - 1)) ]; then
      next="$(awk -v n="cardImage0($((k + 1)))" '$1 == n { print $2 }' "$places")"
    else
      next=$((L + W))
    fi
    width=$((next - L))
    half=$((H / 2))
    area=$((width * half))
    crop="${width}x$half+$((X + L))"
    if [ "$(differing "${ref}[$crop+$((Y + T))]" "$work/screen.png[$crop+$((Y + T))]")" -le $((area / 50)) ]; then
      out+="_"
    elif [ "$(differing "${ref}[$crop+$((Y + T))]" "$work/screen.png[$crop+$((Y + up))]")" -le $((area / 50)) ]; then
      out+="^"
    else
      out+="?"
    fi
  done
  RAISED="$out"
}
# No own card stands raised: the band above the hand, between the raised top
# and the base line, is the bare table (the window's own picture of it) from
# the first card to the end of the last.
band_bare() {
  local cards="$1" places="$work/places$1" left top base right band
  place "$places" "cardImage0(0)+raised"
  left="$L" top="$T"
  place "$places" "cardImage0(0)"
  base="$T"
  place "$places" "cardImage0($((cards - 1)))"
  right=$((L + W))
  band="$((right - left))x$((base - top))"
  import -window root -crop "$band+$((X + left))+$((Y + top))" +repage "$work/band.png"
  [ "$(differing "$work/pictures33/pic1.png[$band+$((left - pic_left))+$((top - pic_top))]" "$work/band.png")" \
    -le $(((right - left) * (base - top) / 50)) ]
}
# The screen has settled: two pictures of it in a row are the same.
settled() {
  import -window root "$work/settle-now.png"
  local same=1
  [ -f "$work/settle-last.png" ] && [ "$(differing "$work/settle-last.png" "$work/settle-now.png")" = 0 ] || same=0
  mv "$work/settle-now.png" "$work/settle-last.png"
  [ "$same" = 1 ]
}
# The hand laid out with nothing raised, settled on the screen: kept as the
# picture the raised cards are read against.
nothing_raised() {
  local what="$1" cards="$2" ref="$3"
  rm -f "$work/settle-last.png"
  settled_bare() { settled && band_bare "$cards"; }
  if wait_scaled "$what with nothing raised" 60 settled_bare; then
    cp "$work/settle-last.png" "$ref"
    say "$what: nothing shows raised"
  else
    fail "$what: a card shows raised"
  fi
}
# A pattern of `cards` letters: "^" at the given slots, "_" elsewhere.
pattern() {
  local cards="$1" k out=""
  shift
  for ((k = 0; k < cards; ++k)); do
    if [[ " $* " == *" $k "* ]]; then out+="^"; else out+="_"; fi
  done
  echo "$out"
}
shows_raised() {
  raised_cards "$1" "$2"
  [ "$RAISED" = "$3" ]
}
#   expect_raised WHAT CARDS REFERENCE SLOT...
expect_raised() {
  local what="$1" cards="$2" ref="$3" want
  shift 3
  want="$(pattern "$cards" "$@")"
  if wait_scaled "$what" 60 shows_raised "$cards" "$ref" "$want"; then
    say "$what: $RAISED"
  else
    fail "$what: the screen shows $RAISED, not $want"
  fi
}
# The control's place shows the window's own picture of it: the control is drawn there.
shows_control() {
  place "$work/places33" "$1"
  import -window root -crop "${W}x$H+$((X + L))+$((Y + T))" +repage "$work/control.png"
  [ "$(differing "$work/pictures33/$1.png" "$work/control.png")" -le $((W * H / 50)) ]
}

# The table, bare where the hand will lie.
wait_scaled "the bare table" 120 band_bare 33 || finish
mark seated
dealt() { log_has "recv type 1 "; }
wait_scaled "the deal to be shown" 300 dealt || finish
nothing_raised "the dealt hand, laid out" 33 "$work/hand33.png"
shot_now 1-dealt

# A press on a king raises the three kings (slots 6 to 8); two more presses lower two of them.
press "$work/places33" "cardImage0(6)"
expect_raised "a press on a king" 33 "$work/hand33.png" 6 7 8
press "$work/places33" "cardImage0(7)"
expect_raised "a press on the second king" 33 "$work/hand33.png" 6 8
press "$work/places33" "cardImage0(8)"
expect_raised "a press on the third king" 33 "$work/hand33.png" 6
shot_now 2-one-king-raised
[ "$failures" -eq 0 ] || finish

# Bob hands alice the emperor's card: 34 cards, sorted again, nothing raised.
mark raised
handed() { log_has "send type 2$"; }
wait_scaled "the hand-over" 300 handed || finish
nothing_raised "the hand after the emperor's card came" 34 "$work/hand34.png"
shot_now 3-handed-over
mark handed

# The own lead: 出牌 with nothing raised sends nothing (the server takes the
# queens below as the first play), and no card rises.
led() { log_has "send type 6$"; }
wait_scaled "the lead" 300 led || finish
wait_scaled "the lead's 出牌 button" 120 shows_control "Operation(0)" || finish
press "$work/places33" "Operation(0)"
expect_raised "the hand after 出牌 with nothing raised" 34 "$work/hand34.png"
shot_now 4-empty-play
# A press on a queen raises the three queens (slots 10 to 12), and 出牌 sends exactly them.
press "$work/places34" "cardImage0(10)"
expect_raised "a press on a queen" 34 "$work/hand34.png" 10 11 12
shot_now 5-queens-raised
press "$work/places33" "Operation(0)"
played() { log_has "expect 7 met"; }
wait_scaled "the server to take the queens" 300 played || finish
plays="$(grep -c "recv type 7 " "$log" || true)"
[ "$plays" = 1 ] || fail "the server took $plays plays, not the queens alone"
say "出牌 sent the queens, and nothing before them"
shot_now 6-queens-played
mark "done"
finish
