#include "ui/bit_list.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "ui/colours.h"
#include "ui/line_editor.h"
#include "ui/list_panel.h"
#include "ui/screen.h"
#include "ui/screen_areas.h"

namespace ui {

// 81 columns as stored: the last blank falls off the screen.
const char* const hint_bit_list[] = {HINT_KEY "\x18\x19" HINT_TEXT "-Move cursor " HINT_KEY "F10" HINT_TEXT
                                              "-Update DMI " HINT_KEY "Enter" HINT_TEXT "-Confirm " HINT_KEY
                                              "ESC" HINT_TEXT "-Abort " HINT_KEY "+-" HINT_TEXT
                                              "-Modify Value            $"};

const char* const title_edit[] = {"\x10"
                                  "6"
                                  " ===      Edit Component     === $"};
const char* const title_show_only[] = {"\x0F"
                                       "\x09"
                                       " ===   Show Only Component   === $"};
const char* const title_press_f10[] = {"\x10"
                                       "6"
                                       " ===   Press F10 to Update   === $"};

namespace {

constexpr uint8_t kBoxColour = 0x1D;     // foreground 13 on background 1
constexpr uint8_t kTitleColour = 0x1A;   // foreground 10 on background 1
constexpr uint8_t kItemColour = 0x17;    // foreground 7 on background 1
constexpr uint8_t kAnswerColour = 0x1C;  // foreground 12 on background 1
constexpr int kVisibleRows = 14;

// The row-4 title of the form, over a cleared title line when asked.
void form_title(ScreenText title, bool clear_first) {
  if (clear_first) fill_window(kFormTitleLine, kFormColour);
  show_text(32, 4, title);
}

void put_text(int column, int row, const char* text, int length, int width, uint8_t attribute) {
  for (int i = 0; i < width; ++i) {
    const uint8_t c = i < length ? static_cast<uint8_t>(text[i]) : ' ';
    put_cell(static_cast<int8_t>(column + i), static_cast<int8_t>(row), c, attribute);
  }
}

}  // namespace

uint16_t edit_bit_list(Input& input, BitListForm& form, uint8_t column, uint8_t row, const char* title,
                       const char* const* items, std::span<uint8_t> bits) {
  FormFlags& flags = form.flags();
  std::vector<uint8_t> work(bits.begin(), bits.end());
  const int shown_bits = static_cast<int>(bits.size() * 8);
  auto is_set = [&](int bit) { return (work[static_cast<size_t>(bit / 8)] >> (bit % 8)) & 1u; };

  // The shown items, row by row, and the bit each one stands for.
  std::vector<uint8_t> bit_of_row;
  const int title_length = static_cast<int>(std::strlen(title));
  int widest = title_length;
  for (int j = 0; items[j] && items[j][0] != '\0' && j < shown_bits; ++j) {
    if (items[j][0] == '$') continue;
    bit_of_row.push_back(static_cast<uint8_t>(j));
    widest = std::max(widest, text_width(items[j]));
  }
  const int count = static_cast<int>(bit_of_row.size());

  // Place the box so that it stays within columns 1-79 and rows up to 23.
  int rows = count;
  int left = column, top = row;
  if (left + widest > 71) left = 72 - widest;
  if (top + rows >= 23) {
    if (rows > kVisibleRows) {
      top = 8;
      rows = kVisibleRows;
    } else {
      top = 22 - rows;
    }
  }
  left = std::max(left, 1);
  top = std::max(top, 1);
  const int right = left + widest + 7;
  const int bottom = top + rows + 1;
  auto u8 = [](int v) { return static_cast<uint8_t>(v); };

  std::vector<uint8_t> saved(static_cast<size_t>(right - left + 1) * (bottom - top + 1) * 2);
  save_screen_rect(u8(left), u8(top), u8(right), u8(bottom), saved.data());
  draw_frame(u8(left), u8(top), u8(widest + 8), u8(rows + 2), 1, kBoxColour, kBoxColour);

  // The field's name centred in the top border.
  int at = left + widest / 2 - title_length / 2 + 2;
  put_cell(static_cast<int8_t>(at++), static_cast<int8_t>(top), 0xB5, kBoxColour);
  put_cell(static_cast<int8_t>(at++), static_cast<int8_t>(top), ' ', kTitleColour);
  put_text(at, top, title, title_length, title_length, kTitleColour);
  at += title_length;
  put_cell(static_cast<int8_t>(at++), static_cast<int8_t>(top), ' ', kTitleColour);
  put_cell(static_cast<int8_t>(at), static_cast<int8_t>(top), 0xC6, kBoxColour);

  // A list longer than the box scrolls (with a scroll bar) and stops at its ends;
  // a shorter one wraps.
  const bool scrolling = count > kVisibleRows;
  if (scrolling) draw_scroll_bar(u8(left), u8(top + 1), kVisibleRows);
  ListPanel list({.top = u8(top + 1),
                  .rows = u8(rows),
                  .bar_left = u8(left + 1),
                  .bar_right = u8(left + widest + 6),
                  .wrap = scrolling ? ListPanel::Wrap::Never : ListPanel::Wrap::Always});
  list.set_count(static_cast<unsigned>(count));
  // The position mark: the place scaled to 12 steps on the bar's track.
  const ListPanel::Track track{.column = u8(left),
                               .first_row = u8(top + 2),
                               .step = [](unsigned place, unsigned n) { return place * 12 / n; }};

  const uint8_t field = flags.bit_list_field;
  // The one bit a show-only form lets change, if the form has one for this field.
  const int exception_bit = flags.show_only_mode == 1 ? form.show_only_bit(field) : -1;
  const bool show_only_exception = exception_bit >= 0;
  show_text(1, 25,
            flags.show_only_mode == 1 || (flags.add_mode == 0 && form.field_editable(field) == 0)
                ? hint_show_only
                : hint_bit_list);

  bool toggled_exception = false;
  auto selected_bit = [&]() -> int { return count > 0 ? bit_of_row[list.place()] : -1; };

  // After Up and Down in a show-only form with an exception: its bit may be changed,
  // every other bit may not, and the title and hint line say which.
  auto exception_title_rule = [&]() {
    if (!show_only_exception) return;
    fill_window(kFormTitleLine, kFormColour);
    if (selected_bit() == exception_bit) {
      show_text(32, 4, title_edit);
      show_text(1, 25, hint_bit_list);
    } else {
      show_text(1, 25, hint_show_only);
      show_text(32, 4, title_show_only);
    }
  };

  // Enter, F10 and Esc.
  auto end_rule = [&](bool keep) {
    if (show_only_exception && selected_bit() == exception_bit) {
      fill_window(kFormTitleLine, kFormColour);
      show_text(1, 25, hint_show_only);
      if (keep) {
        if (toggled_exception) {
          show_text(32, 4, title_press_f10);
          flags.f10_prompt_shown = 1;
        } else {
          show_text(32, 4, title_show_only);
        }
      } else if (flags.f10_prompt_shown == 1) {
        show_text(32, 4, title_press_f10);
      } else {
        flags.socketed_bit_changed = 0;
        show_text(32, 4, title_show_only);
      }
    }
    if (flags.f10_prompt_shown == 1) show_text(32, 4, title_press_f10);
  };

  uint16_t k = 0;
  for (;;) {
    if (flags.show_only_notice_shown == 1) {  // a refused change closed the list
      flags.show_only_notice_shown = 0;
      break;
    }
    if (list.needs_redraw()) {
      list.draw([&](unsigned item, uint8_t screen_row) {
        const char* text = items[bit_of_row[item]];
        put_text(left + 1, screen_row, text, text_width(text), widest, kItemColour);
        const bool set = is_set(bit_of_row[item]);
        put_text(left + widest + 2, screen_row, set ? " YES " : " NO  ", 5, 5, kAnswerColour);
      });
    }
    if (show_only_exception && selected_bit() != exception_bit) form_title(title_show_only, false);

    if (scrolling) list.draw_marker(track);
    list.toggle_bar();
    k = input.read_key();
    list.erase_marker();
    list.toggle_bar();

    if (list.on_key(k) == KeyResult::Moved) {
      exception_title_rule();
    } else if (k == key::Plus || k == key::PadPlus || k == key::Minus || k == key::PadMinus) {
      const int bit = selected_bit();
      if (bit < 0) continue;
      const bool allowed = bit == exception_bit || flags.add_mode != 0 ||
                           (form.field_editable(field) != 0 && flags.show_only_mode != 1);
      if (allowed) {
        if (show_only_exception && bit == exception_bit) {
          flags.socketed_bit_changed = 1;
          toggled_exception = true;
        }
        work[static_cast<size_t>(bit / 8)] ^= static_cast<uint8_t>(1u << (bit % 8));
        list.invalidate();
      } else {
        form.show_only_notice();
        if (flags.f10_prompt_shown == 1) show_text(32, 4, title_press_f10);
      }
    } else if (k == key::Enter || k == key::F10) {
      end_rule(true);
      std::copy(work.begin(), work.end(), bits.begin());
      break;
    } else if (k == key::Esc) {
      end_rule(false);
      break;
    }
  }
  restore_screen_rect(u8(left), u8(top), u8(right), u8(bottom), saved.data());
  return k;
}

}  // namespace ui
