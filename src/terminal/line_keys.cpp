#include "terminal/line_keys.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "pc/key_codes.h"
#include "terminal/terminal_keys.h"

namespace platform {

std::optional<uint16_t> LineKeys::next_key(int) {
  // Waits for the key however long it takes: switching the terminal in and out of
  // raw mode between short polls would let a key typed in between be echoed and
  // held back in the line buffer.
  const bool tty = ::isatty(0) == 1;
  termios saved{};
  if (tty) {
    ::tcgetattr(0, &saved);
    termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(0, TCSANOW, &raw);
  }
  std::optional<uint16_t> key;
  pollfd p{0, POLLIN, 0};
  int ready;
  do ready = ::poll(&p, 1, -1);
  while (ready < 0 && errno == EINTR);
  if (ready > 0) {
    unsigned char c = 0;
    const ssize_t n = ::read(0, &c, 1);
    if (n <= 0) {
      key = ::platform::key::Esc;  // end of input answers like Esc
    } else if (!tty) {
      key = bios_key_for_char(c);
    } else {
      // One key press: the byte and whatever the terminal sent with it (the rest of
      // an escape sequence or of a UTF-8 character), decoded whole. Every key is an
      // answer; one the decoder has no word for (an unknown sequence) answers as Esc.
      std::string bytes(1, static_cast<char>(c));
      if (c == 0x1B || c >= 0x80) {
        char rest[16];
        pollfd q{0, POLLIN, 0};
        ssize_t got;
        while (::poll(&q, 1, 30) > 0 && (got = ::read(0, rest, sizeof rest)) > 0)
          bytes.append(rest, static_cast<size_t>(got));
      }
      const std::vector<uint16_t> keys = KeyDecoder().decode(bytes);
      if (bytes == "\n")
        key = ::platform::key::Enter;  // as the terminal's line discipline hands Enter over
      else
        key = keys.empty() ? ::platform::key::Esc : keys.front();
    }
  }
  if (tty) ::tcsetattr(0, TCSANOW, &saved);
  if (key && *key == 0) key.reset();
  return key;
}

}  // namespace platform
