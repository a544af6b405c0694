// Reading keys: every key the program acts on goes through read_key, which returns
// it (and keeps it as the run's last key).
#pragma once

#include <cstdint>

#include "pc/key_codes.h"

namespace ui {

// BIOS key words (scan code x 256 + character code).
namespace key = platform::key;

// The keyboard as one program run reads it.
struct Input {
  // The last key read; FFFFh after a critical error. The screens take the key
  // read_key returns and what the functions they call return; the structure
  // editors (src/editors) still read the key that ended the line editor or the
  // check list here, until they use those results too.
  uint16_t last_key = 0;
  // The line editor's mode for the whole run: 1, typed characters are inserted; 0,
  // they overwrite. Ins toggles it.
  uint8_t insert_mode = 0;

  // Waits for a key (BIOS keyboard services 01h and 00h) and stores it in last_key.
  uint16_t read_key();
};

// What the run answers to every DOS critical error: Ignore; it only marks last_key.
void critical_error_handler(Input& input);

// True for the keys that answer a question with yes.
inline bool is_yes(uint16_t k) { return k == key::Y || k == key::y; }

}  // namespace ui
