// The terminal presenter's start and stop: taking the terminal over for the full
// screen (checks, the curses screen, modes, renditions, keys, the way back) and
// giving it back exactly as it was.
#include "terminal/terminal_presenter.h"

#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "terminal/line_keys.h"
#include "terminal/terminal_output.h"
#include "terminal/terminal_signals.h"

namespace platform {

using terminal_output::capability;
using terminal_output::locale_is_utf8;
using terminal_output::without_padding;
using terminal_output::write_all;

namespace {

SCREEN* as_screen(void* p) { return static_cast<SCREEN*>(p); }

}  // namespace

bool TerminalPresenter::start(std::string& error) {
  if (active()) return true;
  std::string term;
  if (!check_terminal(term, error) || !open_screen(term, error)) return false;
  set_modes();
  setup_renditions();
  setup_keys();
  arrange_restore();
  sized_columns_ = COLS;
  sized_rows_ = LINES;
  keyboard_.set_source(std::make_unique<TerminalKeys>(*this));
  cursor_known_ = false;
  notice_shown_ = false;
  redraw();
  present();
  return true;
}

// Standard input and output are a terminal whose type is known: `term`.
bool TerminalPresenter::check_terminal(std::string& term, std::string& error) const {
  if (::isatty(config_.in_fd) != 1) {
    error = "standard input is not a terminal: the full screen needs one "
            "(to program a pool file without a screen, run: tabrix FILE P)";
    return false;
  }
  if (::isatty(config_.out_fd) != 1) {
    error = "standard output is not a terminal: the full screen needs one "
            "(to program a pool file without a screen, run: tabrix FILE P)";
    return false;
  }
  term = config_.term;
  if (term.empty()) {
    const char* env = std::getenv("TERM");
    if (env == nullptr || *env == '\0') {
      error = "TERM is not set: the full screen needs to know the terminal type";
      return false;
    }
    term = env;
  }
  return true;
}

// The curses screen on the terminal, in the user's character set. False, with
// everything given back, when the terminal cannot carry the full screen.
bool TerminalPresenter::open_screen(const std::string& term, std::string& error) {
  // Characters go out in the user's character set; only the character type
  // category is taken from the environment, so nothing else changes meaning.
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  saved_locale_ = current ? current : "C";
  if (std::setlocale(LC_CTYPE, "") == nullptr) std::setlocale(LC_CTYPE, "C");
  utf8_ = locale_is_utf8();

  // The terminal's modes as they are now, for every way back.
  terminal_signals::save_modes(config_.in_fd, config_.out_fd);

  const int out_copy = ::dup(config_.out_fd), in_copy = ::dup(config_.in_fd);
  out_file_ = out_copy >= 0 ? ::fdopen(out_copy, "w") : nullptr;
  in_file_ = in_copy >= 0 ? ::fdopen(in_copy, "r") : nullptr;
  SCREEN* screen = nullptr;
  if (out_file_ && in_file_) {
    terminal_signals::save_original();
    // The window's size comes from the terminal, not from LINES and COLUMNS.
    use_env(FALSE);
    use_tioctl(TRUE);
    screen = newterm(term.c_str(), out_file_, in_file_);
  }
  if (screen == nullptr) {
    error = out_file_ && in_file_
                ? "cannot use the terminal type \"" + term + "\": there is no description of it"
                : std::string("cannot open the terminal: ") + std::strerror(errno);
    if (out_file_)
      std::fclose(out_file_);
    else if (out_copy >= 0)
      ::close(out_copy);
    if (in_file_)
      std::fclose(in_file_);
    else if (in_copy >= 0)
      ::close(in_copy);
    out_file_ = in_file_ = nullptr;
    terminal_signals::restore_original();
    std::setlocale(LC_CTYPE, saved_locale_.c_str());
    return false;
  }
  set_term(screen);
  screen_ = screen;
  if (capability("cup").empty()) {
    release_screen();
    error = "the terminal type \"" + term + "\" cannot place the cursor, which the full screen needs";
    return false;
  }
  return true;
}

// Every key arrives as it is typed, nothing is echoed, and updates are never cut short.
void TerminalPresenter::set_modes() {
  raw();  // Ctrl-C, Ctrl-S, Ctrl-Z and the others are keys
  noecho();
  nonl();  // Enter arrives as CR, Ctrl-J as LF
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);  // the decoder reads the sequences itself
  meta(stdscr, TRUE);
  typeahead(-1);  // always finish an update, even with keys waiting
  scrollok(stdscr, FALSE);
  // Curses takes the Esc delay from ESCDELAY; without it a lone Esc is answered
  // after 25 ms instead of curses's full second.
  if (const char* delay = std::getenv("ESCDELAY"); delay == nullptr || *delay == '\0') set_escdelay(25);
  escape_delay_ = get_escdelay();
}

void TerminalPresenter::setup_keys() {
  // Keys: the application keypad mode tells the numeric pad's + and - from the
  // main keyboard's; the terminal description's key strings add to the decoder.
  decoder_ = KeyDecoder(utf8_);
  for (const auto& [name, key] : key_capabilities()) {
    const std::string s = capability(name);
    if (!s.empty()) decoder_.add_sequence(s, key);
  }
  write_all(config_.out_fd, without_padding(capability("smkx")));
  cursor_style_ = capability("Ss");
  cursor_styled_ = false;
}

// What puts the terminal back on every way out, signals and crashes included.
void TerminalPresenter::arrange_restore() {
  std::string restore = without_padding(capability("sgr0")) + without_padding(capability("cnorm")) +
                        without_padding(capability("Se")) + without_padding(capability("rmkx"));
  const std::string leave = without_padding(capability("rmcup"));
  restore += leave.empty() ? "\r\n" : leave;
  terminal_signals::set_restore_sequence(restore);
  if (config_.handle_signals) terminal_signals::install_restore_handlers();
  terminal_signals::watch_window_changes();
}

void TerminalPresenter::release_screen() {
  SCREEN* screen = as_screen(screen_);
  endwin();
  delscreen(screen);
  screen_ = nullptr;
  terminal_signals::disarm();
  terminal_signals::restore_original();
  std::fclose(out_file_);
  std::fclose(in_file_);
  out_file_ = in_file_ = nullptr;
  std::setlocale(LC_CTYPE, saved_locale_.c_str());
}

void TerminalPresenter::stop() {
  if (!active()) return;
  present();  // the last picture, for terminals that keep it after the program
  if (cursor_styled_) write_all(config_.out_fd, without_padding(capability("Se")));
  write_all(config_.out_fd, without_padding(capability("rmkx")));
  curs_set(1);
  release_screen();
  terminal_signals::restore_modes();
  keyboard_.set_source(std::make_unique<LineKeys>());
}

}  // namespace platform
