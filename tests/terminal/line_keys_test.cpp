// Keys on standard input before the full screen exists (the command line's
// question): on a terminal every key press is one answer, the keys that send an
// escape sequence included.
#include <gtest/gtest.h>
#include <unistd.h>

#include "terminal/line_keys.h"
#include "terminal/pseudo_terminal.h"

namespace {

TEST(LineKeys, EachKeyPressOnATerminalIsOneKey) {
  support::PseudoTerminal pty(80, 25);
  const int saved_stdin = ::dup(0);
  ASSERT_GE(saved_stdin, 0);
  ASSERT_EQ(::dup2(pty.fd(), 0), 0);
  struct Case {
    const char* bytes;
    uint16_t key;
  } const cases[] = {
      {"y", 0x1579},        {"\x1b[A", 0x4800},  // Up
      {"\x1bOR", 0x3D00},                        // F3
      {"\x1b[21~", 0x4400},                      // F10
      {"\x1b", 0x011B},                          // Esc on its own
      {"\x1b[99~", 0x011B},                      // a sequence without a key word answers as Esc
      {"\r", 0x1C0D},                            // Enter
      {"\n", 0x1C0D},                            // Enter, where the terminal turns CR into LF
  };
  platform::LineKeys keys;
  for (const Case& c : cases) {
    pty.type(c.bytes);
    const auto key = keys.next_key(-1);
    EXPECT_EQ(key, std::optional<uint16_t>(c.key)) << support::printable(c.bytes);
  }
  ASSERT_EQ(::dup2(saved_stdin, 0), 0);
  ::close(saved_stdin);
}

}  // namespace
