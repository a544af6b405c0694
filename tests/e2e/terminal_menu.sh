#!/usr/bin/env bash
# The main screen in an 80 x 25 terminal: title, menu bar, frame, the highlight
# moving with Right and Left, Esc answered with N, then Esc and y ending the
# program with the terminal given back.
source "$(dirname "$0")/lib/terminal.sh" "$1"

start_terminal 80 25
run_tabrix
wait_for "Edit DMI"
wait_for "Abort&Exit"

row1=$(screen_row 1)
[[ "$row1" == "   Tabrix"* ]] || fail "title row: '$row1'"
row2=$(screen_row 2)
[ "${row2%"${row2##*[! ]}"}" = " [Edit DMI] [Add DMI] [Load DMI FILE] [Save DMI FILE]" ] ||
  fail "menu bar: '$row2'"

# The frame, drawn with code page 437 line characters shown as Unicode.
row3=$(screen_row 3)
[ "$row3" = "╓$(printf '─%.0s' {1..19})┬$(printf '─%.0s' {1..58})╖" ] || fail "frame top: '$row3'"
row24=$(screen_row 24)
[ "$row24" = "╚$(printf '═%.0s' {1..19})╧$(printf '═%.0s' {1..58})╝" ] || fail "frame bottom: '$row24'"
for r in 4 13 23; do
  line=$(screen_row "$r")
  [ "${line:20:1}" = "│" ] || fail "divider on row $r: '$line'"
  [ "${line:79:1}" = "║" ] || fail "right edge on row $r: '$line'"
done
[ "$(screen_char 4 1)" = "▲" ] || fail "scroll track top"
[ "$(screen_char 23 1)" = "▼" ] || fail "scroll track bottom"
[[ "$(screen_char 12 1)" == [▒■] ]] || fail "scroll track: '$(screen_char 12 1)'"
[[ "$(screen_row 25)" == "↑↓←→-Move cursor ENTER-Accept DEL-Delete ESC-Abort&Exit"* ]] ||
  fail "hint line: '$(screen_row 25)'"

# The highlight: "Edit DMI" (columns 3-10) starts highlighted; Right moves it to
# "Add DMI" (columns 14-20), Left brings it back.
check_highlight_moves() {
  local edit_on add_off
  edit_on=$(cell_style 2:3)
  add_off=$(cell_style 2:14)
  [ "$edit_on" != "$add_off" ] || fail "no highlight on Edit DMI ($edit_on)"
  [ "$(cell_style 2:10)" = "$edit_on" ] || fail "the highlight does not cover Edit DMI"
  tmx send-keys -t e2e Right
  for _ in $(seq 50); do [ "$(cell_style 2:14)" = "$edit_on" ] && break; sleep 0.1; done
  [ "$(cell_style 2:14)" = "$edit_on" ] || fail "Right did not highlight Add DMI"
  [ "$(cell_style 2:3)" != "$edit_on" ] || fail "Right left Edit DMI highlighted"
  tmx send-keys -t e2e Left
  for _ in $(seq 50); do [ "$(cell_style 2:3)" = "$edit_on" ] && break; sleep 0.1; done
  [ "$(cell_style 2:3)" = "$edit_on" ] || fail "Left did not highlight Edit DMI again"
  [ "$(cell_style 2:14)" != "$edit_on" ] || fail "Left left Add DMI highlighted"
}
check_highlight_moves

# Esc asks; N keeps the program running and brings the hint line back.
tmx send-keys -t e2e Escape
wait_for "<<<  Quit  (Y/N)?  >>>"
tmx send-keys -t e2e N
wait_for "Abort&Exit"
wait_for_gone "Quit  (Y/N)?"
screen_text | grep -q "EXIT=" && fail "the program ended on N"
[ "${row2%"${row2##*[! ]}"}" = "$(screen_row 2 | sed 's/ *$//')" ] || fail "the menu bar changed"

# Esc, then y: the program ends, and the shell has its terminal back.
tmx send-keys -t e2e Escape
wait_for "<<<  Quit  (Y/N)?  >>>"
tmx send-keys -t e2e y
wait_for "EXIT=0"
screen_text | grep -q "Edit DMI" && fail "the program's screen is still shown after it ended"
check_terminal_restored

# The monochrome display: the highlight shows and moves there too.
type_line "clear"
run_tabrix --mono
wait_for "Abort&Exit"
check_highlight_moves
tmx send-keys -t e2e Escape
wait_for "<<<  Quit  (Y/N)?  >>>"
tmx send-keys -t e2e y
wait_for "EXIT=0"
echo "PASS"
