#!/usr/bin/env bash
# A signal that ends the program while its menu is shown gives the terminal back:
# normal screen, visible cursor, line mode with echo.
source "$(dirname "$0")/lib/terminal.sh" "$1"

start_terminal 80 25
for signal in TERM HUP; do
  run_tabrix
  wait_for "Abort&Exit"
  [ "$(tmx display -p -t e2e '#{cursor_flag}')" = 0 ] || fail "the cursor is shown on the main screen"
  kill -s "$signal" "$(cat "$WORK/pid")"
  case $signal in
    TERM) wait_for "EXIT=143" ;;
    HUP) wait_for "EXIT=129" ;;
  esac
  wait_for_gone "Edit DMI"
  [ "$(tmx display -p -t e2e '#{cursor_flag}')" = 1 ] || fail "the cursor stays hidden after SIG$signal"
  [ "$(tmx display -p -t e2e '#{alternate_on}')" = 0 ] || fail "the alternate screen is still on after SIG$signal"
  check_terminal_restored
  type_line "clear"
done
echo "PASS"
