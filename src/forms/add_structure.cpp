#include "forms/add_structure.h"

#include <algorithm>
#include <cstring>

#include "editors/registry.h"

#include "bios/dmi_services.h"
#include "forms/component_form.h"
#include "smbios/bytes.h"
#include "ui/colours.h"
#include "ui/form_flags.h"
#include "ui/keyboard.h"
#include "ui/line_editor.h"
#include "ui/panel_state.h"
#include "ui/screen.h"

namespace forms {

using ui::add_row;
using ui::hint_menu;
using ui::hint_menu_no_enter;
using ui::list_redraw;
using ui::menu_state;
using ui::non_addable_count;

std::vector<uint8_t> addable_types;
uint8_t addable_count = 0;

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
const char* const kNoHandle[] = {"\x07" "8" "----$"};

// A window that explains why nothing happened, until a key is pressed. It stands
// where its frame ends at column 79, inside the form area that is drawn again after
// it, so the screen's right border stays whole.
void refuse(ui::ScreenText lines) {
  ui::open_window(28, 9, lines);
  ui::read_key();
}

void invert_cursor_bar() {
  const auto row = static_cast<uint8_t>(4 + add_row);
  ui::invert_area(2, row, 20, row);
}

// The Add command's new structure of `type` in the StructureBuffer: zeros, the
// type, the handle and the type's new-structure bytes.
void prepare_new_structure(uint8_t type, uint16_t handle) {
  uint8_t* buffer = bios::dmi.StructureBuffer;
  const size_t size = bios::dmi.dmiStorageSize;
  std::memset(buffer, 0, size);
  const TypeDescriptor* d = descriptor_of(type);
  const uint8_t header[4] = {type, d ? d->new_length : uint8_t{0}, static_cast<uint8_t>(handle),
                             static_cast<uint8_t>(handle >> 8)};
  std::memcpy(buffer, header, std::min(size, sizeof header));
  if (d && size > 4 && !d->new_fields.empty())
    std::memcpy(buffer + 4, d->new_fields.data(), std::min(size - 4, d->new_fields.size()));
}

}  // namespace

uint16_t lowest_free_handle() {
  // FF00h and above are reserved by the SMBIOS standard.
  for (uint16_t h = 1; h < 0xFF00; ++h)
    if (!bios::inventory.handle_used.test(h)) return h;
  return bios::kFree;
}

uint8_t add_marker_row() { return static_cast<uint8_t>(5 + (add_row * 17) / 15); }

bool nothing_to_add() { return non_addable_count != 0 && addable_count == 0; }

void build_addable_list() {
  // Built once; the registry it is built from never changes.
  if (addable_count + non_addable_count != 0) return;
  for (const TypeDescriptor* d : editors::type_registry().types) {
    if (d->addable)
      addable_types.push_back(d->type);
    else
      ++non_addable_count;
  }
  addable_count = static_cast<uint8_t>(addable_types.size());
}

void add_dmi_action() {
  if (nothing_to_add()) {
    draw_add_list();
    return;
  }
  const unsigned reports = status_reports();
  if (menu_state == 2) {
    invert_cursor_bar();
    ui::put_cell(1, static_cast<int8_t>(add_marker_row()), 0xB1, 0x57);
    const uint8_t last = addable_count > 0 ? static_cast<uint8_t>(addable_count - 1) : 0;
    switch (ui::last_key) {
      case ui::key::Enter:
        add_new_structure();
        ui::show_text(1, 25, hint_menu);
        break;
      case ui::key::Up:
        add_row = add_row == 0 ? last : static_cast<uint8_t>(add_row - 1);
        menu_state = 1;
        break;
      case ui::key::Down:
        add_row = add_row >= last ? 0 : static_cast<uint8_t>(add_row + 1);
        menu_state = 1;
        break;
      default: break;
    }
  }
  draw_add_list();
  // The outcome of an addition stays readable over the fresh form until the cursor moves.
  if (status_reports() != reports) show_last_status();
  if (!nothing_to_add()) ui::put_cell(1, static_cast<int8_t>(add_marker_row()), 0xFE, 0x5F);
}

void draw_add_list() {
  if (list_redraw == 1) {
    ui::fill_window(2, 4, 20, 23, 0x37);
    build_addable_list();
    if (nothing_to_add()) {
      ui::fill_window(2, 4, 20, 23, 0x37);
      ui::fill_window(22, 4, 79, 23, 0x77);
      ui::open_window(34, 9, kNothingToAdd);
      ui::show_text(1, 25, hint_menu_no_enter);
    } else {
      for (uint8_t i = 0; i < addable_count; ++i)
        show_short_name(descriptor_of(addable_types[i])->short_name(), static_cast<uint8_t>(4 + i));
      list_redraw = 0;
    }
  }
  if (nothing_to_add()) return;

  const uint16_t handle = lowest_free_handle();
  // The new structure of the selected type: zeros, the type, the lowest free handle
  // and the type's own new-structure bytes.
  prepare_new_structure(addable_types[add_row], handle == bios::kFree ? 0 : handle);
  ui::add_mode = 1;
  show_form(kDisplayForm);
  if (handle == bios::kFree) ui::show_text(32, 7, kNoHandle);
  invert_cursor_bar();
}

void reset_add_list() {
  addable_types.clear();
  addable_count = 0;
}

void add_new_structure() {
  const uint8_t type = addable_types[add_row];
  // A flash that takes no change says so before the user builds anything.
  if (const uint16_t refusal = bios::flash_refusal(); refusal != bios::DMI_SUCCESS)
    return refuse(refusal == bios::DMI_READ_ONLY ? kReadOnly : kHeldElsewhere);
  // A structure the inventory could not enter is not added at all.
  if (lowest_free_handle() == bios::kFree) return refuse(kNoFreeHandle);

  show_form(kAddTitle);
  commit_change();
  if (bios::inventory.last_status != 0 || ui::last_key != ui::key::F10) return;
  if (!bios::enter_added_structure(type)) refuse(kNotListed);
}

}  // namespace forms
