#include "terminal/terminal_keys.h"

#include <optional>

#include "pc/cp437.h"
#include "pc/key_codes.h"
#include "pc/keyboard.h"

namespace platform {

namespace {

using namespace key;  // BIOS key words of the keys that have no character
constexpr uint16_t f_key(int n) {
  return n <= 10 ? static_cast<uint16_t>(F1 + (n - 1) * 0x100) : n == 11 ? F11 : F12;
}

// The numeric pad's digits 0-9 with Num Lock: the pad key's scan code and the digit.
constexpr uint16_t kPadDigits[10] = {0x5230, 0x4F31, 0x5032, 0x5133, 0x4B34,
                                     0x4C35, 0x4D36, 0x4737, 0x4838, 0x4939};

// What Shift, Ctrl and Alt make of a key (Alt before Ctrl before Shift, as the
// BIOS ranks them); 0 where the BIOS has no code for the combination.
struct Modified {
  uint16_t key, shift, ctrl, alt;
};
constexpr Modified kModified[] = {
    {Up, Up, 0x8D00, 0x9800},           {Down, Down, 0x9100, 0xA000},         {Left, Left, 0x7300, 0x9B00},
    {Right, Right, 0x7400, 0x9D00},     {Home, Home, 0x7700, 0x9700},         {End, End, 0x7500, 0x9F00},
    {PgUp, PgUp, 0x8400, 0x9900},       {PgDn, PgDn, 0x7600, 0xA100},         {Ins, Ins, 0x9200, 0xA200},
    {Del, Del, 0x9300, 0xA300},         {F11, 0x8700, 0x8900, 0x8B00},        {F12, 0x8800, 0x8A00, 0x8C00},
    {PadPlus, PadPlus, 0x9000, 0x4E00}, {PadMinus, PadMinus, 0x8E00, 0x4A00},
};

// xterm's modifier parameter m: m - 1 has bit 0 Shift, bit 1 Alt, bit 2 Ctrl, bit 3 Meta.
uint16_t apply_modifier(uint16_t key, int m) {
  if (key == 0 || m < 1 || m > 16) return 0;
  const int bits = m - 1;
  if (bits == 0) return key;
  const bool alt = (bits & 0xA) != 0, ctrl = (bits & 4) != 0;
  if (key >= F1 && key <= f_key(10)) {
    const uint16_t n = static_cast<uint16_t>((key - F1) >> 8);  // 0 for F1
    return static_cast<uint16_t>((alt ? 0x6800 : ctrl ? 0x5E00 : 0x5400) + (n << 8));
  }
  for (const Modified& row : kModified)
    if (row.key == key) return alt ? row.alt : ctrl ? row.ctrl : row.shift;
  return 0;
}

// Esc followed by a letter or digit: the Alt key word (scan code, no character).
uint16_t alt_key(unsigned char c) {
  if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
  if (c >= 'a' && c <= 'z') return static_cast<uint16_t>(bios_key_for_char(c) & 0xFF00);
  if (c >= '1' && c <= '9') return static_cast<uint16_t>(0x7800 + (c - '1') * 0x100);
  if (c == '0') return 0x8100;
  if (c == '-') return 0x8200;
  if (c == '=') return 0x8300;
  return 0;
}

// The parameters of a sequence as numbers; nullopt when anything but digits and
// semicolons stands there. An empty parameter reads as 1.
std::optional<std::vector<int>> numeric_parameters(std::string_view p) {
  std::vector<int> out;
  if (p.empty()) return out;
  int value = -1;
  for (char c : p) {
    if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      if (value > 9999) return std::nullopt;
    } else if (c == ';') {
      out.push_back(value < 0 ? 1 : value);
      value = -1;
    } else {
      return std::nullopt;
    }
  }
  out.push_back(value < 0 ? 1 : value);
  return out;
}

}  // namespace

uint16_t bios_key_for_byte(unsigned char b) {
  switch (b) {
    case 0x00: return 0x0300;  // Ctrl-@ (Ctrl-2)
    case 0x08:
    case 0x7F: return 0x0E08;  // Backspace, as ^H or DEL
    case 0x09: return 0x0F09;  // Tab
    case 0x0D: return Enter;
    case 0x0A: return 0x240A;  // Ctrl-J (Enter arrives as CR)
    case 0x1B: return 0;       // Esc: a sequence may follow
    case 0x1C: return 0x2B1C;  // Ctrl-backslash
    case 0x1D: return 0x1B1D;  // Ctrl-]
    case 0x1E: return 0x071E;  // Ctrl-^ (Ctrl-6)
    case 0x1F: return 0x0C1F;  // Ctrl-_ (Ctrl-minus)
    default: break;
  }
  if (b < 0x80) return bios_key_for_char(b);  // Ctrl-A..Ctrl-Z and the printable characters
  return 0;
}

const std::vector<std::pair<const char*, uint16_t>>& key_capabilities() {
  static const std::vector<std::pair<const char*, uint16_t>> caps = {
      {"kcuu1", Up},       {"kcud1", Down},     {"kcub1", Left},     {"kcuf1", Right},  {"khome", Home},
      {"kend", End},       {"kpp", PgUp},       {"knp", PgDn},       {"kich1", Ins},    {"kdch1", Del},
      {"kcbt", ShiftTab},  {"kent", Enter},     {"kf1", f_key(1)},   {"kf2", f_key(2)}, {"kf3", f_key(3)},
      {"kf4", f_key(4)},   {"kf5", f_key(5)},   {"kf6", f_key(6)},   {"kf7", f_key(7)}, {"kf8", f_key(8)},
      {"kf9", f_key(9)},   {"kf10", f_key(10)}, {"kf11", F11},       {"kf12", F12},     {"kpADD", PadPlus},
      {"kpSUB", PadMinus}, {"kpMUL", PadStar},  {"kpDIV", PadSlash},
  };
  return caps;
}

KeyDecoder::KeyDecoder(bool utf8) : utf8_(utf8) {
  auto add = [this](const std::string& s, uint16_t k) { sequences_[s] = k; };
  const std::string csi = "\x1b[", ss3 = "\x1bO";
  // Cursor keys and Home/End, in normal and application cursor mode.
  for (const std::string& lead : {csi, ss3}) {
    add(lead + "A", Up);
    add(lead + "B", Down);
    add(lead + "C", Right);
    add(lead + "D", Left);
    add(lead + "H", Home);
    add(lead + "F", End);
    add(lead + "E", 0);  // the pad's 5 without Num Lock
  }
  add(csi + "G", 0);
  // The VT220 editing keys; 7 and 8 are rxvt's Home and End.
  const uint16_t editing[] = {0, Home, Ins, Del, End, PgUp, PgDn, Home, End};
  for (int n = 1; n <= 8; ++n) add(csi + std::to_string(n) + "~", editing[n]);
  // Function keys: F1-F4 as SS3 (xterm) or CSI 11-14 ~ (VT220, rxvt), F5-F12 as CSI n ~,
  // and the Linux console's ESC [ [ A-E.
  const int vt_numbers[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
  for (int n = 1; n <= 12; ++n) add(csi + std::to_string(vt_numbers[n - 1]) + "~", f_key(n));
  for (int n = 1; n <= 4; ++n) add(ss3 + static_cast<char>('P' + n - 1), f_key(n));
  for (int n = 1; n <= 5; ++n) add(csi + "[" + static_cast<char>('A' + n - 1), f_key(n));
  add(csi + "Z", ShiftTab);
  // rxvt: Shift-cursor keys as CSI a-d, Ctrl-cursor keys as SS3 a-d.
  add(csi + "a", Up);
  add(csi + "b", Down);
  add(csi + "c", Right);
  add(csi + "d", Left);
  add(ss3 + "a", 0x8D00);
  add(ss3 + "b", 0x9100);
  add(ss3 + "c", 0x7400);
  add(ss3 + "d", 0x7300);
  // The numeric pad in application keypad mode.
  add(ss3 + "k", PadPlus);
  add(ss3 + "m", PadMinus);
  add(ss3 + "j", PadStar);
  add(ss3 + "o", PadSlash);
  add(ss3 + "M", Enter);
  add(ss3 + "n", PadDot);
  add(ss3 + "l", 0);  // the VT220 pad's comma
  add(ss3 + "X", 0);  // the pad's =
  for (int d = 0; d <= 9; ++d) add(ss3 + static_cast<char>('p' + d), kPadDigits[d]);
}

void KeyDecoder::add_sequence(std::string_view bytes, uint16_t key) {
  if (bytes.size() >= 2 && bytes[0] == '\x1b') sequences_[std::string(bytes)] = key;
}

uint16_t KeyDecoder::lookup(const std::string& sequence) const {
  auto it = sequences_.find(sequence);
  return it == sequences_.end() ? 0 : it->second;
}

void KeyDecoder::finish_sequence(std::vector<uint16_t>& keys) {
  const std::string seq = buffer_;
  const State state = state_;
  reset();
  if (auto it = sequences_.find(seq); it != sequences_.end()) {
    if (it->second) keys.push_back(it->second);
    return;
  }
  if (state != State::Csi && state != State::Ss3) return;
  // A key with modifiers: take the parameters off, find the plain key, then apply them.
  const char final_byte = seq.back();
  const auto params = numeric_parameters(std::string_view(seq).substr(2, seq.size() - 3));
  if (!params) return;
  const std::vector<int>& p = *params;
  uint16_t key = 0;
  if (final_byte == '~' && p.size() == 2) {
    key = apply_modifier(lookup("\x1b[" + std::to_string(p[0]) + "~"), p[1]);
  } else if ((final_byte == '$' || final_byte == '^' || final_byte == '@') && p.size() == 1 &&
             state == State::Csi) {
    // rxvt: the final byte carries the modifier.
    const int m = final_byte == '$' ? 2 : final_byte == '^' ? 5 : 6;
    key = apply_modifier(lookup("\x1b[" + std::to_string(p[0]) + "~"), m);
  } else if (final_byte >= 'A' && final_byte <= 'Z' && !p.empty() && p.size() <= 2 &&
             (p.size() == 1 || p[0] == 1)) {
    const int m = p.back();
    const bool pf = final_byte >= 'P' && final_byte <= 'S';  // F1-F4
    key = apply_modifier(lookup(std::string(pf || state == State::Ss3 ? "\x1bO" : "\x1b[") + final_byte), m);
  }
  if (key) keys.push_back(key);
}

void KeyDecoder::feed(unsigned char b, std::vector<uint16_t>& keys) {
  constexpr size_t kLongest = 32;  // no key sequence is longer; anything longer is dropped
  switch (state_) {
    case State::Ground:
      if (b == 0x1B) {
        state_ = State::Escape;
        buffer_.assign(1, '\x1b');
      } else if (b >= 0x80) {
        if (!utf8_) return;
        utf8_dropped_ = false;
        if (b >= 0xC2 && b <= 0xDF)
          utf8_remaining_ = 1, code_point_ = b & 0x1F;
        else if (b >= 0xE0 && b <= 0xEF)
          utf8_remaining_ = 2, code_point_ = b & 0x0F;
        else if (b >= 0xF0 && b <= 0xF4)
          utf8_remaining_ = 3, code_point_ = b & 0x07;
        else
          return;  // not a lead byte
        state_ = State::Utf8;
        buffer_.assign(1, static_cast<char>(b));
      } else if (const uint16_t k = bios_key_for_byte(b)) {
        keys.push_back(k);
      }
      return;

    case State::Escape:
      if (b == '[') {
        state_ = State::Csi;
        buffer_ += '[';
      } else if (b == 'O') {
        state_ = State::Ss3;
        buffer_ += 'O';
      } else if (b == 0x1B) {
        keys.push_back(Esc);  // Esc twice: the first one stands alone
      } else if (b >= 0x80) {
        reset();
        feed(b, keys);  // a character typed with Alt: read it whole, then drop it
        if (state_ == State::Utf8) utf8_dropped_ = true;
      } else {
        reset();
        if (const uint16_t k = alt_key(b)) keys.push_back(k);
      }
      return;

    case State::Csi:
      if (b < 0x20 || b >= 0x7F) {  // not part of a sequence: drop what came so far
        reset();
        feed(b, keys);
        return;
      }
      if (buffer_.size() == 2 && b == '[') {  // the Linux console's function keys
        state_ = State::LinuxFunction;
        buffer_ += '[';
        return;
      }
      if (buffer_.size() < kLongest) buffer_ += static_cast<char>(b);
      if ((b >= 0x40 && b <= 0x7E) || b == '$') {
        if (buffer_.size() >= kLongest)
          reset();
        else
          finish_sequence(keys);
      }
      return;

    case State::Ss3:
      if (b < 0x20 || b >= 0x7F) {
        reset();
        feed(b, keys);
        return;
      }
      if (buffer_.size() < kLongest) buffer_ += static_cast<char>(b);
      if (b >= 0x40 && b <= 0x7E) {
        if (buffer_.size() >= kLongest)
          reset();
        else
          finish_sequence(keys);
      } else if (!((b >= '0' && b <= '9') || b == ';')) {
        reset();  // not an SS3 sequence of any key
      }
      return;

    case State::LinuxFunction:
      if (b < 0x20 || b >= 0x7F) {
        reset();
        feed(b, keys);
        return;
      }
      buffer_ += static_cast<char>(b);
      finish_sequence(keys);
      return;

    case State::Utf8: {
      if (b < 0x80 || b > 0xBF) {  // a broken character: drop it, then read this byte afresh
        reset();
        feed(b, keys);
        return;
      }
      buffer_ += static_cast<char>(b);
      code_point_ = (code_point_ << 6) | (b & 0x3F);
      if (--utf8_remaining_ > 0) return;
      const size_t length = buffer_.size();
      const char32_t c = code_point_;
      const bool dropped = utf8_dropped_;
      reset();
      const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
      if (dropped || overlong || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return;
      // A typed character is the code page 437 byte that shows it; characters of
      // the graphic range 01h-1Fh are not typed as control keys.
      if (auto byte = unicode_to_cp437(c); byte && *byte >= 0x80) keys.push_back(*byte);
      return;
    }
  }
}

void KeyDecoder::flush(std::vector<uint16_t>& keys) {
  if (state_ == State::Escape) keys.push_back(Esc);
  reset();
}

std::vector<uint16_t> KeyDecoder::decode(std::string_view bytes) {
  std::vector<uint16_t> keys;
  for (char c : bytes) feed(static_cast<unsigned char>(c), keys);
  flush(keys);
  return keys;
}

}  // namespace platform
