#include "ui/screen.h"

#include <cstring>
#include <vector>

#include "pc/machine.h"

namespace ui {

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr uint8_t kMonochromeMode = 7;

platform::Video& video() { return platform::machine().video; }

bool on_screen(int column, int row) { return column >= 1 && column <= kColumns && row >= 1 && row <= kRows; }

bool monochrome() { return video().mode() == kMonochromeMode; }

// The cell at a 1-based position of the active page; nullptr off the screen or
// on an adapter without text memory.
uint8_t* cell_at(int column, int row) {
  uint8_t* base = detect_video().display_base;
  if (!base || !on_screen(column, row)) return nullptr;
  return base + (row - 1) * kColumns * 2 + (column - 1) * 2;
}

// An attribute as a monochrome adapter can show it: backgrounds other than 7 become 0.
uint8_t monochrome_attribute(uint8_t attribute) {
  if ((attribute & 0x70) != 0x70) attribute &= static_cast<uint8_t>(~0x70);
  return attribute;
}

// The attribute of the lead and continuation marks: yellow on the current background.
uint8_t mark_attribute(uint8_t attribute) { return static_cast<uint8_t>((attribute & 0xF0) | 0x0E); }

// The length of one string of a ScreenText list without the "$" that closes the
// list, and whether it is the list's last string.
size_t shown_length(const char* s, bool& last) {
  size_t n = std::strlen(s);
  last = n > 0 && s[n - 1] == '$';
  return last ? n - 1 : n;
}

}  // namespace

VideoState detect_video() {
  VideoState state{video().mode(), video().active_page(), nullptr};
  const uint16_t segment = state.display_mode == kMonochromeMode ? 0xB000 : 0xB800;
  if (uint8_t* memory = video().segment_memory(segment))
    state.display_base = memory + state.display_page * platform::Video::kPageBytes;
  return state;
}

void put_cell(int8_t column, int8_t row, uint8_t character, uint8_t attribute) {
  // Cells off the screen have no place in the page: they are not written.
  uint8_t* cell = cell_at(column, row);
  if (!cell) return;
  if (monochrome()) attribute = monochrome_attribute(attribute);
  cell[0] = character;
  cell[1] = attribute;
}

void fill_window(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t attribute) {
  if (right < left || bottom < top) return;
  if (monochrome()) attribute = 0x07;
  video().scroll_up(static_cast<uint8_t>(bottom - top + 1), attribute, static_cast<uint8_t>(left - 1),
                    static_cast<uint8_t>(top - 1), static_cast<uint8_t>(right - 1),
                    static_cast<uint8_t>(bottom - 1));
}

void set_cursor_size(uint8_t lines) {
  const uint8_t end = monochrome() ? 12 : 14;
  video().set_cursor_type(static_cast<uint8_t>(end - lines + 1), end);
}

void hide_cursor() { video().set_cursor_type(0xFF, 0x00); }

void move_cursor(uint8_t column, uint8_t row) {
  if (!on_screen(column, row)) return;
  video().set_cursor_position(static_cast<uint8_t>(column - 1), static_cast<uint8_t>(row - 1));
}

uint8_t cursor_row() { return static_cast<uint8_t>(video().cursor_row() + 1); }

void save_screen_rect(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t* buffer) {
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c, buffer += 2) {
      if (const uint8_t* cell = cell_at(c, r)) {
        buffer[0] = cell[0];
        buffer[1] = cell[1];
      } else {  // off the screen: a blank keeps the buffer's layout
        buffer[0] = ' ';
        buffer[1] = 0x07;
      }
    }
  }
}

void restore_screen_rect(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, const uint8_t* buffer) {
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c, buffer += 2) {
      if (uint8_t* cell = cell_at(c, r)) {
        cell[0] = buffer[0];
        cell[1] = buffer[1];
      }
    }
  }
}

void show_text(uint8_t column, uint8_t row, ScreenText text, uint16_t* colour_override) {
  const bool clip = (column & kClip) != 0;
  const bool lead_mark = (row & kLeadMark) != 0;
  const bool cut_without_mark = (row & kNoContinue) != 0;
  int start_column = column & 0x7F;
  int current_row = row & 0x3F;
  if (start_column > kColumns) {
    // Placement relative to the cursor: rows below the cursor's row, from column 1.
    start_column = 1;
    current_row = cursor_row() + (row & 0x3F);
  }
  uint8_t attribute = 0x07;

  for (ScreenText entry = text; entry; ++entry) {
    if (current_row > kRows) break;  // the rest of the list is not shown
    const char* s = *entry;
    if (!s) break;
    bool last = false;
    const size_t length = shown_length(s, last);
    int current_column = start_column;
    if (lead_mark) {
      put_cell(static_cast<int8_t>(current_column), static_cast<int8_t>(current_row), 0xAE,
               mark_attribute(attribute));
      ++current_column;
    }
    for (size_t i = 0; i < length; ++i) {
      const auto byte = static_cast<uint8_t>(s[i]);
      if (byte >= 0x01 && byte <= 0x10) {
        if (i + 1 >= length) break;  // an escape without its second byte ends the string
        const auto k = static_cast<uint8_t>(s[++i]);
        attribute = static_cast<uint8_t>((byte - 1) + 16 * (k - 1));
        continue;
      }
      if (byte == 0x11) {
        ++current_row;
        current_column = start_column;
        continue;
      }
      if (clip && current_column == kColumns - 1 && i + 1 < length) {
        if (cut_without_mark)
          put_cell(kColumns - 1, static_cast<int8_t>(current_row), byte, attribute);
        else
          put_cell(kColumns - 1, static_cast<int8_t>(current_row), 0xAF, mark_attribute(attribute));
        break;
      }
      if (colour_override && *colour_override == 1) {
        *colour_override = 0;
        attribute = 0x3B;
      }
      put_cell(static_cast<int8_t>(current_column), static_cast<int8_t>(current_row), byte, attribute);
      if (++current_column > kColumns) break;
    }
    if (last) break;
    ++current_row;
  }
}

int text_width(const char* text) {
  bool last = false;
  const size_t length = shown_length(text, last);
  int width = 0;
  for (size_t i = 0; i < length; ++i) {
    const auto byte = static_cast<uint8_t>(text[i]);
    if (byte >= 0x01 && byte <= 0x10) {
      ++i;  // the escape's second byte
      continue;
    }
    ++width;
  }
  return width;
}

void show_number(uint8_t column, uint8_t row, uint32_t value, uint8_t attribute, uint8_t format) {
  // Escape pair, up to 8 digits, "$" and NUL.
  char number[12];
  const int digits = (format & 7) + 1;
  const uint32_t base = (format & 0x08) ? 16 : 10;
  number[0] = static_cast<char>((attribute & 0x0F) + 1);
  number[1] = static_cast<char>((attribute >> 4) + 1);
  for (int i = digits - 1; i >= 0; --i) {
    number[2 + i] = "0123456789ABCDEF"[value % base];
    value /= base;
  }
  number[2 + digits] = '$';
  number[3 + digits] = '\0';
  const char* const list[] = {number};
  show_text(column, row, list);
}

void invert_area(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
  if (right < left || bottom < top) return;
  std::vector<uint8_t> cells(static_cast<size_t>(right - left + 1) * (bottom - top + 1) * 2);
  save_screen_rect(left, top, right, bottom, cells.data());
  const bool mono = monochrome();
  for (size_t i = 1; i < cells.size(); i += 2) {
    uint8_t a = cells[i];
    if (mono && (a & 0x07) != 0) a |= 0x07;
    a ^= 0x77;
    if (mono && (a & 0x70) == 0) a |= 0x70;
    cells[i] = a;
  }
  restore_screen_rect(left, top, right, bottom, cells.data());
}

void draw_frame(uint8_t left, uint8_t top, uint8_t width, uint8_t height, uint8_t style,
                uint8_t frame_attribute, uint8_t fill_attribute) {
  static const uint8_t kBoxCharacters[2][6] = {{0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9},
                                               {0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC}};
  if (width == 0 || height == 0) return;
  const uint8_t* box = kBoxCharacters[style ? 1 : 0];
  const int right = left + width - 1;
  const int bottom = top + height - 1;
  fill_window(left, top, static_cast<uint8_t>(right), static_cast<uint8_t>(bottom), fill_attribute);
  auto put = [&](int c, int r, uint8_t ch) {
    put_cell(static_cast<int8_t>(c), static_cast<int8_t>(r), ch, frame_attribute);
  };
  put(left, top, box[0]);
  for (int c = left + 1; c <= right - 1; ++c) put(c, top, box[1]);
  put(right, top, box[2]);
  for (int r = top + 1; r <= bottom - 1; ++r) {
    put(left, r, box[3]);
    put(right, r, box[3]);
  }
  put(left, bottom, box[4]);
  for (int c = left + 1; c <= right - 1; ++c) put(c, bottom, box[1]);
  put(right, bottom, box[5]);
}

void draw_scroll_bar(uint8_t column, uint8_t top, uint8_t height) {
  static const char* const kUp[] = {"\x10\x06\x1E$"};
  static const char* const kTrack[] = {"\x08\x06\xB1$"};
  static const char* const kDown[] = {"\x10\x06\x1F$"};
  show_text(column, top, kUp);
  for (int r = top + 1; r <= top + height - 2; ++r) show_text(column, static_cast<uint8_t>(r), kTrack);
  show_text(column, static_cast<uint8_t>(top + height - 1), kDown);
}

}  // namespace ui
