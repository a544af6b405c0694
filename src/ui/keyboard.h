// Reading keys: every key the program acts on goes through read_key into last_key.
#pragma once

#include <cstdint>

#include "pc/key_codes.h"

namespace ui {

// BIOS key words (scan code x 256 + character code).
namespace key = platform::key;

// The last key read, or the key that ended an editor, a message box or the file
// dialog; FFFFh after a critical error.
extern uint16_t last_key;

// Waits for a key (BIOS keyboard services 01h and 00h) and stores it in last_key.
uint16_t read_key();

// Answers every DOS critical error with Ignore; only marks last_key.
void critical_error_handler();

// True for the keys that answer a question with yes.
inline bool is_yes(uint16_t k) { return k == key::Y || k == key::y; }

void reset_keyboard();

}  // namespace ui
