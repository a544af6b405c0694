/*
 * Paints the emulated PC's text screen on the terminal through curses. setup_renditions turns the
 * 256 attributes and 256 characters into lookup tables, which put_cell uses for each cell. present
 * compares video memory with a shadow copy of what was last drawn and sends only the differences,
 * or hands over to a notice while the window is too small. Whatever disturbs the screen marks the
 * shadow invalid, so that the next present paints every cell again. print_row is the exception: it
 * writes plain text, and only while the full screen is off.
 */
#include "terminal/terminal_presenter.h"

#ifndef _XOPEN_SOURCE_EXTENDED
// Both macros must stand before curses.h, which declares cchar_t and the wide-character calls used
// by put_cell only when they ask for it.
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "pc/cp437.h"
#include "pc/text.h"
#include "terminal/terminal_output.h"
#include "terminal/terminal_renditions.h"
#include "terminal/terminal_signals.h"

namespace platform {

namespace terminal_output {

std::string capability(const char* name) {
  // tigetstr answers null for an absent capability and (char*)-1 for a name that is no string
  // capability; neither may be read as text.
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  return s;
}

// Skips from "$<" to the next '>': "ab$<5>c" becomes "abc". A "$<" that is never closed is kept as
// ordinary text.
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

// A write may take only part of the bytes, so the loop goes on from where it stopped. An
// interrupted call is repeated; any other failure ends the loop, without a report to the caller.
void write_all(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    const ssize_t n = ::write(fd, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

bool locale_is_utf8() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

}  // namespace terminal_output

using terminal_output::locale_is_utf8;
using terminal_output::without_padding;
using terminal_output::write_all;

namespace {

constexpr int kColumns = Video::kColumns, kRows = Video::kRows;

std::vector<std::string> wrap(const std::string& text, int width) {
  // A width of at least 1 keeps a zero or negative column count from becoming a huge size_t.
  return wrap_words(text, static_cast<size_t>(std::max(width, 1)));
}

}  // namespace

TerminalPresenter::TerminalPresenter(Video& video, Keyboard& keyboard, TerminalConfig config)
    : video_(video), keyboard_(keyboard), config_(std::move(config)) {}

TerminalPresenter::~TerminalPresenter() { stop(); }

// Needs curses already started, since COLORS, COLOR_PAIRS and the ACS_ characters get their values
// then. The tables follow the video mode in force at the call.
void TerminalPresenter::setup_renditions() {
  const bool mono_adapter = video_.mode() == 7;
  const bool can_colour = !mono_adapter && has_colors() && start_color() == OK;
  const Palette palette = choose_palette(mono_adapter, can_colour, COLORS, COLOR_PAIRS);
  // Sixteen foregrounds on sixteen backgrounds make 256 pairs, and pair 0 cannot be set with
  // init_pair; more than 256 therefore leaves room for all of them beside pair 0. Otherwise pair 0
  // itself is given colours 7 on 0 below.
  const bool spare_pairs = COLOR_PAIRS > 256;
  if (palette != Palette::None) {
    if (!spare_pairs || palette == Palette::Eight)
      assume_default_colors(palette_colour(7, palette), palette_colour(0, palette));
    else
      use_default_colors();
    const int colours = palette == Palette::Eight ? 8 : 16;
    for (int bg = 0; bg < colours; ++bg)
      for (int fg = 0; fg < colours; ++fg)
        if (const int pair = colour_pair(fg, bg, palette, spare_pairs); pair != 0)
          init_pair(static_cast<short>(pair), palette_colour(fg, palette), palette_colour(bg, palette));
  }
  for (int a = 0; a < 256; ++a) {
    const Rendition r = rendition_of(static_cast<uint8_t>(a), palette, mono_adapter, spare_pairs);
    attr_t bits = A_NORMAL;
    if (r.bold) bits |= A_BOLD;
    if (r.reverse) bits |= A_REVERSE;
    if (r.underline) bits |= A_UNDERLINE;
    attr_bits_[static_cast<size_t>(a)] = static_cast<uint32_t>(bits);
    attr_pair_[static_cast<size_t>(a)] = static_cast<int16_t>(r.pair);
    attr_invisible_[static_cast<size_t>(a)] = r.invisible;
  }

  // Glyphs. In a UTF-8 locale every character is its Unicode counterpart, unless
  // the locale gives it a width other than one column; elsewhere line drawing uses
  // the terminal's alternate character set and the rest ASCII stand-ins.
  for (int c = 0; c < 256; ++c) {
    // Character 0 is drawn as a space. Both glyph tables are filled whatever the locale; put_cell
    // picks one.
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
      {"\xB3\xBA", ACS_VLINE},
      {"\xC4\xCD", ACS_HLINE},
      {"\xDA\xC9\xD5\xD6", ACS_ULCORNER},
      {"\xBF\xBB\xB8\xB7", ACS_URCORNER},
      {"\xC0\xC8\xD4\xD3", ACS_LLCORNER},
      {"\xD9\xBC\xBE\xBD", ACS_LRCORNER},
      {"\xC3\xCC\xC6\xC7", ACS_LTEE},
      {"\xB4\xB9\xB5\xB6", ACS_RTEE},
      {"\xC2\xCB\xD1\xD2", ACS_TTEE},
      {"\xC1\xCA\xCF\xD0", ACS_BTEE},
      {"\xC5\xCE\xD8\xD7", ACS_PLUS},
      {"\xB0\xB1\xB2", ACS_CKBOARD},
      {"\xDB\xFE", ACS_BLOCK},
      {"\x18\x1E", ACS_UARROW},
      {"\x19\x1F", ACS_DARROW},
      {"\x1A\x10", ACS_RARROW},
      {"\x1B\x11", ACS_LARROW},
      {"\xF8", ACS_DEGREE},
      {"\xF1", ACS_PLMINUS},
      {"\x07\xF9\xFA", ACS_BULLET},
      {"\x04", ACS_DIAMOND},
      {"\xF3", ACS_LEQUAL},
      {"\xF2", ACS_GEQUAL},
      {"\xE3", ACS_PI},
      {"\x9C", ACS_STERLING},
  };
  for (const auto& entry : line_drawing)
    for (const char* p = entry.bytes; *p; ++p)
      narrow_[static_cast<unsigned char>(*p)] = static_cast<uint32_t>(entry.acs);
}

void TerminalPresenter::put_cell(int column, int row, uint8_t character, uint8_t attribute) {
  // A hidden character still paints its cell, so the background colour stays.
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

// Sends nothing itself: it clears the window and makes present treat cells and cursor as unknown.
// clearok on curscr has the next update repaint the whole terminal.
void TerminalPresenter::redraw() {
  if (!active()) return;
  werase(stdscr);
  clearok(curscr, TRUE);
  shadow_valid_ = false;
  force_refresh_ = true;
  cursor_known_ = false;
}

void TerminalPresenter::show_notice() {
  // present comes here before each wait for a key, so an unchanged notice is not painted again.
  if (notice_shown_ && !force_refresh_ && notice_columns_ == COLS && notice_rows_ == LINES) return;
  werase(stdscr);
  // Sizes and the two halves stay together where the width allows ('_' keeps words together).
  std::vector<std::string> lines = wrap("Tabrix needs a terminal of at least 80_x_25;", COLS);
  const std::string size = "this_one_is_" + std::to_string(COLS) + "_x_" + std::to_string(LINES) + ".";
  // The 1 is the joining space. In a 70 x 20 window the lengths are 44 + 1 + 20 = 65, so both
  // halves share a line; at 60 columns the size goes below.
  if (static_cast<int>(lines.back().size() + 1 + size.size()) <= COLS)
    lines.back() += " " + size;
  else
    for (const std::string& l : wrap(size, COLS)) lines.push_back(l);
  lines.emplace_back();
  for (const std::string& l : wrap("Enlarge the window to go on, or press Ctrl-C to quit.", COLS))
    lines.push_back(l);
  for (size_t i = 0; i < lines.size() && static_cast<int>(i) < LINES; ++i) {
    for (char& c : lines[i])
      if (c == '_') c = ' ';
    mvwaddnstr(stdscr, static_cast<int>(i), 0, lines[i].c_str(), COLS);
  }
  // The cursor state is recorded as unknown here, so present sets shape and position afresh once
  // the window is large enough.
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
      // Character in the low byte, attribute in the high one: 'A' with attribute 07h is 0741h. One
      // comparison thus catches a change in either.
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
  // Counts the cursor's scan lines: 6 to 7 gives 2, the small shape; 0 to 7 gives 8, the block. A
  // start below the end line gives a count under 4 and so the small shape too.
  const int lines = (video_.cursor_end() & 0x1F) - (video_.cursor_start() & 0x1F) + 1;
  const int shape = !visible ? -1 : lines >= 4 ? 2 : 1;
  const int column = visible ? video_.cursor_column() : -1, row = visible ? video_.cursor_row() : -1;
  std::string style;
  // A mere move skips the shape calls and only repositions the cursor.
  if (!cursor_known_ || shape != cursor_shape_ || column != cursor_column_ || row != cursor_row_) {
    changed = true;
    if (!cursor_known_ || shape != cursor_shape_) {
      if (shape < 0) {
        curs_set(0);
      } else if (!cursor_style_.empty()) {
        // The style sequence sets only the shape, so a hidden or unknown cursor has to be switched
        // on first.
        if (cursor_shape_ < 0 || !cursor_known_) curs_set(1);
        // Blinking underline or block, as the PC's cursor blinks.
        style = tiparm(cursor_style_.c_str(), shape == 2 ? 1 : 3);
        cursor_styled_ = true;
      } else if (shape == 2) {
        // A terminal without a very visible cursor answers ERR and gets the normal one.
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
    // Drawing cells has moved the window's cursor, so it must be put back before the refresh.
    leaveok(stdscr, FALSE);
    wmove(stdscr, row, column);
  }
  wnoutrefresh(stdscr);
  doupdate();
  // Sent after doupdate, so the bytes cannot land in the middle of curses' output. An unchanged
  // shape leaves the string empty and writes nothing.
  write_all(config_.out_fd, without_padding(style));
  force_refresh_ = false;
}

void TerminalPresenter::follow_window_size() {
  // A failed query or a zero size keeps the present dimensions. The repaint follows in every case,
  // and redraw must precede present to force it.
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
  // Without handle_signals this does nothing, and the caller carries on.
  if (config_.handle_signals) ::raise(SIGINT);
}

void TerminalPresenter::hang_up() {
  if (config_.handle_signals) ::raise(SIGHUP);
}

// Rows count from 1 here, from 0 in video memory.
void TerminalPresenter::print_row(int row) {
  if (row < 1 || row > kRows || active()) return;
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  // Copied, because a later setlocale call may overwrite the string it returned. The environment's
  // locale is in force only long enough to learn its character set.
  const std::string saved = current ? current : "C";
  const bool utf8 = std::setlocale(LC_CTYPE, "") != nullptr && locale_is_utf8();
  std::setlocale(LC_CTYPE, saved.c_str());

  // Trailing blanks (00h, 20h, FFh) are cut; a blank row prints just a newline.
  int end = kColumns;
  while (end > 0) {
    const uint8_t c = video_.cell(end - 1, row - 1)[0];
    if (c != 0x00 && c != 0x20 && c != 0xFF) break;
    --end;
  }
  std::string line;
  for (int column = 0; column < end; ++column) {
    const uint8_t c = video_.cell(column, row - 1)[0];
    if (c == 0)
      line += ' ';
    else if (utf8)
      line += utf8_encode(cp437_to_unicode(c));
    else
      line += cp437_ascii(c);
  }
  line += '\n';
  write_all(config_.out_fd, line);
}

}  // namespace platform
