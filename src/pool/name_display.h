// How the file dialog shows host names: decoded to the screen's code page, a value
// too long for its field cut with a lead or continuation mark, an entry line's name
// as 8.3 in its twelve columns, or whole, or cut (the whole name then standing on
// the row above the list).
#pragma once

#include <cstdint>
#include <string>

#include "pc/dos.h"

namespace pool {

// The columns the names stand in and their colours.
inline constexpr uint8_t kValueColour = 0x79;  // foreground 9 on background 7
inline constexpr uint8_t kPanelColour = 0x77;
inline constexpr uint8_t kNameColumn = 32;
inline constexpr uint8_t kValueColumn = 44;
inline constexpr uint8_t kLastColumn = 79;
inline constexpr int kEntryWidth = 40;  // columns 32 to 71

// The characters a host name shows as on the screen: UTF-8 decoded to code page 437
// where it has the character, "?" for anything else and for control characters.
std::string screen_name(const std::string& name);

// A value in `width` columns from column 44: whole when it fits; else its tail
// behind a lead mark (directories) or its head before a continuation mark (names).
void show_value(uint8_t row, const std::string& value, int width, bool keep_tail);
// One entry line, columns 32 to 71.
void show_entry(uint8_t row, const platform::Dos::DirEntry& e);
// The whole name of an entry on `row` from column 32, when its entry line shows it
// cut; nothing otherwise.
void show_whole_name(uint8_t row, const std::string& name);

}  // namespace pool
