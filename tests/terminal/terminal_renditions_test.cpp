// How each video attribute shows on a terminal, by palette and video mode.
#include "terminal/terminal_renditions.h"

#include <gtest/gtest.h>

namespace {

using platform::Palette;
using platform::Rendition;

// The pair count decides as well as the colour count: 256 colours with only 64 pairs fall back to
// Eight, since every foreground on every background needs 8 x 8 = 64 pairs there and 16 x 16 = 256
// for Sixteen. Eight colours with 32 pairs therefore get no palette.
TEST(TerminalRenditions, PaletteFromWhatTheTerminalOffers) {
  struct Case {
    bool mono_adapter, has_colours;
    int colours, pairs;
    Palette palette;
  } const cases[] = {
      {true, true, 256, 32767, Palette::None},  // mode 7 never colours
      {false, false, 0, 0, Palette::None},     {false, true, 256, 32767, Palette::Cga256},
      {false, true, 256, 64, Palette::Eight},  {false, true, 16, 256, Palette::Sixteen},
      {false, true, 8, 64, Palette::Eight},    {false, true, 8, 32, Palette::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::choose_palette(c.mono_adapter, c.has_colours, c.colours, c.pairs), c.palette)
        << c.colours << " colours, " << c.pairs << " pairs";
}

// CGA has blue in bit 0 and red in bit 2, terminals the reverse, so those bits swap: 14 (1110)
// becomes 11 (1011). Eight drops the intensity bit first: 9 becomes 1, then 4.
TEST(TerminalRenditions, CgaColoursInEachPalette) {
  struct Case {
    int cga;
    Palette palette;
    short colour;
  } const cases[] = {
      {1, Palette::Cga256, 19}, {12, Palette::Cga256, 203}, {7, Palette::Cga256, 248},
      {4, Palette::Sixteen, 1}, {9, Palette::Sixteen, 12},  {14, Palette::Sixteen, 11},
      {9, Palette::Eight, 4},   {6, Palette::Eight, 3},
  };
  // Colour 9 stands in two rows; the expected value, 12 or 4, tells which one failed.
  for (const Case& c : cases) EXPECT_EQ(platform::palette_colour(c.cga, c.palette), c.colour) << c.cga;
}

// A rendition lists pair, bold, reverse, underline and unseen, in that order. With pairs to spare
// the pair is 1 + foreground + 16 x background, so 0xC1 gives 194. Without them, grey on black
// must land on pair 0, so in Eight the foreground counts down from 7: 0x1E has foreground 6 once
// intensity becomes bold, and (7 - 6) + 8 x 1 = 9.
TEST(TerminalRenditions, EveryAttributeByPaletteAndMode) {
  struct Case {
    uint8_t attribute;
    Palette palette;
    bool mono_adapter, spare_pairs;
    Rendition rendition;
    const char* why;
  } const cases[] = {
      {0xC1, Palette::Cga256, false, true, {1 + 1 + 16 * 12}, "bit 7 a bright background, not blink"},
      {0x07, Palette::Cga256, false, true, {8}, "pairs to spare: pair 0 stays the default"},
      {0x07, Palette::Sixteen, false, false, {0}, "exactly enough pairs: grey on black is pair 0"},
      {0x1E, Palette::Eight, false, false, {9, true}, "yellow is bold brown"},
      {0x9F, Palette::Eight, false, false, {8, true}, "bright white on bright blue"},
      {0x70, Palette::None, true, false, {0, false, true}, "monochrome: reverse"},
      {0x78, Palette::None, true, false, {0, true, true}, "reverse and bright"},
      {0x01, Palette::None, true, false, {0, false, false, true}, "underline"},
      {0x0F, Palette::None, true, false, {0, true}, "bright"},
      {0x7F, Palette::None, true, false, {0, true}, "a highlight switched off: bright normal text"},
      {0x1F, Palette::None, true, false, {0, true}, "a colour attribute on mode 7: normal text"},
      {0x08, Palette::None, true, false, {0, false, false, false, true}, "unseen, even with intensity"},
      {0x70, Palette::None, false, false, {0, false, true}, "colourless terminal: dark on light reverses"},
      {0x1E, Palette::None, false, false, {0, true}, "light on dark stays"},
      {0x33, Palette::None, false, false, {0, false, false, false, true}, "same colours: unseen"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::rendition_of(c.attribute, c.palette, c.mono_adapter, c.spare_pairs), c.rendition)
        << c.why;
}

}  // namespace
