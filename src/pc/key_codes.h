// BIOS key words (scan code x 256 + character code) of the keys that have names:
// one list for the terminal input decoder, the BIOS keyboard, the program and the
// tests.
#pragma once

#include <cstdint>

namespace platform::key {

inline constexpr uint16_t Esc = 0x011B, Enter = 0x1C0D, Tab = 0x0F09, ShiftTab = 0x0F00, Backspace = 0x0E08,
                          Space = 0x3920;
inline constexpr uint16_t Up = 0x4800, Down = 0x5000, Left = 0x4B00, Right = 0x4D00, Home = 0x4700,
                          End = 0x4F00, PgUp = 0x4900, PgDn = 0x5100, Ins = 0x5200, Del = 0x5300;
inline constexpr uint16_t F1 = 0x3B00, F3 = 0x3D00, F4 = 0x3E00, F10 = 0x4400, F11 = 0x8500, F12 = 0x8600;
// + and - on the main keyboard and on the numeric pad ("grey" + and -).
inline constexpr uint16_t Plus = 0x0D2B, PadPlus = 0x4E2B, Minus = 0x0C2D, PadMinus = 0x4A2D;
inline constexpr uint16_t PadStar = 0x372A, PadSlash = 0x352F, PadDot = 0x532E;
inline constexpr uint16_t Y = 0x1559, y = 0x1579;

}  // namespace platform::key
