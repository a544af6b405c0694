#include "forms/browser.h"

#include <cstring>

#include "bios/dmi_services.h"
#include "bios/inventory.h"
#include "forms/component_form.h"
#include "forms/form_tables.h"
#include "ui/colours.h"
#include "ui/form_flags.h"
#include "ui/keyboard.h"
#include "ui/line_editor.h"
#include "ui/panel_state.h"
#include "ui/screen.h"

namespace forms {

using ui::browse_row;
using ui::browse_top;
using ui::hint_menu;
using ui::hint_menu_no_enter;
using ui::list_redraw;
using ui::menu_state;

namespace {

constexpr unsigned kVisibleRows = 20;

#define FRAME "\x0F" "5"     // foreground 14 on background 4
const char* const kEmptyWindow[] = {NOTE_TEXT "                              ",
                                    NOTE_TEXT " !!! No any DMI structure !!! ",
                                    NOTE_TEXT "                              $"};
const char* const kDeleteQuestion[] = {
    FRAME "  ********** " NOTE_TEXT "Delete DMI Structure Function" FRAME " **********  ",
    FRAME "   Do you want to delete this DMI structure (Y/N)? N   $"};
const char* const kCannotDelete[] = {
    FRAME "  *** " NOTE_TEXT "The DMI Structure is Show Only  Can't Delete" FRAME " ***$"};
#undef FRAME

void invert_cursor_bar() {
  const auto row = static_cast<uint8_t>(4 + browse_row);
  ui::invert_area(2, row, 20, row);
}

// Makes the structure with ordinal browse_top + browse_row the current position.
// Returns false when the inventory holds no structure.
bool select_structure_under_cursor() {
  const auto& inv = bios::inventory;
  unsigned total = 0;
  for (int t = 0; t < bios::kInventoryTypes; ++t)
    for (int s = 0; s < bios::kEnumerationSlot && inv.handles[t][s] != bios::kFree; ++s) ++total;
  if (total == 0) return false;
  unsigned wanted = (static_cast<unsigned>(browse_top) + browse_row) % total;
  for (int t = 0; t < bios::kInventoryTypes; ++t) {
    for (int s = 0; s < bios::kEnumerationSlot && inv.handles[t][s] != bios::kFree; ++s) {
      if (wanted-- == 0) {
        bios::inventory.current_type = static_cast<uint8_t>(t);
        bios::inventory.current_index = static_cast<uint16_t>(s);
        return true;
      }
    }
  }
  return false;
}

void show_empty_inventory() {
  ui::fill_window(2, 4, 20, 23, 0x37);
  ui::fill_window(22, 4, 79, 23, 0x77);
  ui::open_window(34, 9, kEmptyWindow);
  ui::show_text(1, 25, hint_menu_no_enter);
}

void delete_under_cursor() {
  if (type_editable[bios::inventory.current_type] == 0) {
    ui::open_window(22, 10, kCannotDelete);
    ui::read_key();
    return;
  }
  // The question's frame is one column wider than the form area: on rows 10 to 13
  // it covers the main screen's right border, which drawing the form again does not
  // put back. Those cells are kept and restored once the question is done with.
  uint8_t border[4 * 2];
  ui::save_screen_rect(80, 10, 80, 13, border);
  ui::open_window(22, 10, kDeleteQuestion);
  ui::read_key();
  if (ui::is_yes(ui::last_key)) {
    ui::put_cell(74, 12, 'Y', 0x4E);
    bios::delete_current_structure();
  }
  ui::restore_screen_rect(80, 10, 80, 13, border);
}

}  // namespace

uint8_t browse_marker_row() {
  const uint16_t count = bios::inventory.structure_count;
  const uint16_t d = count == 0 ? 0xFFFF : count == 1 ? 1 : static_cast<uint16_t>(count - 1);
  const auto product = static_cast<uint16_t>((browse_top + browse_row) * 17u);
  return static_cast<uint8_t>(5 + product / d);
}

void edit_dmi_action() {
  if (bios::inventory.structure_count == 0) {
    show_empty_inventory();
    return;
  }
  bool redraw = true;
  ui::put_cell(1, static_cast<int8_t>(browse_marker_row()), 0xB1, 0x57);

  if (menu_state == 2) {
    invert_cursor_bar();
    const uint16_t count = bios::inventory.structure_count;
    switch (ui::last_key) {
      case ui::key::Up:
        if (browse_row > 0) {
          --browse_row;
        } else if (browse_top > 0) {
          --browse_top;
          list_redraw = 1;
        } else if (count <= kVisibleRows) {
          browse_row = static_cast<uint8_t>(count - 1);  // wrap to the last
        } else {
          redraw = false;
        }
        menu_state = 1;
        break;
      case ui::key::Down:
        ++browse_row;
        if (browse_row == count) {
          browse_row = 0;  // the whole list fits: wrap to the first
        } else if (browse_top + browse_row == count) {
          --browse_row;  // already on the last structure of a longer list
          redraw = false;
        } else if (browse_row == kVisibleRows) {
          browse_row = kVisibleRows - 1;
          ++browse_top;
          list_redraw = 1;
        }
        menu_state = 1;
        break;
      case ui::key::Enter:
        if (type_editable[bios::inventory.current_type] == 0) ui::show_only_mode = 1;
        open_structure();
        ui::show_text(1, 25, hint_menu);
        redraw = false;
        break;
      case ui::key::Del: delete_under_cursor(); break;
      default: break;
    }
  }

  if (redraw) {
    // With no structure left (the last one was just deleted) the walk has nothing
    // to find: the empty-inventory window is already up.
    if (select_structure_under_cursor())
      draw_structure_list(browse_top);
    else
      ui::fill_window(22, 4, 79, 4, 0x77);
  } else {
    invert_cursor_bar();
  }
  ui::put_cell(1, static_cast<int8_t>(browse_marker_row()), 0xFE, 0x5F);
}

void draw_structure_list(uint16_t top) {
  if (list_redraw == 1) {
    ui::fill_window(2, 4, 20, 23, 0x37);
    unsigned n = 0;
    for (int t = 0; t < bios::kInventoryTypes && n < top + kVisibleRows; ++t) {
      for (int s = 0; s < bios::kEnumerationSlot && bios::inventory.handles[t][s] != bios::kFree &&
                      n < top + kVisibleRows;
           ++s, ++n) {
        if (n < top) continue;
        const int length = static_cast<int>(std::strlen(type_short_name_text[t]));
        if (type_editable[t] == 0) ui::colour_override = 1;
        ui::show_text(static_cast<uint8_t>(13 - (length + 3) / 2), static_cast<uint8_t>(4 + n - top),
                      type_short_names[t]);
      }
    }
    list_redraw = 0;
  }
  bios::get_dmi_structure();
  ui::add_mode = 0;
  show_form(kDisplayForm);
  invert_cursor_bar();
}

void open_structure() {
  const unsigned reports = status_reports();
  show_form(kEditTitle);
  commit_change();
  show_form(kDisplayForm);
  // The outcome of what the editor sent stays readable until the cursor moves.
  if (status_reports() != reports) show_last_status();
}

void structure_deleted() {
  list_redraw = 1;
  const uint16_t count = bios::inventory.structure_count;
  if (count == 0) {
    edit_dmi_action();
  } else if (browse_row + browse_top == count) {
    if (browse_top > 0)
      --browse_top;
    else
      --browse_row;
  }
}

}  // namespace forms
