// Code page 437 to Unicode and back: the characters the screens are drawn with,
// and a map that loses nothing.
#include "pc/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using platform::cp437_ascii;
using platform::cp437_to_unicode;
using platform::unicode_to_cp437;
using platform::utf8_encode;

// Each row is checked in both directions, so an error in either mapping fails under the row's own
// name. Bytes below 0x20 count as pictures here, not control codes: 0x18 is the up arrow.
TEST(Cp437Test, TheCharactersTheScreensUse) {
  struct Case {
    uint8_t byte;
    char32_t unicode;
    const char* what;
  } const cases[] = {
      {0xC9, U'\u2554', "double top-left"},
      {0xCD, U'\u2550', "double horizontal"},
      {0xBB, U'\u2557', "double top-right"},
      {0xBA, U'\u2551', "double vertical"},
      {0xC8, U'\u255A', "double bottom-left"},
      {0xBC, U'\u255D', "double bottom-right"},
      {0xDA, U'\u250C', "single top-left"},
      {0xC4, U'\u2500', "single horizontal"},
      {0xBF, U'\u2510', "single top-right"},
      {0xB3, U'\u2502', "single vertical"},
      {0xC0, U'\u2514', "single bottom-left"},
      {0xD9, U'\u2518', "single bottom-right"},
      {0xD6, U'\u2553', "double-down top-left"},
      {0xB7, U'\u2556', "double-down top-right"},
      {0xC2, U'\u252C', "single tee down"},
      {0xCF, U'\u2567', "double tee up, single"},
      {0x18, U'\u2191', "arrow up"},
      {0x19, U'\u2193', "arrow down"},
      {0x1A, U'\u2192', "arrow right"},
      {0x1B, U'\u2190', "arrow left"},
      {0x1E, U'\u25B2', "triangle up"},
      {0x1F, U'\u25BC', "triangle down"},
      {0xB0, U'\u2591', "light shade"},
      {0xB1, U'\u2592', "medium shade"},
      {0xB2, U'\u2593', "dark shade"},
      {0xFE, U'\u25A0', "square"},
      {0xAE, U'\u00AB', "left double angle"},
      {0xAF, U'\u00BB', "right double angle"},
      {0x01, U'\u263A', "smiley"},
      {0x7F, U'\u2302', "house"},
      {0x82, U'\u00E9', "e acute"},
      {0xE1, U'\u00DF', "sharp s"},
      {0xE6, U'\u00B5', "micro"},
      {0xFF, U'\u00A0', "no-break space"},
      {'A', U'A', "ASCII"},
      {' ', U' ', "space"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp437_to_unicode(c.byte), c.unicode) << c.what;
    EXPECT_EQ(unicode_to_cp437(c.unicode), c.byte) << c.what;
  }
}

// With 256 bytes and no character used twice, the way back has one answer for each byte.
TEST(Cp437Test, EveryByteHasItsOwnCharacter) {
  std::set<char32_t> seen;
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never end.
  for (int b = 0; b < 256; ++b) {
    const char32_t u = cp437_to_unicode(static_cast<uint8_t>(b));
    // insert() gives false in `second` when an earlier byte already had this character.
    EXPECT_TRUE(seen.insert(u).second) << std::hex << b;
    EXPECT_EQ(unicode_to_cp437(u), b) << std::hex << b;
    // 0x7F is left out of the ASCII range, since it shows as the house, U+2302.
    if (b >= 0x20 && b < 0x7F) {
      EXPECT_EQ(u, static_cast<char32_t>(b));
    }
  }
  EXPECT_FALSE(unicode_to_cp437(U'\u20AC').has_value()) << "the euro sign is not in the code page";
  // This works one way only: 0xE1 itself decodes to U+00DF, so beta typed in comes back as the
  // sharp s.
  EXPECT_EQ(unicode_to_cp437(U'\u03B2'), 0xE1) << "beta typed for the sharp s";
}

TEST(Cp437Test, Utf8AndAsciiForms) {
  EXPECT_EQ(utf8_encode(U'A'), "A");
  EXPECT_EQ(utf8_encode(U'\u00E9'), "\xC3\xA9");
  EXPECT_EQ(utf8_encode(U'\u2550'), "\xE2\x95\x90");
  EXPECT_EQ(utf8_encode(U'\U0001F600'), "\xF0\x9F\x98\x80");
  // A surrogate is no character of its own and has no UTF-8 form; the replacement character U+FFFD
  // is encoded for it.
  EXPECT_EQ(utf8_encode(char32_t{0xD800}), "\xEF\xBF\xBD");
  // Several bytes share one ASCII form, as 0xC9 and 0xBB both give '+', so this mapping cannot be
  // reversed.
  const std::string box = {cp437_ascii(0xC9), cp437_ascii(0xCD), cp437_ascii(0xBB), cp437_ascii(0xBA),
                           cp437_ascii(0xC4), cp437_ascii(0xB3), cp437_ascii(0xB1), cp437_ascii(0x82),
                           cp437_ascii(0x18), cp437_ascii(0xAF), cp437_ascii('x')};
  EXPECT_EQ(box, "+=+|-|#e^>x");
  // Control bytes and the upper half must also come out printable, from 0x20 to 0x7E.
  for (int b = 0; b < 256; ++b) {
    const char c = cp437_ascii(static_cast<uint8_t>(b));
    EXPECT_TRUE(c >= 0x20 && c < 0x7F) << std::hex << b;
  }
}

}  // namespace
