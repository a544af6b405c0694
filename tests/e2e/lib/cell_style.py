#!/usr/bin/env python3
"""Reads `tmux capture-pane -e -p` output on standard input and prints the
rendition of each given cell as one word: "ROW:COLUMN fg=..,bg=..,attrs=..".

Usage: cell_style.py ROW:COLUMN [ROW:COLUMN ...]   (1-based, as the screen counts)
"""
import re
import sys

SGR = re.compile(r"\x1b\[([0-9;:]*)m")
OTHER = re.compile(r"\x1b[\[\]()][0-9;:?]*[A-Za-z]?")


def styles_of_line(line):
    """The style of every column of one captured line, in order."""
    fg, bg, attrs = "default", "default", set()
    cells = []
    i = 0
    while i < len(line):
        if line[i] == "\x1b":
            m = SGR.match(line, i)
            if m:
                params = [p for p in m.group(1).replace(":", ";").split(";")] or ["0"]
                j = 0
                while j < len(params):
                    p = int(params[j] or 0)
                    if p == 0:
                        fg, bg, attrs = "default", "default", set()
                    elif p in (38, 48) and j + 2 < len(params) and params[j + 1] == "5":
                        value = "256:" + params[j + 2]
                        if p == 38:
                            fg = value
                        else:
                            bg = value
                        j += 2
                    elif 30 <= p <= 37 or 90 <= p <= 97:
                        fg = "ansi:%d" % p
                    elif 40 <= p <= 47 or 100 <= p <= 107:
                        bg = "ansi:%d" % p
                    elif p == 39:
                        fg = "default"
                    elif p == 49:
                        bg = "default"
                    elif p in (1, 2, 3, 4, 5, 7, 8, 9):
                        attrs.add(p)
                    elif p in (22, 23, 24, 25, 27, 28, 29):
                        attrs.discard(p - 20 if p != 22 else 1)
                        if p == 22:
                            attrs.discard(2)
                    j += 1
                i = m.end()
                continue
            m = OTHER.match(line, i)
            i = m.end() if m else i + 1
            continue
        cells.append("fg=%s,bg=%s,attrs=%s" % (fg, bg, "".join(str(a) for a in sorted(attrs)) or "-"))
        i += 1
    return cells


def main():
    lines = sys.stdin.read().split("\n")
    for place in sys.argv[1:]:
        row, column = (int(x) for x in place.split(":"))
        cells = styles_of_line(lines[row - 1]) if row - 1 < len(lines) else []
        print("%s %s" % (place, cells[column - 1] if column - 1 < len(cells) else "none"))


if __name__ == "__main__":
    main()
