// What the presenter's sources share for writing to the terminal beside curses:
// terminfo capabilities as bytes, and the locale's character set.
#pragma once

#include <string>

namespace platform::terminal_output {

// A terminfo string capability of the current terminal, or "" when it has none.
std::string capability(const char* name);

// A capability as bytes to write directly, its padding ("$<5>") taken out.
std::string without_padding(const std::string& s);

// Writes bytes straight to the terminal: for capabilities curses has no call
// for, sent between its updates (each of which ends with its output written).
void write_all(int fd, const std::string& s);

// Whether the character type locale now in force is UTF-8.
bool locale_is_utf8();

}  // namespace platform::terminal_output
