// Terminal input decoded into BIOS key words (scan code x 256 + character code).
//
// A terminal sends plain bytes for characters and control keys and escape
// sequences for the others: CSI (ESC [ ...) and SS3 (ESC O ...) in the forms that
// xterm, VT220, rxvt, the Linux console, screen and tmux use, with xterm's
// modifier parameter (ESC [ 1 ; 5 C is Ctrl-Right). The terminal description's
// own key strings are added at start-up and take precedence. A sequence that
// means nothing here is dropped whole, never read as Esc followed by letters.
// Esc alone is told from the start of a sequence by the pause after it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class KeyDecoder {
 public:
  // `utf8`: bytes from 80h up are UTF-8 and typed characters become their code
  // page 437 bytes; otherwise they are dropped.
  explicit KeyDecoder(bool utf8 = true);

  // A sequence the terminal sends for `key` (0: a key the program has no code
  // for, dropped), in addition to or instead of the built-in meaning.
  void add_sequence(std::string_view bytes, uint16_t key);

  // One byte of input; the keys it completes are appended to `keys`.
  void feed(unsigned char byte, std::vector<uint16_t>& keys);
  // The input has paused: Esc on its own is the Esc key; any other unfinished
  // sequence or character is dropped.
  void flush(std::vector<uint16_t>& keys);
  bool pending() const { return state_ != State::Ground; }

  // Feeds all of `bytes`, then flushes: the keys of one burst of input.
  std::vector<uint16_t> decode(std::string_view bytes);

 private:
  enum class State { Ground, Escape, Csi, Ss3, LinuxFunction, Utf8 };
  void finish_sequence(std::vector<uint16_t>& keys);
  uint16_t lookup(const std::string& sequence) const;
  void reset() {
    state_ = State::Ground;
    buffer_.clear();
  }

  bool utf8_;
  std::map<std::string, uint16_t> sequences_;
  State state_ = State::Ground;
  std::string buffer_;
  // UTF-8 in progress: the code point so far and the bytes still to come.
  char32_t code_point_ = 0;
  int utf8_remaining_ = 0;
  bool utf8_dropped_ = false;  // a character typed with Alt: read whole, then dropped
};

// The BIOS key word for a control byte, a printable ASCII byte or DEL; 0 for ESC
// (a sequence may follow) and bytes from 80h.
uint16_t bios_key_for_byte(unsigned char byte);

// The terminal description's key capabilities that the decoder learns, with
// their keys: "kcuu1" Up, "kf10" F10, "kpADD" the numeric pad's +, ...
const std::vector<std::pair<const char*, uint16_t>>& key_capabilities();

}  // namespace platform
