// Keys from standard input before the full screen is set up: one key in raw mode
// on a terminal (an escape sequence is one key, arrows and function keys
// included), or the next byte of a pipe (end of input reads as Esc). It always
// waits for the key.
#pragma once

#include <cstdint>
#include <optional>

#include "pc/keyboard.h"

namespace platform {

class LineKeys : public KeySource {
 public:
  std::optional<uint16_t> next_key(int timeout_ms) override;
};

}  // namespace platform
