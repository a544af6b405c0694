#!/usr/bin/env bash
# Window sizes: a larger terminal shows the 80 x 25 screen at the top left and
# nothing else; a smaller one shows a notice until it is made large enough.
source "$(dirname "$0")/lib/terminal.sh" "$1"

check_main_screen() {
  local row2 row3 row24 line
  row2=$(screen_row 2)
  [ "${row2%"${row2##*[! ]}"}" = " [Edit DMI] [Add DMI] [Load DMI FILE] [Save DMI FILE]" ] ||
    fail "menu bar: '$row2'"
  [[ "$(screen_row 1)" == "   Tabrix"* ]] || fail "title row: '$(screen_row 1)'"
  row3=$(screen_row 3)
  [ "$row3" = "╓$(printf '─%.0s' {1..19})┬$(printf '─%.0s' {1..58})╖" ] || fail "frame top: '$row3'"
  row24=$(screen_row 24)
  [ "$row24" = "╚$(printf '═%.0s' {1..19})╧$(printf '═%.0s' {1..58})╝" ] || fail "frame bottom: '$row24'"
  line=$(screen_row 12)
  [ "${line:79:1}" = "║" ] && [ "${#line}" -eq 80 ] || fail "row 12 is not 80 columns ending in ║: '$line'"
  [[ "$(screen_row 25)" == "↑↓←→-Move cursor"* ]] || fail "hint line: '$(screen_row 25)'"
}

# 100 x 40: the screen at the top left, the rest of the window blank.
start_terminal 100 40
run_tabrix
wait_for "Abort&Exit"
check_main_screen
for r in $(seq 1 25); do
  line=$(screen_row "$r")
  [ "${#line}" -le 80 ] || fail "row $r runs past column 80: '$line'"
done
for r in $(seq 26 40); do
  [ -z "$(screen_row "$r")" ] || fail "row $r is not blank: '$(screen_row "$r")'"
done
tmx send-keys -t e2e Escape
wait_for "Quit  (Y/N)?"
tmx send-keys -t e2e y
wait_for "EXIT=0"
tmx kill-session -t e2e

# 60 x 20: the notice, then the screen once the window is 80 x 25; smaller again,
# the notice again.
start_terminal 60 20
run_tabrix
wait_for "Tabrix needs a terminal of at least 80 x 25;"
wait_for "this one is 60 x 20."
screen_text | grep -q "Edit DMI" && fail "the screen is drawn in a window too small for it"
tmx resize-window -t e2e -x 80 -y 25
wait_for "Abort&Exit"
wait_for_gone "Tabrix needs a terminal"
check_main_screen
tmx resize-window -t e2e -x 79 -y 25
wait_for "this one is 79 x 25."
tmx resize-window -t e2e -x 90 -y 30
wait_for "Abort&Exit"
check_main_screen
tmx send-keys -t e2e Escape
wait_for "Quit  (Y/N)?"
tmx send-keys -t e2e y
wait_for "EXIT=0"
check_terminal_restored
echo "PASS"
