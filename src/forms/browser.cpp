#include "forms/browser.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "bios/dmi_services.h"
#include "bios/inventory.h"
#include "forms/component_form.h"
#include "forms/raw_view.h"
#include "pc/presenter.h"
#include "smbios/smbios_types.h"
#include "ui/colours.h"
#include "ui/keyboard.h"
#include "ui/line_editor.h"
#include "ui/screen.h"
#include "ui/screen_areas.h"

namespace forms {

namespace {

constexpr uint8_t kShowOnlyName = 0x3B;  // foreground 11 on background 3

#define FRAME \
  "\x0F"      \
  "5"  // foreground 14 on background 4
const char* const kEmptyWindow[] = {NOTE_TEXT "                              ",
                                    NOTE_TEXT " !!! No any DMI structure !!! ",
                                    NOTE_TEXT "                              $"};
const char* const kDeleteQuestion[] = {FRAME "  ********** " NOTE_TEXT "Delete DMI Structure Function" FRAME
                                             " **********  ",
                                       FRAME "   Do you want to delete this DMI structure (Y/N)? N   $"};
const char* const kCannotDelete[] = {FRAME "  *** " NOTE_TEXT
                                           "The DMI Structure is Show Only  Can't Delete" FRAME " ***$"};
#undef FRAME

// The scroll marker: the cursor's ordinal scaled to 17 steps over the track rows 5
// to 22, in 16-bit arithmetic (the product kept modulo 65536).
unsigned marker_step(unsigned place, unsigned count) {
  const uint16_t d = count == 0 ? 0xFFFF : count == 1 ? 1 : static_cast<uint16_t>(count - 1);
  const auto product = static_cast<uint16_t>(place * 17u);
  return product / d;
}
constexpr ui::ListPanel::Track kTrack{.column = 1, .first_row = 5, .step = marker_step};

// Types with a descriptor follow it; the others have no form and open in the raw
// view. Any of them but the end of the table may be deleted. A flash that takes no
// change (read-only, or held by another instance) opens every form show-only and
// lets nothing be deleted, so that the user learns it before editing.
bool has_form(const Panels& panels, uint8_t type) { return descriptor_of(panels, type) != nullptr; }
bool flash_takes_changes() { return bios::flash_refusal() == bios::DMI_SUCCESS; }
bool is_show_only(const Panels& panels, uint8_t type) {
  return (has_form(panels, type) && !descriptor_of(panels, type)->editable) || !flash_takes_changes();
}
bool may_delete(const Panels& panels, uint8_t type) {
  if (!flash_takes_changes()) return false;
  return has_form(panels, type) ? descriptor_of(panels, type)->editable : type != bios::kEndOfTable;
}

// The list entry of a structure: the short name of its type, centred in columns 2-20.
void show_list_name(const Panels& panels, uint8_t type, uint8_t row) {
  if (const TypeDescriptor* d = descriptor_of(panels, type)) {
    // A type that opens show-only is listed in foreground 11 on background 3.
    uint16_t colour_override = d->editable ? 0 : 1;
    show_short_name(d->short_name(), row, &colour_override);
    return;
  }
  const std::string name = platform::smbios_short_name(type);
  int column = 13 - (static_cast<int>(name.size()) + 3) / 2;
  for (unsigned char c : name)
    ui::put_cell(static_cast<int8_t>(column++), static_cast<int8_t>(row), c, kShowOnlyName);
}

// Another program may change the BIOS's table while this one only looks at it
// (it holds the flash): when the table no longer matches the list, the list is
// read again and the cursor kept within it.
void follow_outside_changes(Panels& panels) {
  if (!bios::bios_table_changed(panels.dmi)) return;
  bios::rescan_inventory(panels.dmi);
  panels.browse_list.set_count(panels.dmi.inventory.structure_count);
  panels.browse_list.invalidate();
}

// Makes the structure under the cursor the current position. Returns false when
// the inventory holds no structure.
bool select_structure_under_cursor(Panels& panels) {
  bios::StructureInventory& inventory = panels.dmi.inventory;
  const unsigned count = inventory.structure_count;
  return count != 0 && bios::select_ordinal(inventory, panels.browse_list.place() % count);
}

void show_empty_inventory() {
  ui::fill_window(ui::kListArea, ui::kListColour);
  ui::fill_window(ui::kFormArea, ui::kFormColour);
  ui::open_window(34, 9, kEmptyWindow);
  ui::show_text(1, 25, hint_menu_no_enter);
}

// The form of the structure at the current position as the ROM holds it: the
// type's form, or the raw view for a type without one.
void show_current_structure(Panels& panels) {
  panels.form.begin(0);
  if (has_form(panels, panels.dmi.inventory.current_type)) {
    show_form(panels.form, kDisplayForm);
  } else {
    reload_structure(panels.dmi);
    draw_raw_view(title_display);
  }
}

// The raw view of the structure under the cursor (its editor where the flash and
// the structure allow). True when it sent the structure: the inventory was read
// again and the list is to be drawn again, the cursor on the structure.
bool raw_view_under_cursor(Panels& panels) {
  const bool wrote = open_raw_view(panels);
  ui::show_text(1, 25, browse_hint(panels));
  if (!wrote) show_current_structure(panels);
  return wrote;
}

void delete_under_cursor(Panels& panels) {
  if (!may_delete(panels, panels.dmi.inventory.current_type)) {
    ui::open_window(22, 10, kCannotDelete);
    panels.input.read_key();
    return;
  }
  // The question's frame is one column wider than the form area: on rows 10 to 13
  // it covers the main screen's right border, which drawing the form again does not
  // put back. Those cells are kept and restored once the question is done with.
  uint8_t border[4 * 2];
  ui::save_screen_rect(80, 10, 80, 13, border);
  ui::open_window(22, 10, kDeleteQuestion);
  if (ui::is_yes(panels.input.read_key())) {
    ui::put_cell(74, 12, 'Y', 0x4E);
    platform::screen_present();  // the answer shows while the BIOS works
    bios::delete_current_structure(panels.dmi);
  }
  ui::restore_screen_rect(80, 10, 80, 13, border);
}

// The panel drawn, or acting on `key` first: what the main loop hands it.
ui::KeyResult browse(Panels& panels, std::optional<uint16_t> key) {
  follow_outside_changes(panels);
  const bios::StructureInventory& inventory = panels.dmi.inventory;
  if (inventory.structure_count == 0) {
    show_empty_inventory();
    return ui::KeyResult::Handled;
  }
  ui::ListPanel& list = panels.browse_list;
  list.set_count(inventory.structure_count);
  bool redraw = true;
  bool raw_view_sent = false;  // its outcome stays on the status line
  list.erase_marker();

  ui::KeyResult result = ui::KeyResult::Ignored;
  if (key) {
    list.toggle_bar();
    const unsigned place = list.place();
    result = list.on_key(*key);
    if (result == ui::KeyResult::Moved) {
      // Up on the first or Down on the last structure of a long list moves nothing.
      redraw = list.place() != place || list.needs_redraw();
    } else {
      switch (*key) {
        case ui::key::Enter:
          result = ui::KeyResult::Handled;
          if (!has_form(panels, inventory.current_type)) {
            redraw = raw_view_sent = raw_view_under_cursor(panels);
            break;
          }
          panels.form.begin(0, is_show_only(panels, inventory.current_type) ? 1 : 0);
          open_structure(panels);
          ui::show_text(1, 25, browse_hint(panels));
          redraw = false;
          break;
        case kRawViewKey:
          result = ui::KeyResult::Handled;
          redraw = raw_view_sent = raw_view_under_cursor(panels);
          break;
        case ui::key::Del:
          result = ui::KeyResult::Handled;
          delete_under_cursor(panels);
          break;
        default: break;
      }
    }
  }

  if (redraw) {
    // With no structure left (the last one was just deleted) the walk has nothing
    // to find: the empty-inventory window is already up.
    if (select_structure_under_cursor(panels))
      draw_structure_list(panels);
    else
      ui::fill_window(ui::kFormTitleLine, ui::kFormColour);
    // The outcome of what the raw editor sent stays readable until the cursor moves.
    if (raw_view_sent) show_last_status(panels);
  } else {
    list.toggle_bar();
  }
  list.draw_marker(kTrack);
  return result;
}

}  // namespace

ui::ScreenText browse_hint(const Panels& panels) {
  return panels.dmi.inventory.structure_count == 0 ? hint_menu_no_enter : hint_browse;
}

void edit_dmi_action(Panels& panels) {
  panels.browse_list.invalidate();
  browse(panels, std::nullopt);
}

ui::KeyResult edit_dmi_key(Panels& panels, uint16_t key) { return browse(panels, key); }

void draw_structure_list(Panels& panels) {
  bios::Dmi& dmi = panels.dmi;
  ui::ListPanel& list = panels.browse_list;
  // A structure that can no longer be read was deleted by another program: the
  // list is read again first.
  if (bios::get_dmi_structure(dmi) != bios::DMI_SUCCESS) {
    bios::rescan_inventory(dmi);
    list.set_count(dmi.inventory.structure_count);
    list.invalidate();
    if (!select_structure_under_cursor(panels)) {
      show_empty_inventory();
      return;
    }
  }
  if (list.needs_redraw()) {
    ui::fill_window(ui::kListArea, ui::kListColour);
    list.draw([&](unsigned ordinal, uint8_t row) {
      if (bios::select_ordinal(dmi.inventory, ordinal))
        show_list_name(panels, dmi.inventory.current_type, row);
    });
    select_structure_under_cursor(panels);
  }
  bios::get_dmi_structure(dmi);
  show_current_structure(panels);
  list.toggle_bar();
}

bool follow_structure(Panels& panels, uint8_t type, uint16_t handle) {
  bios::StructureInventory& inventory = panels.dmi.inventory;
  const auto& row = inventory.handles[type];
  const auto found = std::find(row.begin(), row.end(), handle);
  if (found == row.end()) return false;
  unsigned ordinal = static_cast<unsigned>(found - row.begin());
  for (int i = 0; bios::type_in_order(i) != type; ++i)
    ordinal += static_cast<unsigned>(inventory.handles[bios::type_in_order(i)].size());
  inventory.current_type = type;
  inventory.current_index = static_cast<uint16_t>(found - row.begin());
  // The cursor onto it, the list scrolled no further than needed (nor past its end).
  ui::ListPanel& list = panels.browse_list;
  list.set_count(inventory.structure_count);
  list.set_view(std::min(list.first(), list.last_first()), ordinal);
  list.invalidate();
  return true;
}

void open_structure(Panels& panels) {
  EditSession& form = panels.form;
  const unsigned reports = panels.status_reports;
  show_form(form, kEditTitle);
  commit_change(form);
  show_form(form, kDisplayForm);
  // The outcome of what the editor sent stays readable until the cursor moves.
  if (panels.status_reports != reports) show_last_status(panels);
}

void structure_deleted(Panels& panels) {
  // The cursor stays on its row, which now shows the structure that followed; after
  // the last structure it moves up, the list scrolling back by one where it can.
  ui::ListPanel& list = panels.browse_list;
  list.invalidate();
  const uint16_t count = panels.dmi.inventory.structure_count;
  list.set_count(count);
  if (count == 0) edit_dmi_action(panels);
}

}  // namespace forms
