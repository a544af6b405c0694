#include "terminal/terminal_renditions.h"

namespace platform {

namespace {

// Standard CGA colours 0-15 as the nearest entries of the 256-colour palette (its
// colour cube and grey ramp, which terminals do not re-theme).
constexpr short kCga256[16] = {16, 19, 34, 37, 124, 127, 130, 248, 59, 63, 83, 87, 203, 207, 227, 231};
// CGA colour order (blue = 1, red = 4) to the ANSI order (red = 1, blue = 4).
constexpr short kCgaToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// How light a CGA colour looks, for terminals without colour.
int lightness(int colour) {
  static const int base[8] = {0, 1, 4, 6, 2, 3, 5, 7};
  return base[colour & 7] * 2 + ((colour & 8) ? 5 : 0);
}

}  // namespace

Palette choose_palette(bool monochrome_adapter, bool has_colours, int colours, int colour_pairs) {
  if (monochrome_adapter || !has_colours) return Palette::None;
  if (colours >= 256 && colour_pairs >= 256) return Palette::Cga256;
  if (colours >= 16 && colour_pairs >= 256) return Palette::Sixteen;
  if (colours >= 8 && colour_pairs >= 64) return Palette::Eight;
  return Palette::None;
}

short palette_colour(int cga, Palette palette) {
  if (palette == Palette::Cga256) return kCga256[cga & 15];
  if (palette == Palette::Sixteen) return static_cast<short>(kCgaToAnsi[cga & 7] + (cga & 8));
  return kCgaToAnsi[cga & 7];
}

int colour_pair(int fg, int bg, Palette palette, bool spare_pairs) {
  if (palette == Palette::Eight) return ((fg & 7) ^ 7) + 8 * (bg & 7);
  return spare_pairs ? 1 + fg + 16 * bg : (fg ^ 7) + 16 * bg;
}

Rendition rendition_of(uint8_t attribute, Palette palette, bool monochrome_adapter, bool spare_pairs) {
  const int fg = attribute & 0x0F, bg = attribute >> 4;
  Rendition r;
  if (palette != Palette::None) {
    r.pair = colour_pair(fg, bg, palette, spare_pairs);
    r.bold = palette == Palette::Eight && (fg & 8);
  } else if (monochrome_adapter) {
    const int f = fg & 7, b = bg & 7;
    if (f == 0 && b == 7)
      r.reverse = true;
    else if (f == 0 && b == 0)
      r.invisible = true;
    else if (f == 1 && b == 0)
      r.underline = true;
    r.bold = (fg & 8) && !r.invisible;
  } else {
    r.reverse = lightness(bg) > lightness(fg);
    r.bold = (fg & 8) != 0;
    r.invisible = fg == bg;
  }
  return r;
}

}  // namespace platform
