// The terminal presenter: shows the video memory on a real terminal through
// ncursesw and feeds the BIOS keyboard from it.
//
// Cells are drawn from a shadow copy of what the terminal shows, so a present
// writes only the cells that changed. Code page 437 goes out as Unicode in a
// UTF-8 locale (line drawing through the terminal's alternate character set and
// ASCII stand-ins elsewhere). Attributes become renditions by the table of
// terminal_renditions.h. The 80 x 25 screen stands at the top left of a larger
// window; a smaller one shows a notice until it grows, and keys other than Ctrl-C
// (which ends the program) are ignored then.
//
// The presenter's concerns live in separate sources: the screen diff, the cursor
// and the glyphs here; the terminal's start and stop, the renditions, the signals
// and the input beside it (terminal_start, terminal_renditions, terminal_signals,
// terminal_input).
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "pc/keyboard.h"
#include "pc/presenter.h"
#include "pc/video.h"
#include "terminal/terminal_input.h"
#include "terminal/terminal_keys.h"

namespace platform {

struct TerminalConfig {
  int in_fd = 0;               // the terminal's input
  int out_fd = 1;              // its output, and where print_row writes
  std::string term;            // terminal type; empty: $TERM
  bool handle_signals = true;  // restore the terminal on SIGTERM, SIGHUP, SIGINT and crashes
};

class TerminalPresenter : public Presenter {
 public:
  TerminalPresenter(Video& video, Keyboard& keyboard, TerminalConfig config = {});
  ~TerminalPresenter() override;
  TerminalPresenter(const TerminalPresenter&) = delete;
  TerminalPresenter& operator=(const TerminalPresenter&) = delete;

  bool start(std::string& error) override;
  void stop() override;
  void present() override;
  void print_row(int row) override;

  bool active() const { return screen_ != nullptr; }
  // The next present repaints the whole terminal (after a resize).
  void redraw();
  // The window is smaller than 80 x 25 and shows the notice instead of the screen.
  bool showing_notice() const { return notice_shown_; }

  // For the key source: one byte of input; kResized after the window changed size
  // (the screen is repainted for the new size already); kNoInput when nothing came
  // within `timeout_ms` (negative: block until something does); kClosed when the
  // terminal's input has ended.
  static constexpr int kNoInput = -1, kResized = -2, kClosed = -3;
  int read_input(int timeout_ms);
  KeyDecoder& decoder() { return decoder_; }
  // How long a lone Esc waits for the rest of a sequence, in milliseconds: the
  // ESCDELAY environment variable as curses reads it, else 25.
  int escape_delay() const { return escape_delay_; }
  // Ctrl-C while the notice is shown: end the program as an interrupt does.
  void interrupt();
  // The terminal's input has ended: end the program as a hang-up does.
  void hang_up();
  // How many times the presenter has waited for input (each wait blocks).
  unsigned input_waits() const { return input_waits_; }

 private:
  // The pieces of start(), in their order.
  bool check_terminal(std::string& term, std::string& error) const;
  bool open_screen(const std::string& term, std::string& error);
  void set_modes();
  void setup_renditions();
  void setup_keys();
  void arrange_restore();
  void put_cell(int column, int row, uint8_t character, uint8_t attribute);
  void show_notice();
  void follow_window_size();
  void release_screen();

  Video& video_;
  Keyboard& keyboard_;
  TerminalConfig config_;
  void* screen_ = nullptr;  // the curses screen (SCREEN*) while the full screen is up
  FILE* out_file_ = nullptr;
  FILE* in_file_ = nullptr;
  std::string saved_locale_;
  bool utf8_ = false;
  KeyDecoder decoder_;
  int escape_delay_ = 25;
  unsigned input_waits_ = 0;

  // What the terminal shows: character and attribute of each cell.
  std::array<uint16_t, Video::kColumns * Video::kRows> shadow_{};
  bool shadow_valid_ = false;
  bool notice_shown_ = false;
  int notice_columns_ = 0, notice_rows_ = 0;
  bool force_refresh_ = false;
  int sized_columns_ = 0, sized_rows_ = 0;  // the window size the screen was laid out for

  // Curses renditions of the 256 attributes and glyphs of the 256 characters.
  std::array<uint32_t, 256> attr_bits_{};
  std::array<int16_t, 256> attr_pair_{};
  std::array<bool, 256> attr_invisible_{};
  std::array<wchar_t, 256> glyph_{};    // in a UTF-8 locale
  std::array<uint32_t, 256> narrow_{};  // elsewhere: ASCII or the alternate character set

  // The cursor as last shown: -1 hidden, 1 small, 2 block; and its place.
  int cursor_shape_ = -1;
  int cursor_column_ = -1, cursor_row_ = -1;
  bool cursor_known_ = false;
  std::string cursor_style_;  // the terminal's "Ss" capability, if it has one
  bool cursor_styled_ = false;
};

}  // namespace platform
