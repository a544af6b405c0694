// The signals the full screen cares about: giving the terminal back when a signal
// ends the program, putting every signal's handling back as it was when the
// terminal is released, and noticing window size changes so that a wait for a key
// ends at once.
#pragma once

#include <string>

namespace platform::terminal_signals {

// Keeps the handling of every signal the full screen changes (curses adds its
// own for some), to be put back by restore_original().
void save_original();
void restore_original();

// Keeps the terminal modes of `in_fd` as they are now, to be set back by a fatal
// signal or by restore_modes(), and the terminal a signal writes to.
void save_modes(int in_fd, int out_fd);
void restore_modes();
// What a fatal signal writes to the terminal first: its reset sequence.
void set_restore_sequence(const std::string& sequence);
// SIGTERM, SIGHUP, SIGINT and the crashes give the terminal back, then end the
// program as the signal would have.
void install_restore_handlers();
void disarm();

// Window size changes: noted (and passed on to the handler curses installed),
// and made readable on wake_fd() so that a wait for input can include them.
void watch_window_changes();
int wake_fd();
// True once after each change; empties the wake-up descriptor.
bool take_window_change();

}  // namespace platform::terminal_signals
