// Code page 437, the character set of the PC's text video memory, mapped to
// Unicode for a terminal, and back for characters typed on one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The Unicode character a PC shows for the code page 437 byte: the graphic
// characters 01h-1Fh and 7Fh included (smileys, arrows, triangles), line and block
// drawing in B0h-DFh. 00h (an empty cell) reads as U+0000.
char32_t cp437_to_unicode(uint8_t byte);

// The code page 437 byte showing `code_point`, if there is one.
std::optional<uint8_t> unicode_to_cp437(char32_t code_point);

// `code_point` in UTF-8 (U+FFFD for values that are not characters).
std::string utf8_encode(char32_t code_point);

// A plain ASCII stand-in for the byte, for output that cannot carry Unicode:
// the byte itself for 20h-7Eh, the nearest letter or line character otherwise.
char cp437_ascii(uint8_t byte);

}  // namespace platform
