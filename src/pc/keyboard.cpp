#include "pc/keyboard.h"

#include "pc/key_codes.h"

#include <cstring>

namespace platform {

uint16_t bios_key_for_char(unsigned char c) {
  // Scan codes of the US keyboard's keys, by the unshifted and shifted characters.
  static const char* const rows[][2] = {{"1234567890-=", "!@#$%^&*()_+"},
                                        {"qwertyuiop[]", "QWERTYUIOP{}"},
                                        {"asdfghjkl;'`", "ASDFGHJKL:\"~"},
                                        {"\\zxcvbnm,./", "|ZXCVBNM<>?"}};
  static const uint8_t first_scan[] = {0x02, 0x10, 0x1E, 0x2B};
  switch (c) {
    case 0x1B: return key::Esc;
    case '\r':
    case '\n': return key::Enter;
    case '\t': return key::Tab;
    case 0x08:
    case 0x7F: return key::Backspace;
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

bool Keyboard::key_waiting() {
  if (!waiting_ && source_) waiting_ = source_->next_key(50);
  return waiting_.has_value();
}

uint16_t Keyboard::read() {
  if (!source_ && !waiting_) return key::Esc;  // nothing attached reads as the end of input
  while (!waiting_) waiting_ = source_->next_key(-1);
  const uint16_t k = *waiting_;
  waiting_.reset();
  return k;
}

}  // namespace platform
