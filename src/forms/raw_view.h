// The raw view of a structure in the form area: its header (type by its SMBIOS
// name, handle, length), its formatted area in hexadecimal with offsets, and its
// strings by number. It is the editor of last resort for any structure: the bytes
// after the header are typed over in hexadecimal, strings are edited, added at the
// end and removed, and F10 stores the structure again as one whole. A read-only or
// locked flash, the end of the table and a structure whose strings do not end keep
// it show-only, and it says why.
#pragma once

#include <cstdint>

#include "forms/panels.h"
#include "ui/screen_text.h"

namespace forms {

// The browser's key for the raw view.
inline constexpr uint16_t kRawViewKey = 0x3C00;  // F2

// Draws the structure in the StructureBuffer with `title` on row 4, its body from
// its first line on. Returns the number of body lines.
unsigned draw_raw_view(ui::ScreenText title);

// Reads the structure at the current position and opens it in the raw editor (or
// show-only, scrolled with Up, Down, PgUp, PgDn, Home and End) until Esc. Returns
// true when F10 sent the structure to the BIOS: the inventory was read again and
// the current position follows the structure's handle.
bool open_raw_view(Panels& panels);

}  // namespace forms
