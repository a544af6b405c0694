// The full screen's keys: the terminal's bytes decoded into BIOS key words. The
// screen is brought up to date before every wait, and a wait blocks until a byte,
// a window change or (for a lone Esc) the end of the Esc delay.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "pc/keyboard.h"

namespace platform {

class TerminalPresenter;

class TerminalKeys : public KeySource {
 public:
  explicit TerminalKeys(TerminalPresenter& presenter) : presenter_(presenter) {}
  std::optional<uint16_t> next_key(int timeout_ms) override;

 private:
  TerminalPresenter& presenter_;
  std::deque<uint16_t> queue_;
};

}  // namespace platform
