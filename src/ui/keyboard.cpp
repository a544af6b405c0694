#include "ui/keyboard.h"

#include "pc/machine.h"

namespace ui {

uint16_t Input::read_key() {
  // Service 00h waits for the key itself: the program sleeps until one arrives
  // instead of asking service 01h over and over.
  last_key = platform::machine().keyboard.read();
  return last_key;
}

void critical_error_handler(Input& input) { input.last_key = 0xFFFF; }

}  // namespace ui
