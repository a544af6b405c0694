// Reading the emulated screen in tests: the characters of a row as text (code page
// 437 bytes) and the attribute of every cell, 1-based like the program's positions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace support {

// The character and attribute at a 1-based column and row of the active page.
uint8_t char_at(int column, int row);
uint8_t attr_at(int column, int row);

// The characters of columns `column` .. `column` + `width` - 1 of a row.
std::string screen_text(int column, int row, int width);
// The whole row, 80 characters.
std::string screen_row(int row);
// The attributes of the same cells.
std::vector<uint8_t> screen_attrs(int column, int row, int width);

// Every cell of the 80 x 25 screen (character, attribute), for before/after comparisons.
std::vector<uint8_t> screen_cells();

// The screen as 25 lines of text, for failure messages.
std::string screen_dump();

}  // namespace support
