#include "forms/component_form.h"

#include <cstring>
#include <string>
#include <string_view>

#include "bios/dmi_services.h"
#include "bios/inventory.h"
#include "editors/registry.h"
#include "forms/browser.h"
#include "ui/bit_list.h"
#include "ui/colours.h"
#include "ui/form_flags.h"
#include "ui/keyboard.h"
#include "ui/line_editor.h"
#include "ui/screen.h"

namespace forms {

const char* const title_add[] = {"\x10" "6" " ===      Add Component      === $"};
const char* const title_display[] = {"\x10" "8" " ===    Display Component    === $"};

const char* const commit_window[] = {
    "\x05" "8" "   *** Update DMI structure progressing ***  ",
    "\x0F" "\x10" "          === Please Wait a moment ===       $"};
const char* const problem_window[] = {
    "\x08" "5" "    *** Updating DMI have some problem ***    ",
    "\x08" "5" "       === Press any key to continue ===      $"};
const char* const show_only_window[] = {"\x0F" "5" "  ********** " "\x0F" "\x0D"
                                        "The DMI Component is Show Only" "\x0F" "5"
                                        " ********* $"};

namespace {

const char* const kTypeLabel[] = {"\x06" "8" "Type : $"};
const char* const kHandleLabel[] = {"\x06" "8" "Handle : $"};

#define OK "\x10" "2"
#define FAULT "\x10" "\x09"
const char* const kSuccess[] = {OK " ===      UPDATE SUCCESS      === $"};
const char* const kUnknownFunction[] = {FAULT " ===   DMI UNKNOWN FUNCTION  === $"};
const char* const kNotSupported[] = {FAULT " === DMI FUNCTION NOT SUPPORTED === $"};
const char* const kInvalidHandle[] = {FAULT " ===    DMI INVALID HANDLE     === $"};
const char* const kBadParameter[] = {FAULT " ===     DMI BAD PARAMETER      === $"};
const char* const kInvalidSubfunction[] = {FAULT " ===  DMI INVALID SUBFUNCTION   === $"};
const char* const kNoChange[] = {FAULT " ===      DMI NO CHANGE         === $"};
const char* const kAddFailed[] = {FAULT " ===  DMI ADD STRUCTURE FAILED  === $"};
const char* const kReadOnly[] = {FAULT " ===       DMI READ ONLY        === $"};
const char* const kLockNotSupported[] = {FAULT " ===  DMI LOCK NOT SUPPORTED    === $"};
const char* const kCurrentlyLocked[] = {FAULT " ===    DMI CURRENTLY LOCKED    === $"};
const char* const kInvalidLock[] = {FAULT " ===     DMI INVALID LOCK       === $"};
#undef OK
#undef FAULT

unsigned reports = 0;
ui::ScreenText status_note = nullptr;

void clear_title_line() { ui::fill_window(22, 4, 79, 4, 0x77); }

// A plain text in one colour (a ScreenText colour escape).
void show_in_colour(uint8_t column, uint8_t row, const char* colour, std::string_view text,
                    uint16_t* colour_override = nullptr) {
  std::string line = colour;
  line += text;
  line += '$';
  const char* const list[] = {line.c_str()};
  ui::show_text(column, row, list, colour_override);
}

// The form header's name: foreground 6 on background 7.
constexpr const char* kFormNameColour = "\x07" "8";

uint16_t field_editable_word(uint8_t type, uint8_t field) {
  const TypeDescriptor* d = descriptor_of(type);
  return d && d->field_editable(field) ? 1 : 0;
}

int show_only_bit(uint8_t type, uint8_t field) {
  const TypeDescriptor* d = descriptor_of(type);
  if (!d || d->show_only_bit_field != static_cast<int8_t>(field)) return -1;
  return d->show_only_bit;
}

}  // namespace

const TypeDescriptor* descriptor_of(uint8_t type) { return editors::type_registry().find(type); }

void show_short_name(std::string_view name, uint8_t row, uint16_t* colour_override) {
  const int length = static_cast<int>(name.size());
  show_in_colour(static_cast<uint8_t>(13 - (length + 3) / 2), row, "\x05" "4", name, colour_override);  // 4 on 3
}

void show_labels(std::span<const Field> fields, uint8_t row) {
  for (const Field& f : fields) show_in_colour(kLabelColumn, row++, FORM_LABEL, f.label);
}

ui::ScreenText status_message(uint8_t code) {
  switch (code) {
    case bios::DMI_SUCCESS: return kSuccess;
    case bios::DMI_UNKNOWN_FUNCTION: return kUnknownFunction;
    case bios::DMI_FUNCTION_NOT_SUPPORTED: return kNotSupported;
    case bios::DMI_INVALID_HANDLE: return kInvalidHandle;
    case bios::DMI_BAD_PARAMETER: return kBadParameter;
    case bios::DMI_INVALID_SUBFUNCTION: return kInvalidSubfunction;
    case bios::DMI_NO_CHANGE: return kNoChange;
    case bios::DMI_ADD_STRUCTURE_FAILED: return kAddFailed;
    case bios::DMI_READ_ONLY: return kReadOnly;
    case bios::DMI_LOCK_NOT_SUPPORTED: return kLockNotSupported;
    case bios::DMI_CURRENTLY_LOCKED: return kCurrentlyLocked;
    case bios::DMI_INVALID_LOCK: return kInvalidLock;
    default: return nullptr;
  }
}

void show_form(uint8_t mode) {
  clear_title_line();
  ui::ScreenText title = mode == kAddTitle ? title_add : mode == kDisplayForm ? title_display
                                                                               : ui::title_edit;
  ui::show_text(32, 4, ui::show_only_mode == 1 ? ui::title_show_only : title);
  if (mode != kDisplayForm) return;

  ui::fill_window(22, 5, 79, 23, 0x77);
  const TypeDescriptor* descriptor = descriptor_of(bios::structure_type());
  ui::show_text(23, 6, kTypeLabel);
  if (descriptor) show_in_colour(30, 6, kFormNameColour, descriptor->form_name);
  ui::show_text(23, 7, kHandleLabel);
  ui::show_number(32, 7, bios::structure_handle_in_buffer(), 0x76, 3);
  if (descriptor) show_labels(descriptor->fields, kFirstFieldRow);

  // The form shows the structure as the ROM holds it; in add mode the buffer holds
  // the structure being built. A structure that can no longer be read shows its
  // header and labels only.
  if (ui::add_mode == 0 && reload_structure() != bios::DMI_SUCCESS) return;
  if (descriptor && descriptor->display) descriptor->display();
}

uint16_t reload_structure() {
  std::memset(bios::dmi.StructureBuffer, 0, bios::dmi.dmiStorageSize);
  return bios::get_dmi_structure();
}

void commit_change() {
  if (ui::change_pending != 1) {
    const TypeDescriptor* descriptor = descriptor_of(bios::structure_type());
    if (descriptor && descriptor->edit) descriptor->edit();
  }
  if (ui::last_key == ui::key::F10 && (ui::add_mode == 1 || ui::change_pending == 1)) {
    ui::open_window(26, 9, commit_window);
    bios::inventory.last_status = bios::set_dmi_structure();
    show_status();
    ui::change_pending = 0;
  }
}

void show_status() {
  ++reports;
  status_note = nullptr;
  show_last_status();
  if (bios::inventory.last_status != 0) {
    ui::open_window(26, 9, problem_window);
    ui::read_key();
    bios::get_dmi_structure();
  }
}

unsigned status_reports() { return reports; }

void show_last_status() {
  bios::inventory.last_status &= 0x00FF;
  clear_title_line();
  if (status_note)
    ui::show_text(32, 4, status_note);
  else if (ui::ScreenText message = status_message(static_cast<uint8_t>(bios::inventory.last_status)))
    ui::show_text(32, 4, message);
}

void set_status_note(ui::ScreenText note) { status_note = note; }

void check_value_change(uint8_t field) {
  ui::value_change_refused = 0;
  if (ui::add_mode != 0) return;
  if (ui::show_only_mode == 1) {
    ui::show_only_notice_shown = 0;
    ui::value_change_refused = 1;
    return;
  }
  if (field_editable_word(bios::inventory.current_type, field) != 0) return;
  show_only_notice();
  ui::show_only_notice_shown = 0;
  ui::value_change_refused = 1;
}

void check_string_change(uint8_t field) {
  ui::string_read_only = 0;
  if (ui::add_mode == 0 &&
      (field_editable_word(bios::inventory.current_type, field) == 0 || ui::show_only_mode == 1))
    ui::string_read_only = 1;
}

void show_only_notice() {
  if (ui::add_mode != 0) return;
  ui::open_window(22, 10, show_only_window);
  ui::read_key();
  show_form(kDisplayForm);
  show_form(kEditTitle);
  ui::show_only_notice_shown = 1;
}

void reset_component_form() {
  reports = 0;
  status_note = nullptr;
}

void install_form_hooks() {
  bios::inventory_display.show_status = show_status;
  bios::inventory_display.structure_deleted = structure_deleted;
  ui::bit_list_form.current_type = [] { return bios::inventory.current_type; };
  ui::bit_list_form.field_editable = field_editable_word;
  ui::bit_list_form.show_only_notice = show_only_notice;
  ui::bit_list_form.show_only_bit = show_only_bit;
}

}  // namespace forms
