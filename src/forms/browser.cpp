#include "forms/browser.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "bios/dmi_services.h"
#include "bios/inventory.h"
#include "forms/component_form.h"
#include "forms/raw_view.h"
#include "pc/presenter.h"
#include "smbios/smbios_types.h"
#include "ui/colours.h"
#include "ui/form_flags.h"
#include "ui/keyboard.h"
#include "ui/line_editor.h"
#include "ui/panel_state.h"
#include "ui/screen.h"

namespace forms {

using ui::browse_row;
using ui::browse_top;
using ui::hint_menu_no_enter;
using ui::list_redraw;
using ui::menu_state;

namespace {

constexpr unsigned kVisibleRows = 20;
constexpr uint8_t kShowOnlyName = 0x3B;  // foreground 11 on background 3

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

// Types with a descriptor follow it; the others have no form and open in the raw
// view. Any of them but the end of the table may be deleted. A flash that takes no
// change (read-only, or held by another instance) opens every form show-only and
// lets nothing be deleted, so that the user learns it before editing.
bool has_form(uint8_t type) { return descriptor_of(type) != nullptr; }
bool flash_takes_changes() { return bios::flash_refusal() == bios::DMI_SUCCESS; }
bool is_show_only(uint8_t type) {
  return (has_form(type) && !descriptor_of(type)->editable) || !flash_takes_changes();
}
bool may_delete(uint8_t type) {
  if (!flash_takes_changes()) return false;
  return has_form(type) ? descriptor_of(type)->editable : type != bios::kEndOfTable;
}

// The list entry of a structure: the short name of its type, centred in columns 2-20.
void show_list_name(uint8_t type, uint8_t row) {
  if (const TypeDescriptor* d = descriptor_of(type)) {
    if (!d->editable) ui::colour_override = 1;
    show_short_name(d->short_name(), row);
    return;
  }
  const std::string name = platform::smbios_short_name(type);
  int column = 13 - (static_cast<int>(name.size()) + 3) / 2;
  for (unsigned char c : name) ui::put_cell(static_cast<int8_t>(column++), static_cast<int8_t>(row), c, kShowOnlyName);
}

// The ordinal under the cursor back inside the list after the list got shorter.
void keep_cursor_in_list() {
  const unsigned count = bios::inventory.structure_count;
  unsigned ordinal = static_cast<unsigned>(browse_top) + browse_row;
  if (count == 0 || ordinal < count) return;
  ordinal = count - 1;
  browse_top = static_cast<uint16_t>(ordinal >= kVisibleRows - 1 ? ordinal - (kVisibleRows - 1) : 0);
  browse_top = std::min<uint16_t>(browse_top, static_cast<uint16_t>(count > kVisibleRows ? count - kVisibleRows : 0));
  browse_row = static_cast<uint8_t>(ordinal - browse_top);
}

// Another program may change the BIOS's table while this one only looks at it
// (it holds the flash): when the table no longer matches the list, the list is
// read again and the cursor kept within it.
void follow_outside_changes() {
  if (!bios::bios_table_changed()) return;
  bios::rescan_inventory();
  keep_cursor_in_list();
  list_redraw = 1;
}

// Makes the structure with ordinal browse_top + browse_row the current position.
// Returns false when the inventory holds no structure.
bool select_structure_under_cursor() {
  const unsigned count = bios::inventory.structure_count;
  return count != 0 && bios::select_ordinal((static_cast<unsigned>(browse_top) + browse_row) % count);
}

// Moves the cursor to `ordinal`, scrolling the list no further than needed and,
// for a page, by whole pages.
void move_cursor_to(unsigned ordinal, unsigned top) {
  const unsigned count = bios::inventory.structure_count;
  const unsigned last_top = count > kVisibleRows ? count - kVisibleRows : 0;
  top = std::min(top, last_top);
  if (ordinal < top) top = ordinal;
  if (ordinal >= top + kVisibleRows) top = ordinal - (kVisibleRows - 1);
  if (top != browse_top) list_redraw = 1;
  browse_top = static_cast<uint16_t>(top);
  browse_row = static_cast<uint8_t>(ordinal - top);
}

void page_cursor(uint16_t key) {
  const unsigned count = bios::inventory.structure_count;
  const unsigned ordinal = static_cast<unsigned>(browse_top) + browse_row;
  switch (key) {
    case ui::key::PgDn: move_cursor_to(std::min(ordinal + kVisibleRows, count - 1), browse_top + kVisibleRows); break;
    case ui::key::PgUp:
      move_cursor_to(ordinal > kVisibleRows ? ordinal - kVisibleRows : 0,
                     browse_top > kVisibleRows ? browse_top - kVisibleRows : 0);
      break;
    case ui::key::Home: move_cursor_to(0, 0); break;
    default: move_cursor_to(count - 1, count); break;  // End
  }
}

void show_empty_inventory() {
  ui::fill_window(2, 4, 20, 23, 0x37);
  ui::fill_window(22, 4, 79, 23, 0x77);
  ui::open_window(34, 9, kEmptyWindow);
  ui::show_text(1, 25, hint_menu_no_enter);
}

// The form of the structure at the current position as the ROM holds it: the
// type's form, or the raw view for a type without one.
void show_current_structure() {
  ui::add_mode = 0;
  if (has_form(bios::inventory.current_type)) {
    show_form(kDisplayForm);
  } else {
    reload_structure();
    draw_raw_view(title_display);
  }
}

// The raw view of the structure under the cursor (its editor where the flash and
// the structure allow). True when it sent the structure: the inventory was read
// again and the list is to be drawn again, the cursor on the structure.
bool raw_view_under_cursor() {
  const bool wrote = open_raw_view();
  ui::show_text(1, 25, browse_hint());
  if (!wrote) show_current_structure();
  return wrote;
}

void delete_under_cursor() {
  if (!may_delete(bios::inventory.current_type)) {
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
    platform::screen_present();  // the answer shows while the BIOS works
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

ui::ScreenText browse_hint() {
  return bios::inventory.structure_count == 0 ? hint_menu_no_enter : ui::hint_browse;
}

void edit_dmi_action() {
  follow_outside_changes();
  if (bios::inventory.structure_count == 0) {
    show_empty_inventory();
    return;
  }
  bool redraw = true;
  bool raw_view_sent = false;  // its outcome stays on the status line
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
      case ui::key::PgUp:
      case ui::key::PgDn:
      case ui::key::Home:
      case ui::key::End:
        page_cursor(ui::last_key);
        menu_state = 1;
        break;
      case ui::key::Enter:
        if (!has_form(bios::inventory.current_type)) {
          redraw = raw_view_sent = raw_view_under_cursor();
          break;
        }
        if (is_show_only(bios::inventory.current_type)) ui::show_only_mode = 1;
        open_structure();
        ui::show_text(1, 25, browse_hint());
        redraw = false;
        break;
      case kRawViewKey: redraw = raw_view_sent = raw_view_under_cursor(); break;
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
    // The outcome of what the raw editor sent stays readable until the cursor moves.
    if (raw_view_sent) show_last_status();
  } else {
    invert_cursor_bar();
  }
  ui::put_cell(1, static_cast<int8_t>(browse_marker_row()), 0xFE, 0x5F);
}

void draw_structure_list(uint16_t top) {
  // A structure that can no longer be read was deleted by another program: the
  // list is read again first.
  if (bios::get_dmi_structure() != bios::DMI_SUCCESS) {
    bios::rescan_inventory();
    keep_cursor_in_list();
    list_redraw = 1;
    if (!select_structure_under_cursor()) {
      show_empty_inventory();
      return;
    }
    top = browse_top;
  }
  if (list_redraw == 1) {
    ui::fill_window(2, 4, 20, 23, 0x37);
    const unsigned count = bios::inventory.structure_count;
    for (unsigned n = top; n < count && n < top + kVisibleRows; ++n) {
      if (!bios::select_ordinal(n)) break;
      show_list_name(bios::inventory.current_type, static_cast<uint8_t>(4 + n - top));
    }
    select_structure_under_cursor();
    list_redraw = 0;
  }
  bios::get_dmi_structure();
  show_current_structure();
  invert_cursor_bar();
}

bool follow_structure(uint8_t type, uint16_t handle) {
  const auto& row = bios::inventory.handles[type];
  const auto found = std::find(row.begin(), row.end(), handle);
  if (found == row.end()) return false;
  unsigned ordinal = static_cast<unsigned>(found - row.begin());
  for (int i = 0; bios::type_in_order(i) != type; ++i)
    ordinal += static_cast<unsigned>(bios::inventory.handles[bios::type_in_order(i)].size());
  bios::inventory.current_type = type;
  bios::inventory.current_index = static_cast<uint16_t>(found - row.begin());
  move_cursor_to(ordinal, browse_top);
  list_redraw = 1;
  return true;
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
