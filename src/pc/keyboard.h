// The BIOS keyboard: key words (scan code x 256 + character) waiting in a buffer,
// fed by a key source: the terminal, or a script in tests.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace platform {

// The BIOS key word for a character typed on a US keyboard (Ctrl-letters included);
// 0 when no key gives it.
uint16_t bios_key_for_char(unsigned char c);

class KeySource {
 public:
  virtual ~KeySource() = default;
  // The next key, waiting at most `timeout_ms` (negative: as long as it takes).
  virtual std::optional<uint16_t> next_key(int timeout_ms) = 0;
};

// Keys from a script. Asking for a key after the last one throws KeyScriptEnded,
// which ends a scenario that would otherwise wait for a person.
struct KeyScriptEnded : std::runtime_error {
  KeyScriptEnded() : std::runtime_error("the key script has ended") {}
};

class ScriptedKeys : public KeySource {
 public:
  explicit ScriptedKeys(std::vector<uint16_t> keys = {}) : keys_(keys.begin(), keys.end()) {}
  void add(uint16_t key) { keys_.push_back(key); }
  std::optional<uint16_t> next_key(int) override;
  size_t remaining() const { return keys_.size(); }

 private:
  std::deque<uint16_t> keys_;
};

// The keyboard starts with no key source: a real run attaches the terminal's
// (terminal/line_keys.h, then the full screen's), a test its script.
class Keyboard {
 public:
  // A new source: a key the old one had waiting goes with it.
  void set_source(std::unique_ptr<KeySource> source) {
    source_ = std::move(source);
    waiting_.reset();
  }
  KeySource* source() const { return source_.get(); }

  bool key_waiting();  // service 01h: is a key waiting?
  uint16_t read();     // service 00h: wait for and take the next key (Esc without a source)

 private:
  std::unique_ptr<KeySource> source_;
  std::optional<uint16_t> waiting_;
};

}  // namespace platform
