// Screen output: colour-coded ScreenText lists, fixed-width numbers, cleared
// windows, frames, scroll bars, highlights and the hardware cursor, written
// straight into text video memory. Coordinates are 1-based: columns 1 to 80,
// rows 1 to 25. Attributes: background x 16 + foreground.
#pragma once

#include <cstdint>

#include "ui/screen_areas.h"
#include "ui/screen_text.h"

namespace ui {

// The adapter as the machine's video services report it.
struct VideoState {
  uint8_t display_mode;   // 7: monochrome
  uint8_t display_page;   // the active page
  uint8_t* display_base;  // the active page's first cell; nullptr for an adapter without text memory
};

// show_text position flags.
inline constexpr uint8_t kClip = 0x80;        // column bit 7: nothing past column 79
inline constexpr uint8_t kLeadMark = 0x40;    // row bit 6: AEh before each string
inline constexpr uint8_t kNoContinue = 0x80;  // row bit 7 (with kClip): cut without AFh

// Reads the video state from the machine (service 0Fh and the adapter's memory);
// every operation below does so, so the screen needs no state of its own.
VideoState detect_video();
void put_cell(int8_t column, int8_t row, uint8_t character, uint8_t attribute);
void fill_window(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t attribute);
inline void fill_window(const ScreenArea& area, uint8_t attribute) {
  fill_window(area.left, area.top, area.right, area.bottom, attribute);
}
void set_cursor_size(uint8_t lines);
void hide_cursor();
void move_cursor(uint8_t column, uint8_t row);
uint8_t cursor_row();
// The buffer holds (right - left + 1) x (bottom - top + 1) cells, character then
// attribute, row by row from the top.
void save_screen_rect(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t* buffer);
void restore_screen_rect(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, const uint8_t* buffer);
// colour_override: when it points to 1, the next character printed (and those after
// it up to the next colour escape) appear in foreground 11 on background 3, and it is
// set to 0: a one-shot the call uses up.
void show_text(uint8_t column, uint8_t row, ScreenText text, uint16_t* colour_override = nullptr);
// The cells one string of a ScreenText list takes on screen: its characters without
// the colour escapes and without the "$" that closes the list (one line, no 11h).
int text_width(const char* text);
// format: bits 0-2 digit count - 1, bit 3 hexadecimal.
void show_number(uint8_t column, uint8_t row, uint32_t value, uint8_t attribute, uint8_t format);
void invert_area(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);
void draw_frame(uint8_t left, uint8_t top, uint8_t width, uint8_t height, uint8_t style,
                uint8_t frame_attribute, uint8_t fill_attribute);
void draw_scroll_bar(uint8_t column, uint8_t top, uint8_t height);

}  // namespace ui
