#include "ui/keyboard.h"

#include "platform/machine.h"

namespace ui {

uint16_t last_key = 0;

uint16_t read_key() {
  auto& keyboard = platform::machine().keyboard;
  while (!keyboard.key_waiting()) {
  }
  last_key = keyboard.read();
  return last_key;
}

void critical_error_handler() { last_key = 0xFFFF; }

void reset_keyboard() { last_key = 0; }

}  // namespace ui
