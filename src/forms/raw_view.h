// The raw view of a structure in the form area: its header (type by its SMBIOS
// name, handle, length), its formatted area in hexadecimal with offsets, and its
// strings by number. Structures of types without an editor open in it show-only;
// the browser shows any structure in it on F2.
#pragma once

#include <cstdint>

#include "forms/panels.h"
#include "ui/screen_text.h"

namespace forms {

// The browser's key for the raw view.
inline constexpr uint16_t kRawViewKey = 0x3C00;  // F2

// Draws the structure in the StructureBuffer with `title` on row 4, its body from
// line `first` on. Returns the number of body lines.
unsigned draw_raw_view(ui::ScreenText title, unsigned first = 0);

// Reads the structure at the current position and shows it show-only until Esc
// (or Enter, F2, F10); Up, Down, PgUp, PgDn, Home and End scroll a long view.
void open_raw_view(Panels& panels);

}  // namespace forms
