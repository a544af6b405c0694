// How the terminal shows each of the 256 video attributes: which colour pair,
// and bold, reverse, underline or nothing at all. Decided from the palette the
// terminal offers and the video mode alone, without the terminal library, so that
// the whole table can be checked on its own.
#pragma once

#include <cstdint>

namespace platform {

// The colours a terminal offers, as the presenter uses them.
enum class Palette {
  None,     // no colour (or the monochrome adapter): renditions only
  Eight,    // the eight ANSI colours; bright foregrounds are bold
  Sixteen,  // the sixteen ANSI colours
  Cga256,   // the 256-colour palette, with the CGA colours exactly
};

Palette choose_palette(bool monochrome_adapter, bool has_colours, int colours, int colour_pairs);

// The terminal colour number of CGA colour 0-15 in a palette.
short palette_colour(int cga, Palette palette);

// The colour pair of foreground `fg` on background `bg` (0-15 each). With pairs to
// spare (`spare_pairs`), every combination has its own and pair 0 stays the
// terminal's default; otherwise light grey on black, the commonest cell, is pair 0.
int colour_pair(int fg, int bg, Palette palette, bool spare_pairs);

struct Rendition {
  int pair = 0;  // colour pair; 0 without colour
  bool bold = false, reverse = false, underline = false;
  bool invisible = false;  // shown as a blank
  bool operator==(const Rendition&) const = default;
};

// Attribute bit 7 is a bright background, never blinking. Without colour the
// monochrome adapter's rules apply in mode 7: reverse only for foreground 0 on
// background 7, unseen for 0 on 0, underlined for 1 on 0, bold with the
// intensity bit; colours on a colourless terminal keep light on dark and
// reverse dark on light.
Rendition rendition_of(uint8_t attribute, Palette palette, bool monochrome_adapter, bool spare_pairs);

}  // namespace platform
