// Text video memory and the BIOS video state: modes 3 (colour, B800h) and 7
// (monochrome, B000h), pages of 80 x 25 cells (character, then attribute), the
// cursor position and shape.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

class Video {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  static constexpr uint32_t kPageBytes = 0x1000;
  static constexpr int kPages = 8;

  uint8_t mode = 3;  // 3 colour, 7 monochrome
  uint8_t page = 0;

  // Video memory of the adapter in use: the segment's bytes from offset 0.
  uint8_t* memory() { return memory_.data(); }
  uint16_t segment() const { return mode == 7 ? 0xB000 : 0xB800; }

  // Cursor, 0-based as the BIOS keeps it.
  uint8_t cursor_column = 0, cursor_row = 0;
  uint8_t cursor_start = 6, cursor_end = 7;  // scan lines; start 20h or above hides it

 private:
  std::array<uint8_t, kPageBytes * kPages> memory_{};
};

}  // namespace platform
