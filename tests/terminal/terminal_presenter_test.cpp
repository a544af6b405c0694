// The terminal presenter on a pseudo-terminal: what it writes for a full repaint
// and for a one-cell change, the cursor, the small-window notice, keys and their
// waits, and the terminal given back. (The renditions are a table of their own.)
#include "terminal/terminal_presenter.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include "pc/cp437.h"
#include "terminal/line_keys.h"
#include "terminal/pseudo_terminal.h"

namespace {

using platform::TerminalConfig;
using platform::TerminalPresenter;
using support::printable;
using support::PseudoTerminal;
using support::ScopedEnv;

bool contains(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

void put(platform::Video& video, int column, int row, uint8_t character, uint8_t attribute) {
  uint8_t* cell = video.cell(column, row);
  cell[0] = character;
  cell[1] = attribute;
}

// A screen like the program's main screen: a title, a menu bar, a double frame
// with a divider and a scroll track, and a hint line.
void draw_main_screen(platform::Video& video) {
  video.scroll_up(0, 0x07, 0, 0, 79, 24);
  const char* title = "   Tabrix";
  for (int c = 0; title[c]; ++c) put(video, c, 0, static_cast<uint8_t>(title[c]), 0x0E);
  for (int c = 0; c < 80; ++c) put(video, c, 1, ' ', 0x67);
  const char* menu = " [Edit DMI] [Add DMI] [Load DMI FILE] [Save DMI FILE]";
  for (int c = 0; menu[c]; ++c) put(video, c, 1, static_cast<uint8_t>(menu[c]), 0x6B);
  for (int r = 2; r < 24; ++r)
    for (int c = 0; c < 80; ++c) {
      uint8_t ch = ' ';
      if (r == 2)
        ch = c == 0 ? 0xD6 : c == 20 ? 0xC2 : c == 79 ? 0xB7 : 0xC4;
      else if (r == 23)
        ch = c == 0 ? 0xC8 : c == 20 ? 0xCF : c == 79 ? 0xBC : 0xCD;
      else if (c == 20)
        ch = 0xB3;
      else if (c == 79)
        ch = 0xBA;
      put(video, c, r, ch, 0x6A);
    }
  for (int r = 3; r < 23; ++r)
    put(video, 0, r, r == 3 ? 0x1E : r == 22 ? 0x1F : 0xB1, r == 3 || r == 22 ? 0x5F : 0x57);
  const char* hint = "\x18\x19\x1b\x1a-Move cursor ENTER-Accept DEL-Delete ESC-Abort&Exit";
  for (int c = 0; hint[c]; ++c) put(video, c, 24, static_cast<uint8_t>(hint[c]), 0x07);
}

class TerminalPresenterTest : public ::testing::Test {
 protected:
  explicit TerminalPresenterTest(int columns = 80, int rows = 25)
      : pty_(columns, rows), locale_("LC_ALL", "C.UTF-8"), delay_("ESCDELAY", nullptr) {}

  std::unique_ptr<TerminalPresenter> make(const char* term = "xterm-256color") {
    TerminalConfig config;
    config.in_fd = config.out_fd = pty_.fd();
    config.term = term;
    config.handle_signals = false;
    return std::make_unique<TerminalPresenter>(video_, keyboard_, config);
  }

  PseudoTerminal pty_;
  ScopedEnv locale_, delay_;
  platform::Video video_;
  platform::Keyboard keyboard_;
};

TEST_F(TerminalPresenterTest, OneCellChangeWritesOnlyThatCell) {
  draw_main_screen(video_);
  video_.set_cursor_type(0xFF, 0);
  auto presenter = make();
  std::string error;
  ASSERT_TRUE(presenter->start(error)) << error;
  const std::string first = pty_.take();
  EXPECT_TRUE(contains(first, "Tabrix"));
  EXPECT_TRUE(contains(first, "\xE2\x95\x9A")) << "the frame's corner C8h as U+255A";

  presenter->redraw();
  presenter->present();
  const std::string full = pty_.take();

  presenter->present();
  EXPECT_EQ(printable(pty_.take()), "") << "nothing changed, nothing written";

  put(video_, 40, 12, 0xCD, 0x6A);  // one blank of the form area becomes a double line
  presenter->present();
  const std::string one = pty_.take();
  EXPECT_TRUE(contains(one, "\xE2\x95\x90")) << printable(one);
  EXPECT_LT(one.size(), 64u) << printable(one);
  EXPECT_GT(full.size(), 2000u);
  presenter->stop();
}

// Outside a UTF-8 locale the frame goes out through the terminal's alternate
// character set and everything else as ASCII.
TEST_F(TerminalPresenterTest, LineDrawingOutsideUtf8) {
  ScopedEnv locale("LC_ALL", "C");
  video_.scroll_up(0, 0x07, 0, 0, 79, 24);
  video_.set_cursor_type(0xFF, 0);
  const char* text = "\xC9\xCD\xBB\x82t\xE9";
  for (int c = 0; text[c]; ++c) put(video_, c, 0, static_cast<uint8_t>(text[c]), 0x07);
  auto presenter = make("xterm-256color");
  std::string error;
  ASSERT_TRUE(presenter->start(error)) << error;
  const std::string out = pty_.take();
  const size_t acs = out.find("\x1b(0");
  ASSERT_NE(acs, std::string::npos) << printable(out);
  EXPECT_NE(out.find("lqk", acs), std::string::npos) << printable(out);
  EXPECT_NE(out.find("etT", acs), std::string::npos) << "e acute as e, theta as T: " << printable(out);
  for (unsigned char c : out) EXPECT_LT(c, 0x80) << printable(out);
  presenter->stop();
}

// The hardware cursor follows the video cursor: hidden, a small blinking
// underline for the two-line shape, a blinking block for the insert shape.
TEST_F(TerminalPresenterTest, CursorPlaceAndShape) {
  video_.scroll_up(0, 0x07, 0, 0, 79, 24);
  video_.set_cursor_type(0xFF, 0);
  auto presenter = make("xterm-256color");
  std::string error;
  ASSERT_TRUE(presenter->start(error)) << error;
  EXPECT_TRUE(contains(pty_.take(), "\x1b[?25l")) << "hidden at start";

  video_.set_cursor_type(13, 14);
  video_.set_cursor_position(10, 5);
  presenter->present();
  std::string out = pty_.take();
  EXPECT_TRUE(contains(out, "\x1b[?25h")) << printable(out);
  EXPECT_TRUE(contains(out, "\x1b[6;11H")) << printable(out);
  EXPECT_TRUE(contains(out, "\x1b[3 q")) << printable(out);

  video_.set_cursor_type(3, 14);
  video_.set_cursor_position(11, 5);
  presenter->present();
  out = pty_.take();
  EXPECT_TRUE(contains(out, "\x1b[1 q")) << printable(out);
  EXPECT_FALSE(contains(out, "\x1b[?25")) << "already visible: " << printable(out);

  video_.set_cursor_position(80, 5);  // off the screen: not shown
  presenter->present();
  EXPECT_TRUE(contains(pty_.take(), "\x1b[?25l"));

  video_.set_cursor_position(12, 5);
  presenter->present();
  pty_.take();
  video_.set_cursor_type(0xFF, 0);
  presenter->present();
  EXPECT_TRUE(contains(pty_.take(), "\x1b[?25l"));
  presenter->stop();
  out = pty_.take();
  EXPECT_TRUE(contains(out, "\x1b[2 q")) << "the terminal's own cursor style back: " << printable(out);
}

// Stopping gives the terminal back as it was: its modes, the normal screen, the
// keypad and the cursor; the keyboard reads standard input again.
TEST_F(TerminalPresenterTest, StopRestoresTheTerminal) {
  termios before{};
  ASSERT_EQ(::tcgetattr(pty_.fd(), &before), 0);
  struct sigaction int_before {
  }, winch_before{};
  ::sigaction(SIGINT, nullptr, &int_before);
  ::sigaction(SIGWINCH, nullptr, &winch_before);
  video_.set_cursor_type(0xFF, 0);
  auto presenter = make("xterm-256color");
  std::string error;
  ASSERT_TRUE(presenter->start(error)) << error;
  EXPECT_TRUE(contains(pty_.take(), "\x1b[?1049h"));
  EXPECT_NE(dynamic_cast<platform::TerminalKeys*>(keyboard_.source()), nullptr);
  termios during{};
  ::tcgetattr(pty_.fd(), &during);
  EXPECT_EQ(during.c_lflag & (ECHO | ICANON | ISIG), 0u);

  presenter->stop();
  EXPECT_FALSE(presenter->active());
  const std::string out = pty_.take();
  EXPECT_TRUE(contains(out, "\x1b[?1049l")) << printable(out);
  EXPECT_TRUE(contains(out, "\x1b[?1l\x1b>")) << "keypad back to normal: " << printable(out);
  EXPECT_TRUE(contains(out, "\x1b[?25h")) << printable(out);
  termios after{};
  ::tcgetattr(pty_.fd(), &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(0, std::memcmp(after.c_cc, before.c_cc, sizeof before.c_cc));
  EXPECT_NE(dynamic_cast<platform::LineKeys*>(keyboard_.source()), nullptr);
  struct sigaction int_after {
  }, winch_after{};
  ::sigaction(SIGINT, nullptr, &int_after);
  ::sigaction(SIGWINCH, nullptr, &winch_after);
  EXPECT_EQ(int_after.sa_handler, int_before.sa_handler) << "signal handling as it was";
  EXPECT_EQ(winch_after.sa_handler, winch_before.sa_handler);

  // It can take the terminal again.
  ASSERT_TRUE(presenter->start(error)) << error;
  EXPECT_TRUE(contains(pty_.take(), "\x1b[?1049h"));
}

// Keys typed on the terminal reach the BIOS keyboard decoded; the screen is
// brought up to date before the keyboard waits.
TEST_F(TerminalPresenterTest, KeysFromTheTerminal) {
  video_.scroll_up(0, 0x07, 0, 0, 79, 24);
  auto presenter = make("xterm-256color");
  std::string error;
  ASSERT_TRUE(presenter->start(error)) << error;
  EXPECT_TRUE(contains(pty_.take(), "\x1b[?1h\x1b=")) << "application keypad, to tell the pad's + and -";

  put(video_, 0, 0, 'Q', 0x07);
  EXPECT_FALSE(keyboard_.key_waiting());
  EXPECT_TRUE(contains(pty_.take(), "Q")) << "presented while waiting";

  pty_.type("\x1bOk+\x1b[1;5Cy\x1b[Z");
  EXPECT_TRUE(keyboard_.key_waiting());
  EXPECT_EQ(keyboard_.read(), 0x4E2B);
  EXPECT_EQ(keyboard_.read(), 0x0D2B);
  EXPECT_EQ(keyboard_.read(), 0x7400);
  EXPECT_EQ(keyboard_.read(), 0x1579);
  EXPECT_EQ(keyboard_.read(), 0x0F00);
  pty_.type("\x1b");
  EXPECT_EQ(keyboard_.read(), 0x011B) << "a lone Esc, after a short pause";
  pty_.type("\x1b[99~\r");
  EXPECT_EQ(keyboard_.read(), 0x1C0D) << "the unknown sequence before Enter is dropped";
  presenter->stop();
}

// A wait for a key sleeps until the key comes: one wait, however long it takes.
TEST_F(TerminalPresenterTest, WaitingForAKeyBlocksUntilItComes) {
  auto presenter = make("xterm-256color");
  std::string error;
  ASSERT_TRUE(presenter->start(error)) << error;
  const unsigned before = presenter->input_waits();
  std::thread typist([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    pty_.type("y");
  });
  EXPECT_EQ(keyboard_.read(), 0x1579);
  typist.join();
  EXPECT_LE(presenter->input_waits() - before, 2u) << "woke up while nothing happened";
  presenter->stop();
}

// The Esc delay is curses's, from ESCDELAY; without the variable a lone Esc is
// answered after 25 ms.
TEST_F(TerminalPresenterTest, EscDelayComesFromTheEnvironment) {
  struct Case {
    const char* variable;
    int delay;
  } const cases[] = {{nullptr, 25}, {"", 25}, {"300", 300}};
  for (const Case& c : cases) {
    ScopedEnv delay("ESCDELAY", c.variable);
    auto presenter = make("xterm-256color");
    std::string error;
    ASSERT_TRUE(presenter->start(error)) << error;
    EXPECT_EQ(presenter->escape_delay(), c.delay) << (c.variable ? c.variable : "unset");
    presenter->stop();
  }
}

class SmallTerminalTest : public TerminalPresenterTest {
 protected:
  SmallTerminalTest() : TerminalPresenterTest(60, 20) {}
};

// A window smaller than 80 x 25 shows a notice and ignores keys until it grows;
// then the screen is drawn whole, at the top left of the larger window.
TEST_F(SmallTerminalTest, NoticeUntilTheWindowIsLargeEnough) {
  draw_main_screen(video_);
  auto presenter = make("xterm-256color");
  std::string error;
  ASSERT_TRUE(presenter->start(error)) << error;
  std::string out = pty_.take();
  EXPECT_TRUE(contains(out, "Tabrix needs a terminal of at least 80 x 25;")) << printable(out);
  EXPECT_TRUE(contains(out, "this one is 60 x 20.")) << printable(out);
  EXPECT_FALSE(contains(out, "Edit DMI"));
  EXPECT_TRUE(presenter->showing_notice());

  pty_.type("y\r\x1b[A");
  EXPECT_FALSE(keyboard_.key_waiting()) << "keys are not acted on while nobody sees the screen";

  pty_.resize(100, 40);
  ::raise(SIGWINCH);
  EXPECT_FALSE(keyboard_.key_waiting());
  out = pty_.take();
  EXPECT_FALSE(presenter->showing_notice());
  EXPECT_TRUE(contains(out, "Edit DMI")) << printable(out);
  EXPECT_TRUE(contains(out, "\x1b[H\x1b[2J")) << "the whole window repainted";
  pty_.type("\x1b[C");
  EXPECT_EQ(keyboard_.read(), 0x4D00);

  pty_.resize(80, 24);
  ::raise(SIGWINCH);
  EXPECT_FALSE(keyboard_.key_waiting());
  EXPECT_TRUE(contains(pty_.take(), "this one is 80 x 24."));
  presenter->stop();
}

// Before the full screen exists, one row of the video memory is printed as a line
// of text: Unicode in a UTF-8 locale, ASCII elsewhere, trailing blanks dropped.
TEST(TerminalPrintRowTest, PrintsOneRowAsALine) {
  platform::Video video;
  platform::Keyboard keyboard;
  video.scroll_up(0, 0x07, 0, 0, 79, 24);
  const char* text = "\xC9\xCD Base memory \xAF\xB1";
  for (int c = 0; text[c]; ++c) put(video, 2 + c, 4, static_cast<uint8_t>(text[c]), 0x07);
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  TerminalConfig config;
  config.out_fd = pipe_fds[1];
  TerminalPresenter presenter(video, keyboard, config);
  {
    ScopedEnv locale("LC_ALL", "C.UTF-8");
    presenter.print_row(5);
  }
  {
    ScopedEnv locale("LC_ALL", "C");
    presenter.print_row(5);
  }
  presenter.print_row(26);  // no such row: nothing
  ::close(pipe_fds[1]);
  char buffer[256];
  const ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
  ::close(pipe_fds[0]);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(n)),
            "  \xE2\x95\x94\xE2\x95\x90 Base memory \xC2\xBB\xE2\x96\x92\n"
            "  += Base memory >#\n");
}

// Without a terminal on standard input or output there is no full screen; the
// message says why and what works instead.
TEST(TerminalStartTest, RefusesWithoutATerminal) {
  platform::Video video;
  platform::Keyboard keyboard;
  keyboard.set_source(std::make_unique<platform::LineKeys>());  // as a real run's keyboard starts
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  PseudoTerminal pty(80, 25);
  struct Case {
    int in, out;
    const char* term;
    const char* message;
  } const cases[] = {
      {pipe_fds[0], pty.fd(), "xterm", "standard input is not a terminal"},
      {pty.fd(), pipe_fds[1], "xterm", "standard output is not a terminal"},
      {pty.fd(), pty.fd(), "no-such-terminal-type", "cannot use the terminal type \"no-such-terminal-type\""},
      {pty.fd(), pty.fd(), "dumb", "cannot place the cursor"},
  };
  for (const Case& c : cases) {
    TerminalConfig config;
    config.in_fd = c.in;
    config.out_fd = c.out;
    config.term = c.term;
    config.handle_signals = false;
    TerminalPresenter presenter(video, keyboard, config);
    std::string error;
    EXPECT_FALSE(presenter.start(error)) << c.message;
    EXPECT_TRUE(contains(error, c.message)) << error;
    EXPECT_FALSE(presenter.active());
    EXPECT_NE(dynamic_cast<platform::LineKeys*>(keyboard.source()), nullptr);
  }
  ::close(pipe_fds[0]);
  ::close(pipe_fds[1]);
}

// A signal that ends the program gives the terminal back first.
TEST(TerminalSignalTest, TerminationRestoresTheTerminal) {
  for (int signal_number : {SIGTERM, SIGHUP}) {
    PseudoTerminal pty(80, 25, false);  // no thread runs while the test forks
    termios before{};
    ASSERT_EQ(::tcgetattr(pty.fd(), &before), 0);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      platform::Video video;
      platform::Keyboard keyboard;
      TerminalConfig config;
      config.in_fd = config.out_fd = pty.fd();
      config.term = "xterm-256color";
      TerminalPresenter presenter(video, keyboard, config);
      std::string error;
      if (!presenter.start(error)) ::_exit(3);
      (void)!::write(ready[1], "r", 1);
      for (;;) ::pause();
    }
    pty.start_reading();
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    termios during{};
    ::tcgetattr(pty.fd(), &during);
    EXPECT_EQ(during.c_lflag & ECHO, 0u);
    pty.take();
    ::kill(child, signal_number);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
    const std::string out = pty.take();
    EXPECT_TRUE(contains(out, "\x1b[?1049l")) << printable(out);
    EXPECT_TRUE(contains(out, "\x1b[?25h")) << printable(out);
    termios after{};
    ::tcgetattr(pty.fd(), &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    ::close(ready[0]);
    ::close(ready[1]);
  }
}

}  // namespace
