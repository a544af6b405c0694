#include "platform/terminal_presenter.h"

#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <iterator>

#include "platform/cp437.h"


namespace platform {

namespace {

constexpr int kColumns = Video::kColumns, kRows = Video::kRows;

// What the signal handlers need to give the terminal back: prepared at start-up,
// used with async-signal-safe calls only.
struct SignalRestore {
  volatile sig_atomic_t armed = 0;
  int in_fd = -1, out_fd = -1;
  bool have_termios = false;
  termios saved{};
  char sequence[512]{};
  size_t length = 0;
};
SignalRestore g_restore;

constexpr int kRestoreSignals[] = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT, SIGABRT,
                                   SIGSEGV, SIGBUS, SIGFPE, SIGILL};
// Every signal whose handling the full screen changes (curses adds its own for
// some), as it was before the terminal was taken, to be put back afterwards.
constexpr int kHandledSignals[] = {SIGTERM, SIGHUP, SIGINT,  SIGQUIT, SIGABRT, SIGSEGV,
                                   SIGBUS,  SIGFPE, SIGILL, SIGWINCH, SIGTSTP};
struct sigaction g_original[std::size(kHandledSignals)];

void save_original_signals() {
  for (size_t i = 0; i < std::size(kHandledSignals); ++i) ::sigaction(kHandledSignals[i], nullptr, &g_original[i]);
}

void restore_original_signals() {
  for (size_t i = 0; i < std::size(kHandledSignals); ++i) ::sigaction(kHandledSignals[i], &g_original[i], nullptr);
}

// A window size change: noted for the key source, then passed on to curses's own handler.
volatile sig_atomic_t g_window_changed = 0;
struct sigaction g_previous_winch;

extern "C" void note_window_change(int signal_number, siginfo_t* info, void* context) {
  g_window_changed = 1;
  const struct sigaction& previous = g_previous_winch;
  if (previous.sa_flags & SA_SIGINFO) {
    if (previous.sa_sigaction) previous.sa_sigaction(signal_number, info, context);
  } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN && previous.sa_handler) {
    previous.sa_handler(signal_number);
  }
}

extern "C" void restore_terminal_and_die(int signal_number) {
  if (g_restore.armed) {
    g_restore.armed = 0;
    size_t done = 0;
    while (done < g_restore.length) {
      const ssize_t n = ::write(g_restore.out_fd, g_restore.sequence + done, g_restore.length - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    if (g_restore.have_termios) ::tcsetattr(g_restore.in_fd, TCSANOW, &g_restore.saved);
  }
  // The handler was installed with SA_RESETHAND: the signal's own action (end the
  // process, with a core dump where it makes one) follows when the handler returns.
  ::raise(signal_number);
}

// A terminfo string capability, or "" when the terminal has none.
std::string capability(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  return s;
}

// A capability as bytes to write directly, its padding ("$<5>") taken out.
std::string without_padding(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '$' && i + 1 < s.size() && s[i + 1] == '<') {
      const size_t end = s.find('>', i);
      if (end != std::string::npos) {
        i = end;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

// Standard CGA colours 0-15 as the nearest entries of the 256-colour palette (its
// colour cube and grey ramp, which terminals do not re-theme).
constexpr short kCga256[16] = {16, 19, 34, 37, 124, 127, 130, 248,
                               59, 63, 83, 87, 203, 207, 227, 231};
// CGA colour order (blue = 1, red = 4) to the ANSI order (red = 1, blue = 4).
constexpr short kCgaToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// How light a CGA colour looks, for terminals without colour.
int lightness(int colour) {
  static const int base[8] = {0, 1, 4, 6, 2, 3, 5, 7};
  return base[colour & 7] * 2 + ((colour & 8) ? 5 : 0);
}

// Words of `text` wrapped to lines of at most `width` columns.
std::vector<std::string> wrap(const std::string& text, int width) {
  std::vector<std::string> out;
  std::string line, word;
  auto flush_word = [&] {
    if (word.empty()) return;
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      out.push_back(line);
      line.clear();
    }
    while (static_cast<int>(word.size()) > width && width > 0) {
      out.push_back(word.substr(0, static_cast<size_t>(width)));
      word.erase(0, static_cast<size_t>(width));
    }
    line += (line.empty() ? "" : " ") + word;
    word.clear();
  };
  for (char c : text) {
    if (c == ' ') flush_word();
    else word += c;
  }
  flush_word();
  if (!line.empty()) out.push_back(line);
  return out;
}

bool locale_is_utf8() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

SCREEN* as_screen(void* p) { return static_cast<SCREEN*>(p); }

// Writes bytes straight to the terminal: for capabilities curses has no call
// for, sent between its updates (each of which ends with its output written).
void write_all(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    const ssize_t n = ::write(fd, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

}  // namespace

TerminalPresenter::TerminalPresenter(Video& video, Keyboard& keyboard, TerminalConfig config)
    : video_(video), keyboard_(keyboard), config_(std::move(config)) {}

TerminalPresenter::~TerminalPresenter() { stop(); }

bool TerminalPresenter::start(std::string& error) {
  if (active()) return true;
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
  std::string term = config_.term;
  if (term.empty()) {
    const char* env = std::getenv("TERM");
    if (env == nullptr || *env == '\0') {
      error = "TERM is not set: the full screen needs to know the terminal type";
      return false;
    }
    term = env;
  }

  // Characters go out in the user's character set; only the character type
  // category is taken from the environment, so nothing else changes meaning.
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  saved_locale_ = current ? current : "C";
  if (std::setlocale(LC_CTYPE, "") == nullptr) std::setlocale(LC_CTYPE, "C");
  utf8_ = locale_is_utf8();

  g_restore.in_fd = config_.in_fd;
  g_restore.out_fd = config_.out_fd;
  g_restore.have_termios = ::tcgetattr(config_.in_fd, &g_restore.saved) == 0;

  const int out_copy = ::dup(config_.out_fd), in_copy = ::dup(config_.in_fd);
  out_file_ = out_copy >= 0 ? ::fdopen(out_copy, "w") : nullptr;
  in_file_ = in_copy >= 0 ? ::fdopen(in_copy, "r") : nullptr;
  SCREEN* screen = nullptr;
  if (out_file_ && in_file_) {
    save_original_signals();
    // The window's size comes from the terminal, not from LINES and COLUMNS.
    use_env(FALSE);
    use_tioctl(TRUE);
    screen = newterm(term.c_str(), out_file_, in_file_);
  }
  if (screen == nullptr) {
    error = out_file_ && in_file_
                ? "cannot use the terminal type \"" + term + "\": there is no description of it"
                : std::string("cannot open the terminal: ") + std::strerror(errno);
    if (out_file_) std::fclose(out_file_);
    else if (out_copy >= 0) ::close(out_copy);
    if (in_file_) std::fclose(in_file_);
    else if (in_copy >= 0) ::close(in_copy);
    out_file_ = in_file_ = nullptr;
    restore_original_signals();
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

  raw();  // Ctrl-C, Ctrl-S, Ctrl-Z and the others are keys
  noecho();
  nonl();  // Enter arrives as CR, Ctrl-J as LF
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);  // the decoder reads the sequences itself
  meta(stdscr, TRUE);
  typeahead(-1);  // always finish an update, even with keys waiting
  scrollok(stdscr, FALSE);
  const char* delay = std::getenv("ESCDELAY");
  escape_delay_ = 25;
  if (delay && *delay) {
    char* end = nullptr;
    const long ms = std::strtol(delay, &end, 10);
    if (end && *end == '\0' && ms >= 0 && ms <= 10000) escape_delay_ = static_cast<int>(ms);
  }
  set_escdelay(escape_delay_);

  setup_renditions();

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

  std::string restore = without_padding(capability("sgr0")) + without_padding(capability("cnorm")) +
                        without_padding(capability("Se")) + without_padding(capability("rmkx"));
  const std::string leave = without_padding(capability("rmcup"));
  restore += leave.empty() ? "\r\n" : leave;
  g_restore.length = std::min(restore.size(), sizeof g_restore.sequence);
  std::memcpy(g_restore.sequence, restore.data(), g_restore.length);
  if (config_.handle_signals) install_signal_handlers();
  struct sigaction winch {};
  winch.sa_sigaction = note_window_change;
  sigemptyset(&winch.sa_mask);
  winch.sa_flags = SA_SIGINFO;  // no SA_RESTART: a change ends a wait for input
  g_window_changed = 0;
  ::sigaction(SIGWINCH, &winch, &g_previous_winch);
  sized_columns_ = COLS;
  sized_rows_ = LINES;

  keyboard_.set_source(std::make_unique<TerminalKeys>(*this));
  cursor_known_ = false;
  notice_shown_ = false;
  redraw();
  present();
  return true;
}

void TerminalPresenter::setup_renditions() {
  const bool mono_adapter = video_.mode() == 7;
  enum class Palette { None, Eight, Sixteen, Cga256 } palette = Palette::None;
  if (!mono_adapter && has_colors() && start_color() == OK) {
    if (COLORS >= 256 && COLOR_PAIRS >= 256) palette = Palette::Cga256;
    else if (COLORS >= 16 && COLOR_PAIRS >= 256) palette = Palette::Sixteen;
    else if (COLORS >= 8 && COLOR_PAIRS >= 64) palette = Palette::Eight;
  }
  auto colour = [&](int cga) -> short {
    if (palette == Palette::Cga256) return kCga256[cga];
    if (palette == Palette::Sixteen) return static_cast<short>(kCgaToAnsi[cga & 7] + (cga & 8));
    return kCgaToAnsi[cga & 7];
  };
  // Pair numbers. With pairs to spare, every attribute has its own and pair 0 stays
  // the terminal's default (cheapest to return to after an update). Terminals
  // with exactly enough make light grey on black, the commonest cell, pair 0.
  const bool spare_pairs = COLOR_PAIRS > 256;
  const int bg_count = palette == Palette::Eight ? 8 : 16;
  auto pair_of = [&](int fg, int bg) {
    if (palette == Palette::Eight) return ((fg & 7) ^ 7) + 8 * (bg & 7);
    return spare_pairs ? 1 + fg + 16 * bg : (fg ^ 7) + 16 * bg;
  };
  if (palette != Palette::None) {
    if (!spare_pairs || palette == Palette::Eight) assume_default_colors(colour(7), colour(0));
    else use_default_colors();
    const int fg_count = palette == Palette::Eight ? 8 : 16;
    for (int bg = 0; bg < bg_count; ++bg)
      for (int fg = 0; fg < fg_count; ++fg)
        if (pair_of(fg, bg) != 0) init_pair(static_cast<short>(pair_of(fg, bg)), colour(fg), colour(bg));
  }

  for (int a = 0; a < 256; ++a) {
    const int fg = a & 0x0F, bg = a >> 4;
    attr_t bits = A_NORMAL;
    short pair = 0;
    bool invisible = false;
    if (palette != Palette::None) {
      // Bit 7 is a bright background, as the program's attributes assume.
      if (palette == Palette::Eight) {
        pair = static_cast<short>(pair_of(fg, bg));
        if (fg & 8) bits |= A_BOLD;
      } else {
        pair = static_cast<short>(pair_of(fg, bg));
      }
    } else if (mono_adapter) {
      // The monochrome adapter: reverse only for foreground 0 on background 7
      // (70h, 78h), unseen for 0 on 0 (00h, 08h), underlined for foreground 1 on
      // 0; every other attribute is normal text (7Fh, the highlight switched off,
      // among them), bold with the intensity bit.
      const int f = fg & 7, b = bg & 7;
      if (f == 0 && b == 7) bits |= A_REVERSE;
      else if (f == 0 && b == 0) invisible = true;
      else if (f == 1 && b == 0) bits |= A_UNDERLINE;
      if ((fg & 8) && !invisible) bits |= A_BOLD;
    } else {
      // Colours on a terminal without any: light on dark stays, dark on light reverses.
      if (lightness(bg) > lightness(fg)) bits |= A_REVERSE;
      if (fg & 8) bits |= A_BOLD;
      invisible = fg == bg;
    }
    attr_bits_[static_cast<size_t>(a)] = static_cast<uint32_t>(bits);
    attr_pair_[static_cast<size_t>(a)] = pair;
    attr_invisible_[static_cast<size_t>(a)] = invisible;
  }

  // Glyphs. In a UTF-8 locale every character is its Unicode counterpart, unless
  // the locale gives it a width other than one column; elsewhere line drawing uses
  // the terminal's alternate character set and the rest ASCII stand-ins.
  for (int c = 0; c < 256; ++c) {
    const auto byte = static_cast<uint8_t>(c);
    const char32_t u = c == 0 ? U' ' : cp437_to_unicode(byte);
    const auto w = static_cast<wchar_t>(u);
    glyph_[byte] = utf8_ && ::wcwidth(w) == 1 ? w : static_cast<wchar_t>(cp437_ascii(byte));
    narrow_[byte] = static_cast<uint32_t>(static_cast<unsigned char>(cp437_ascii(byte)));
  }
  struct {
    const char* bytes;
    chtype acs;
  } const line_drawing[] = {
      {"\xB3\xBA", ACS_VLINE},        {"\xC4\xCD", ACS_HLINE},
      {"\xDA\xC9\xD5\xD6", ACS_ULCORNER}, {"\xBF\xBB\xB8\xB7", ACS_URCORNER},
      {"\xC0\xC8\xD4\xD3", ACS_LLCORNER}, {"\xD9\xBC\xBE\xBD", ACS_LRCORNER},
      {"\xC3\xCC\xC6\xC7", ACS_LTEE},     {"\xB4\xB9\xB5\xB6", ACS_RTEE},
      {"\xC2\xCB\xD1\xD2", ACS_TTEE},     {"\xC1\xCA\xCF\xD0", ACS_BTEE},
      {"\xC5\xCE\xD8\xD7", ACS_PLUS},     {"\xB0\xB1\xB2", ACS_CKBOARD},
      {"\xDB\xFE", ACS_BLOCK},            {"\x18\x1E", ACS_UARROW},
      {"\x19\x1F", ACS_DARROW},           {"\x1A\x10", ACS_RARROW},
      {"\x1B\x11", ACS_LARROW},           {"\xF8", ACS_DEGREE},
      {"\xF1", ACS_PLMINUS},              {"\x07\xF9\xFA", ACS_BULLET},
      {"\x04", ACS_DIAMOND},              {"\xF3", ACS_LEQUAL},
      {"\xF2", ACS_GEQUAL},               {"\xE3", ACS_PI},
      {"\x9C", ACS_STERLING},
  };
  for (const auto& entry : line_drawing)
    for (const char* p = entry.bytes; *p; ++p)
      narrow_[static_cast<unsigned char>(*p)] = static_cast<uint32_t>(entry.acs);
}

void TerminalPresenter::put_cell(int column, int row, uint8_t character, uint8_t attribute) {
  if (attr_invisible_[attribute]) character = ' ';
  const attr_t bits = attr_bits_[attribute];
  const short pair = attr_pair_[attribute];
  if (utf8_) {
    const wchar_t text[2] = {glyph_[character], L'\0'};
    cchar_t cell;
    setcchar(&cell, text, bits, pair, nullptr);
    mvwadd_wch(stdscr, row, column, &cell);
  } else {
    mvwaddch(stdscr, row, column, static_cast<chtype>(narrow_[character]) | bits | COLOR_PAIR(pair));
  }
}

void TerminalPresenter::redraw() {
  if (!active()) return;
  werase(stdscr);
  clearok(curscr, TRUE);
  shadow_valid_ = false;
  force_refresh_ = true;
  cursor_known_ = false;
}

void TerminalPresenter::show_notice() {
  if (notice_shown_ && !force_refresh_ && notice_columns_ == COLS && notice_rows_ == LINES) return;
  werase(stdscr);
  // Sizes and the two halves stay together where the width allows ('_' keeps words together).
  std::vector<std::string> lines = wrap("Tabrix needs a terminal of at least 80_x_25;", COLS);
  const std::string size = "this_one_is_" + std::to_string(COLS) + "_x_" + std::to_string(LINES) + ".";
  if (static_cast<int>(lines.back().size() + 1 + size.size()) <= COLS) lines.back() += " " + size;
  else for (const std::string& l : wrap(size, COLS)) lines.push_back(l);
  lines.emplace_back();
  for (const std::string& l : wrap("Enlarge the window to go on, or press Ctrl-C to quit.", COLS))
    lines.push_back(l);
  for (size_t i = 0; i < lines.size() && static_cast<int>(i) < LINES; ++i) {
    for (char& c : lines[i])
      if (c == '_') c = ' ';
    mvwaddnstr(stdscr, static_cast<int>(i), 0, lines[i].c_str(), COLS);
  }
  curs_set(0);
  leaveok(stdscr, TRUE);
  cursor_shape_ = -1;
  cursor_known_ = false;
  wnoutrefresh(stdscr);
  doupdate();
  notice_shown_ = true;
  notice_columns_ = COLS;
  notice_rows_ = LINES;
  shadow_valid_ = false;
  force_refresh_ = false;
}

void TerminalPresenter::present() {
  if (!active()) return;
  if (COLS < kColumns || LINES < kRows) {
    show_notice();
    return;
  }
  bool changed = force_refresh_;
  if (notice_shown_) {
    notice_shown_ = false;
    werase(stdscr);
    clearok(curscr, TRUE);
    shadow_valid_ = false;
    changed = true;
  }
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const uint8_t* cell = video_.cell(column, row);
      const auto value = static_cast<uint16_t>(cell[0] | (cell[1] << 8));
      uint16_t& shown = shadow_[static_cast<size_t>(row * kColumns + column)];
      if (shadow_valid_ && shown == value) continue;
      put_cell(column, row, cell[0], cell[1]);
      shown = value;
      changed = true;
    }
  }
  shadow_valid_ = true;

  // The cursor: where the video cursor is, when it is visible and on the screen;
  // a block for the tall (insert) shape, else the small one.
  const bool visible =
      video_.cursor_visible() && video_.cursor_column() < kColumns && video_.cursor_row() < kRows;
  const int lines = (video_.cursor_end() & 0x1F) - (video_.cursor_start() & 0x1F) + 1;
  const int shape = !visible ? -1 : lines >= 4 ? 2 : 1;
  const int column = visible ? video_.cursor_column() : -1, row = visible ? video_.cursor_row() : -1;
  std::string style;
  if (!cursor_known_ || shape != cursor_shape_ || column != cursor_column_ || row != cursor_row_) {
    changed = true;
    if (!cursor_known_ || shape != cursor_shape_) {
      if (shape < 0) {
        curs_set(0);
      } else if (!cursor_style_.empty()) {
        if (cursor_shape_ < 0 || !cursor_known_) curs_set(1);
        // Blinking underline or block, as the PC's cursor blinks.
        style = tiparm(cursor_style_.c_str(), shape == 2 ? 1 : 3);
        cursor_styled_ = true;
      } else if (shape == 2) {
        if (curs_set(2) == ERR) curs_set(1);
      } else {
        curs_set(1);
      }
    }
    cursor_shape_ = shape;
    cursor_column_ = column;
    cursor_row_ = row;
    cursor_known_ = true;
  }
  if (!changed) return;
  if (shape < 0) {
    leaveok(stdscr, TRUE);
  } else {
    leaveok(stdscr, FALSE);
    wmove(stdscr, row, column);
  }
  wnoutrefresh(stdscr);
  doupdate();
  write_all(config_.out_fd, without_padding(style));
  force_refresh_ = false;
}

int TerminalPresenter::read_input(int timeout_ms) {
  if (!active()) return kNoInput;
  if (g_window_changed) {
    follow_window_size();
    return kResized;
  }
  wtimeout(stdscr, timeout_ms);
  const int c = wgetch(stdscr);
  if (c == KEY_RESIZE) {
    // Curses noticed the change itself; repaint unless this size is drawn already.
    if (COLS != sized_columns_ || LINES != sized_rows_) follow_window_size();
    return kResized;
  }
  if (c == ERR || c < 0 || c > 0xFF) {
    if (g_window_changed) {
      follow_window_size();
      return kResized;
    }
    return kNoInput;
  }
  return c;
}

void TerminalPresenter::follow_window_size() {
  g_window_changed = 0;
  winsize size{};
  if (::ioctl(config_.out_fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
      (size.ws_row != LINES || size.ws_col != COLS))
    resizeterm(size.ws_row, size.ws_col);
  sized_columns_ = COLS;
  sized_rows_ = LINES;
  redraw();
  present();
}

void TerminalPresenter::interrupt() {
  if (config_.handle_signals) ::raise(SIGINT);
}

void TerminalPresenter::install_signal_handlers() {
  struct sigaction action {};
  action.sa_handler = restore_terminal_and_die;
  sigemptyset(&action.sa_mask);
  for (int s : kRestoreSignals) sigaddset(&action.sa_mask, s);
  action.sa_flags = SA_RESETHAND;
  for (size_t i = 0; i < std::size(kRestoreSignals); ++i)
    ::sigaction(kRestoreSignals[i], &action, nullptr);
  g_restore.armed = 1;
}

void TerminalPresenter::release_screen() {
  SCREEN* screen = as_screen(screen_);
  endwin();
  delscreen(screen);
  screen_ = nullptr;
  g_restore.armed = 0;
  restore_original_signals();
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
  if (g_restore.have_termios) ::tcsetattr(config_.in_fd, TCSANOW, &g_restore.saved);
  keyboard_.set_source(std::make_unique<LineKeys>());
}

void TerminalPresenter::print_row(int row) {
  if (row < 1 || row > kRows || active()) return;
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = current ? current : "C";
  const bool utf8 = std::setlocale(LC_CTYPE, "") != nullptr && locale_is_utf8();
  std::setlocale(LC_CTYPE, saved.c_str());

  int end = kColumns;
  while (end > 0) {
    const uint8_t c = video_.cell(end - 1, row - 1)[0];
    if (c != 0x00 && c != 0x20 && c != 0xFF) break;
    --end;
  }
  std::string line;
  for (int column = 0; column < end; ++column) {
    const uint8_t c = video_.cell(column, row - 1)[0];
    if (c == 0) line += ' ';
    else if (utf8) line += utf8_encode(cp437_to_unicode(c));
    else line += cp437_ascii(c);
  }
  line += '\n';
  write_all(config_.out_fd, line);
}

std::optional<uint16_t> TerminalKeys::next_key(int timeout_ms) {
  using Clock = std::chrono::steady_clock;
  presenter_.present();
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
  KeyDecoder& decoder = presenter_.decoder();
  std::vector<uint16_t> keys;
  for (;;) {
    while (!queue_.empty()) {
      const uint16_t key = queue_.front();
      queue_.pop_front();
      // While the window is too small nobody sees what a key would do: only
      // Ctrl-C counts, and ends the program.
      if (presenter_.showing_notice()) {
        if (key == 0x2E03) presenter_.interrupt();
        continue;
      }
      return key;
    }
    // Waits are short, so that a window change is answered promptly even when its
    // signal came just before a wait began.
    constexpr int kLongestWait = 100;
    int wait = kLongestWait;
    if (decoder.pending()) {
      wait = presenter_.escape_delay();
    } else if (timeout_ms >= 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      wait = left <= 0 ? 0 : left < kLongestWait ? static_cast<int>(left) : kLongestWait;
    }
    const int c = presenter_.read_input(wait);
    if (c == TerminalPresenter::kResized) continue;
    if (c == TerminalPresenter::kNoInput) {
      if (!presenter_.active()) return std::nullopt;
      if (decoder.pending()) decoder.flush(keys);
      else if (timeout_ms >= 0 && Clock::now() >= deadline) return std::nullopt;
    } else {
      decoder.feed(static_cast<unsigned char>(c), keys);
    }
    queue_.insert(queue_.end(), keys.begin(), keys.end());
    keys.clear();
  }
}

}  // namespace platform
