/*
 * Reads the emulated video memory of the installed machine. Text, attribute and dump helpers go
 * through one cell lookup, so they see the screen as it is at the moment of the call.
 */
#include "support/screen_reader.h"

#include "pc/machine.h"

namespace support {

namespace {
// Column 1, row 1 becomes 0, 0 here; byte 0 is the character, byte 1 its attribute.
const uint8_t* cell(int column, int row) { return platform::machine().video.cell(column - 1, row - 1); }
}  // namespace

uint8_t char_at(int column, int row) { return cell(column, row)[0]; }
uint8_t attr_at(int column, int row) { return cell(column, row)[1]; }

std::string screen_text(int column, int row, int width) {
  std::string out;
  for (int c = column; c < column + width; ++c) out.push_back(static_cast<char>(char_at(c, row)));
  return out;
}

std::string screen_row(int row) { return screen_text(1, row, 80); }

std::vector<uint8_t> screen_attrs(int column, int row, int width) {
  std::vector<uint8_t> out;
  for (int c = column; c < column + width; ++c) out.push_back(attr_at(c, row));
  return out;
}

std::vector<uint8_t> screen_cells() {
  const uint8_t* first = cell(1, 1);
  // Copies 4000 bytes in one run, relying on rows lying back to back.
  return {first, first + 80 * 25 * 2};
}

std::string screen_dump() {
  std::string out;
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      const uint8_t ch = char_at(c, r);
      out.push_back(ch >= 0x20 && ch < 0x7F ? static_cast<char>(ch) : ch == 0 ? ' ' : '.');
    }
    out.push_back('\n');
  }
  return out;
}

}  // namespace support
