#include "forms/add_structure.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "bios/dmi_services.h"
#include "bios/inventory.h"
#include "forms/component_form.h"
#include "smbios/bytes.h"
#include "ui/colours.h"
#include "ui/keyboard.h"
#include "ui/line_editor.h"
#include "ui/screen.h"
#include "ui/screen_areas.h"

namespace forms {

namespace {

const char* const kNothingToAdd[] = {NOTE_TEXT "                                    ",
                                     NOTE_TEXT " !!! No any DMI structure Added !!! ",
                                     NOTE_TEXT "                                    $"};
const char* const kNoFreeHandle[] = {NOTE_TEXT "                                                  ",
                                     NOTE_TEXT " !!! Every DMI handle up to FEFFh is in use !!!   ",
                                     NOTE_TEXT "                                                  $"};
const char* const kNotListed[] = {NOTE_TEXT "                                                  ",
                                  NOTE_TEXT "  !!! Added, but its handle cannot be listed !!!  ",
                                  NOTE_TEXT "                                                  $"};
const char* const kReadOnly[] = {NOTE_TEXT "                                                  ",
                                 NOTE_TEXT "  !!! The flash is read-only: nothing is added !!!",
                                 NOTE_TEXT "                                                  $"};
const char* const kHeldElsewhere[] = {NOTE_TEXT "                                                  ",
                                      NOTE_TEXT " !!! Another instance holds the flash: no add !!! ",
                                      NOTE_TEXT "                                                  $"};
const char* const kNoHandle[] = {"\x07"
                                 "8"
                                 "----$"};

// A window that explains why nothing happened, until a key is pressed. It stands
// where its frame ends at column 79, inside the form area that is drawn again after
// it, so the screen's right border stays whole.
void refuse(Panels& panels, ui::ScreenText lines) {
  ui::open_window(28, 9, lines);
  panels.input.read_key();
}

// The scroll marker: the cursor's place scaled to 17 steps per 15 types over the
// track rows 5 to 22 (a longer list to its own length).
unsigned marker_step(unsigned place, unsigned count) { return place * 17 / std::max(count, 15u); }
constexpr ui::ListPanel::Track kTrack{.column = 1, .first_row = 5, .step = marker_step};

// The Add command's new structure of `type` as the form's open structure: zeros,
// the type, the handle and the type's new-structure bytes, and an empty string-set.
void prepare_new_structure(Panels& panels, uint8_t type, uint16_t handle) {
  OpenStructure& structure = panels.form.structure;
  const TypeDescriptor* d = descriptor_of(panels, type);
  const size_t formatted = std::max<size_t>(
      {4, d ? d->new_length : 0u, d ? d->fixed_length : 0u, 4 + (d ? d->new_fields.size() : 0u)});
  structure.bytes.assign(formatted + 2, 0);
  structure.bytes[0] = type;
  structure.bytes[1] = d ? d->new_length : uint8_t{0};
  structure.bytes[2] = static_cast<uint8_t>(handle);
  structure.bytes[3] = static_cast<uint8_t>(handle >> 8);
  if (d) std::copy(d->new_fields.begin(), d->new_fields.end(), structure.bytes.begin() + 4);
  describe_table(panels.dmi, structure);
}

}  // namespace

uint16_t lowest_free_handle(const bios::StructureInventory& inventory) {
  // FF00h and above are reserved by the SMBIOS standard.
  for (uint16_t h = 1; h < 0xFF00; ++h)
    if (!inventory.handle_used.test(h)) return h;
  return bios::kFree;
}

bool nothing_to_add(const Panels& panels) {
  return panels.non_addable_count != 0 && panels.addable_count == 0;
}

void build_addable_list(Panels& panels) {
  // Built once; the registry it is built from never changes.
  if (panels.addable_count + panels.non_addable_count != 0) return;
  for (const TypeDescriptor* d : panels.registry.types) {
    if (d->addable)
      panels.addable_types.push_back(d->type);
    else
      ++panels.non_addable_count;
  }
  panels.addable_count = static_cast<uint8_t>(panels.addable_types.size());
  panels.add_list.set_count(panels.addable_count);
}

namespace {

// The panel drawn, or acting on `key` first: what the main loop hands it.
ui::KeyResult add_panel(Panels& panels, std::optional<uint16_t> key) {
  if (nothing_to_add(panels)) {
    draw_add_list(panels);
    return ui::KeyResult::Handled;
  }
  const unsigned reports = panels.status_reports;
  ui::ListPanel& list = panels.add_list;
  ui::KeyResult result = ui::KeyResult::Ignored;
  if (key) {
    list.toggle_bar();
    list.erase_marker();
    result = list.on_key(*key);
    if (*key == ui::key::Enter) {
      add_new_structure(panels);
      ui::show_text(1, 25, hint_menu);
      result = ui::KeyResult::Handled;
    }
  }
  draw_add_list(panels);
  // The outcome of an addition stays readable over the fresh form until the cursor moves.
  if (panels.status_reports != reports) show_last_status(panels);
  if (!nothing_to_add(panels)) list.draw_marker(kTrack);
  return result;
}

}  // namespace

void add_dmi_action(Panels& panels) {
  panels.add_list.invalidate();
  add_panel(panels, std::nullopt);
}

ui::KeyResult add_dmi_key(Panels& panels, uint16_t key) { return add_panel(panels, key); }

void draw_add_list(Panels& panels) {
  ui::ListPanel& list = panels.add_list;
  if (list.needs_redraw()) {
    ui::fill_window(ui::kListArea, ui::kListColour);
    build_addable_list(panels);
    if (nothing_to_add(panels)) {
      ui::fill_window(ui::kListArea, ui::kListColour);
      ui::fill_window(ui::kFormArea, ui::kFormColour);
      ui::open_window(34, 9, kNothingToAdd);
      ui::show_text(1, 25, hint_menu_no_enter);
    } else {
      list.draw([&](unsigned place, uint8_t row) {
        show_short_name(descriptor_of(panels, panels.addable_types[place])->short_name(), row);
      });
    }
  }
  if (nothing_to_add(panels)) return;

  const uint16_t handle = lowest_free_handle(panels.dmi.inventory);
  // The new structure of the selected type: zeros, the type, the lowest free handle
  // and the type's own new-structure bytes.
  prepare_new_structure(panels, panels.addable_types[list.place()], handle == bios::kFree ? 0 : handle);
  panels.form.begin(1);
  show_form(panels.form, kDisplayForm);
  if (handle == bios::kFree) ui::show_text(32, 7, kNoHandle);
  list.toggle_bar();
}

void add_new_structure(Panels& panels) {
  const uint8_t type = panels.addable_types[panels.add_list.place()];
  // A flash that takes no change says so before the user builds anything.
  if (const uint16_t refusal = bios::flash_refusal(); refusal != bios::DMI_SUCCESS)
    return refuse(panels, refusal == bios::DMI_READ_ONLY ? kReadOnly : kHeldElsewhere);
  // A structure the inventory could not enter is not added at all.
  if (lowest_free_handle(panels.dmi.inventory) == bios::kFree) return refuse(panels, kNoFreeHandle);

  EditSession& form = panels.form;
  form.begin(1);
  show_form(form, kAddTitle);
  // Esc leaves nothing to send; F10 the new structure, which the BIOS must take.
  const Changes changes = edit_structure(form);
  send_changes(panels, changes);
  if (changes.empty() || panels.dmi.inventory.last_status != 0) return;
  if (!bios::enter_added_structure(panels.dmi.inventory, type)) refuse(panels, kNotListed);
}

}  // namespace forms
