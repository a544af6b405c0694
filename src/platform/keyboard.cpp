#include "platform/keyboard.h"

#include "platform/key_codes.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/terminal_keys.h"

namespace platform {

uint16_t bios_key_for_char(unsigned char c) {
  // Scan codes of the US keyboard's keys, by the unshifted and shifted characters.
  static const char* const rows[][2] = {
      {"1234567890-=", "!@#$%^&*()_+"}, {"qwertyuiop[]", "QWERTYUIOP{}"},
      {"asdfghjkl;'`", "ASDFGHJKL:\"~"}, {"\\zxcvbnm,./", "|ZXCVBNM<>?"}};
  static const uint8_t first_scan[] = {0x02, 0x10, 0x1E, 0x2B};
  switch (c) {
    case 0x1B: return key::Esc;
    case '\r': case '\n': return key::Enter;
    case '\t': return key::Tab;
    case 0x08: case 0x7F: return key::Backspace;
    case ' ': return key::Space;
    default: break;
  }
  for (int r = 0; r < 4; ++r)
    for (int shifted = 0; shifted < 2; ++shifted)
      if (const char* at = std::strchr(rows[r][shifted], c); at && c != 0)
        return static_cast<uint16_t>(((first_scan[r] + (at - rows[r][shifted])) << 8) | c);
  if (c >= 1 && c <= 26) {  // Ctrl-A .. Ctrl-Z: the letter's scan code
    const uint16_t letter = bios_key_for_char(static_cast<unsigned char>('a' + c - 1));
    return static_cast<uint16_t>((letter & 0xFF00) | c);
  }
  if (c >= 0x80) return c;  // characters from other layouts: no scan code
  return 0;
}

std::optional<uint16_t> ScriptedKeys::next_key(int) {
  if (keys_.empty()) throw KeyScriptEnded();
  const uint16_t k = keys_.front();
  keys_.pop_front();
  return k;
}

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
      if (bytes == "\n") key = ::platform::key::Enter;  // as the terminal's line discipline hands Enter over
      else key = keys.empty() ? ::platform::key::Esc : keys.front();
    }
  }
  if (tty) ::tcsetattr(0, TCSANOW, &saved);
  if (key && *key == 0) key.reset();
  return key;
}

Keyboard::Keyboard() : source_(std::make_unique<LineKeys>()) {}

bool Keyboard::key_waiting() {
  if (!waiting_ && source_) waiting_ = source_->next_key(50);
  return waiting_.has_value();
}

uint16_t Keyboard::read() {
  while (!waiting_) waiting_ = source_->next_key(-1);
  const uint16_t k = *waiting_;
  waiting_.reset();
  return k;
}

}  // namespace platform
