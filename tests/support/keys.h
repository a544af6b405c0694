// Key scripts built step by step:
//   Keys().down(2).text("12").plus().f10()
// A Keys converts to the vector of BIOS key words the scripted keyboard takes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "pc/key_codes.h"
#include "pc/keyboard.h"

namespace support {

class Keys {
 public:
  Keys() = default;
  Keys(std::initializer_list<uint16_t> keys) : keys_(keys) {}

  Keys& key(uint16_t k, int times = 1) {
    for (int i = 0; i < times; ++i) keys_.push_back(k);
    return *this;
  }
  // The keys that type `s`, one per character.
  Keys& text(const std::string& s) {
    for (unsigned char c : s) keys_.push_back(platform::bios_key_for_char(c));
    return *this;
  }
  Keys& then(const Keys& more) {
    keys_.insert(keys_.end(), more.keys_.begin(), more.keys_.end());
    return *this;
  }
  Keys& up(int n = 1) { return key(platform::key::Up, n); }
  Keys& down(int n = 1) { return key(platform::key::Down, n); }
  Keys& plus(int n = 1) { return key(platform::key::Plus, n); }
  Keys& minus(int n = 1) { return key(platform::key::Minus, n); }
  Keys& enter() { return key(platform::key::Enter); }
  Keys& esc() { return key(platform::key::Esc); }
  Keys& f10() { return key(platform::key::F10); }
  Keys& f3() { return key(platform::key::F3); }
  Keys& f4() { return key(platform::key::F4); }
  Keys& home() { return key(platform::key::Home); }
  Keys& backspace(int n = 1) { return key(platform::key::Backspace, n); }

  const std::vector<uint16_t>& list() const { return keys_; }
  operator const std::vector<uint16_t>&() const { return keys_; }

 private:
  std::vector<uint16_t> keys_;
};

}  // namespace support
