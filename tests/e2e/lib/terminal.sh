# Shared by the end-to-end tests that run tabrix in a real terminal under tmux.
# Source it with the program's path as $1. Every test gets its own tmux server
# (a private socket), its own flash store in a temporary folder, and both are
# removed when the script ends, however it ends.

set -euo pipefail

TABRIX=$(realpath "$1")
E2E_LIB=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/tabrix-e2e.XXXXXX")
SOCKET="tabrix-e2e-$$-$RANDOM"
FLASH="$WORK/flash.smbios"
export LC_ALL=C.UTF-8

tmx() { tmux -L "$SOCKET" -f "$WORK/tmux.conf" "$@"; }

cleanup() {
  tmx kill-server >/dev/null 2>&1 || true
  # The terminal's processes end on the hang-up; give them a moment to go.
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    rm -rf "$WORK" 2>/dev/null && break
    sleep 0.2
  done
}
trap cleanup EXIT

command -v tmux >/dev/null || { echo "tmux is not installed" >&2; exit 1; }
cat >"$WORK/tmux.conf" <<CONF
set -g status off
set -g default-terminal tmux-256color
set -g history-limit 100
CONF

fail() {
  echo "FAIL: $*" >&2
  echo "--- the terminal shows:" >&2
  tmx capture-pane -p -t e2e >&2 2>/dev/null || true
  exit 1
}

# A shell in a terminal of COLUMNS x ROWS, with a plain prompt.
start_terminal() {
  tmx new-session -d -s e2e -x "$1" -y "$2" \
    "env PS1='sh> ' LC_ALL=C.UTF-8 TERM=tmux-256color HOME='$WORK' bash --norc --noprofile"
  wait_for 'sh>' 10
}

screen_text() { tmx capture-pane -p -t e2e; }
screen_row() { screen_text | sed -n "${1}p"; }
# The character at ROW:COLUMN (1-based).
screen_char() {
  local line
  line=$(screen_row "$1")
  printf '%s' "${line:$(($2 - 1)):1}"
}

# Waits until the terminal shows TEXT (a fixed string), at most SECONDS (default 10).
wait_for() {
  local text=$1 limit=${2:-10} waited=0
  while ! screen_text | grep -qF -- "$text"; do
    sleep 0.1
    waited=$((waited + 1))
    [ "$waited" -lt $((limit * 10)) ] || fail "waited ${limit}s for \"$text\""
  done
}

# Waits until the terminal no longer shows TEXT.
wait_for_gone() {
  local text=$1 limit=${2:-10} waited=0
  while screen_text | grep -qF -- "$text"; do
    sleep 0.1
    waited=$((waited + 1))
    [ "$waited" -lt $((limit * 10)) ] || fail "\"$text\" still shown after ${limit}s"
  done
}

# Types a command line into the shell.
type_line() { tmx send-keys -t e2e -l "$1"; tmx send-keys -t e2e Enter; }

# Starts tabrix on the test's flash; its process id lands in $WORK/pid and its
# exit status is printed as "EXIT=n" when it ends.
run_tabrix() {
  type_line "clear; sh -c 'echo \$\$ > $WORK/pid; exec $TABRIX --flash $FLASH $*'; echo EXIT=\$?"
}

# Esc on the main menu, Y to the quit question, and the program's end.
quit_tabrix() {
  tmx send-keys -t e2e Escape
  wait_for "<<<  Quit  (Y/N)?  >>>"
  tmx send-keys -t e2e y
  wait_for "EXIT=0"
}

# dmidecode's reading of the flash, exported by tabrix as a dump, into
# $WORK/dmidecode.txt: the structure types in $1 (every type when empty). Further
# arguments are options for tabrix (a storage size, say).
decode_flash() {
  local types=$1 dmidecode
  shift
  dmidecode=$(command -v dmidecode || echo /usr/sbin/dmidecode)
  [ -x "$dmidecode" ] || fail "dmidecode is not installed"
  "$TABRIX" --flash "$FLASH" "$@" --export "$WORK/dump.bin" >/dev/null || fail "the export failed"
  "$dmidecode" --from-dump "$WORK/dump.bin" ${types:+-t "$types"} >"$WORK/dmidecode.txt" 2>&1 ||
    { cat "$WORK/dmidecode.txt" >&2; fail "dmidecode could not read the flash"; }
}

# Imports a table shaped like a real machine's (real_table_dump's kind $1: 27, 3,
# 3-dangling) into the flash, with a storage size of 16384 bytes.
import_real_table() {
  local dumper
  dumper="$(dirname "$TABRIX")/tests/real_table_dump"
  [ -x "$dumper" ] || fail "no $dumper: build the tests first"
  "$dumper" "$1" "$WORK/machine.bin"
  "$TABRIX" --flash "$FLASH" --storage-size 16384 --import "$WORK/machine.bin" >/dev/null ||
    fail "the import failed"
}

# The rendition of the cell at ROW:COLUMN, as cell_style.py names it.
cell_style() { tmx capture-pane -e -p -t e2e | python3 "$E2E_LIB/cell_style.py" "$1" | cut -d' ' -f2; }

# The terminal is back in its normal modes: the shell echoes and edits lines.
check_terminal_restored() {
  # The marker is split on the command line, so only the output shows it whole.
  type_line "echo MO''DES: \$(stty -a | tr ' ;' '\n\n' | grep -xE -- '-?(icanon|echo|isig)' | tr '\n' ' ')"
  wait_for "MODES:" 5
  local modes
  modes=$(screen_text | grep -F "MODES:" | tail -1)
  case " $modes " in
    *" icanon "*) ;;
    *) fail "the terminal is not back in line mode: $modes" ;;
  esac
  case " $modes " in
    *" echo "*) ;;
    *) fail "the terminal does not echo: $modes" ;;
  esac
  case " $modes " in
    *" isig "*) ;;
    *) fail "Ctrl-C does not interrupt: $modes" ;;
  esac
  type_line "echo usable-\$((40 + 2))"
  wait_for "usable-42" 5
}
