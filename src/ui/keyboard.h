// Reading keys: every key the program acts on goes through read_key into last_key.
#pragma once

#include <cstdint>

namespace ui {

// BIOS key words (scan code x 256 + character code).
namespace key {
inline constexpr uint16_t Esc = 0x011B, Enter = 0x1C0D, Up = 0x4800, Down = 0x5000,
                          Left = 0x4B00, Right = 0x4D00, Ins = 0x5200, Del = 0x5300,
                          Backspace = 0x0E08, Home = 0x4700, End = 0x4F00, PgUp = 0x4900,
                          PgDn = 0x5100, F3 = 0x3D00, F4 = 0x3E00, F10 = 0x4400, Tab = 0x0F09,
                          ShiftTab = 0x0F00, Plus = 0x0D2B, PadPlus = 0x4E2B, Minus = 0x0C2D,
                          PadMinus = 0x4A2D, Y = 0x1559, y = 0x1579;
}  // namespace key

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
