// The display adapter: text video memory for pages of 80 x 25 cells (character,
// then attribute) at segment B800h (mode 3, colour) or B000h (mode 7, monochrome),
// and the BIOS video services the program uses: get mode (0Fh), scroll a window up
// (06h, used to blank it), set cursor type (01h), set and read the cursor position
// (02h, 03h), and the CRT controller's index port for the cursor start register.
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

  // Service 0Fh.
  uint8_t mode() const { return mode_; }
  uint8_t active_page() const { return page_; }
  void set_mode(uint8_t mode) { mode_ = mode; }  // the machine's adapter: 3 or 7

  // The adapter's memory as a far address segment sees it (B800h in colour, B000h in
  // mode 7); nullptr for any other segment.
  uint8_t* segment_memory(uint16_t segment);
  // The cell at 0-based column and row of the active page.
  uint8_t* cell(int column, int row) {
    return memory_.data() + page_ * kPageBytes + (row * kColumns + column) * 2;
  }

  // Service 06h with AL = 0 (or a count covering the window): blank the window,
  // 0-based inclusive corners, to spaces in `attribute`.
  void scroll_up(uint8_t lines, uint8_t attribute, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);
  // Service 01h. A start line with bit 5 set (20h and above, FFh among them) hides the cursor.
  void set_cursor_type(uint8_t start, uint8_t end) {
    cursor_start_ = start;
    cursor_end_ = end;
  }
  uint8_t cursor_start() const { return cursor_start_; }
  uint8_t cursor_end() const { return cursor_end_; }
  bool cursor_visible() const { return (cursor_start_ & 0x20) == 0 && cursor_start_ <= cursor_end_; }
  // Services 02h and 03h, 0-based.
  void set_cursor_position(uint8_t column, uint8_t row) {
    cursor_column_ = column;
    cursor_row_ = row;
  }
  uint8_t cursor_column() const { return cursor_column_; }
  uint8_t cursor_row() const { return cursor_row_; }

  // The BIOS data area word 0040:0063, the CRT controller's index port (3D4h or 3B4h),
  // and the two port writes that set a controller register.
  uint16_t crt_index_port() const { return mode_ == 7 ? 0x3B4 : 0x3D4; }
  void out_port(uint16_t port, uint8_t value);

 private:
  uint8_t mode_ = 3;
  uint8_t page_ = 0;
  uint8_t cursor_start_ = 13, cursor_end_ = 14;
  uint8_t cursor_column_ = 0, cursor_row_ = 0;
  uint8_t crt_index_ = 0;
  std::array<uint8_t, kPageBytes * kPages> memory_{};
};

}  // namespace platform
