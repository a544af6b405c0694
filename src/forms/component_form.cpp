#include "forms/component_form.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "bios/dmi_services.h"
#include "bios/inventory.h"
#include "bios/pool_programming.h"
#include "bios/programming_journal.h"
#include "ui/bit_list.h"
#include "ui/colours.h"
#include "ui/line_editor.h"
#include "ui/screen.h"
#include "ui/screen_areas.h"

namespace forms {

const char* const title_add[] = {"\x10"
                                 "6"
                                 " ===      Add Component      === $"};
const char* const title_display[] = {"\x10"
                                     "8"
                                     " ===    Display Component    === $"};

const char* const commit_window[] = {"\x05"
                                     "8"
                                     "   *** Update DMI structure progressing ***  ",
                                     "\x0F"
                                     "\x10"
                                     "          === Please Wait a moment ===       $"};
const char* const problem_window[] = {"\x08"
                                      "5"
                                      "    *** Updating DMI have some problem ***    ",
                                      "\x08"
                                      "5"
                                      "       === Press any key to continue ===      $"};
const char* const original_put_back[] = {"\x10"
                                         "\x09"
                                         " ===  NOT REPLACED: ORIGINAL PUT BACK  === $"};
const char* const show_only_window[] = {"\x0F"
                                        "5"
                                        "  ********** "
                                        "\x0F"
                                        "\x0D"
                                        "The DMI Component is Show Only"
                                        "\x0F"
                                        "5"
                                        " ********* $"};

namespace {

const char* const kTypeLabel[] = {"\x06"
                                  "8"
                                  "Type : $"};
const char* const kHandleLabel[] = {"\x06"
                                    "8"
                                    "Handle : $"};

#define OK \
  "\x10"   \
  "2"
#define FAULT \
  "\x10"      \
  "\x09"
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

void clear_title_line() { ui::fill_window(ui::kFormTitleLine, ui::kFormColour); }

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
constexpr const char* kFormNameColour = "\x07"
                                        "8";

}  // namespace

const TypeDescriptor* descriptor_of(const Panels& panels, uint8_t type) { return panels.registry.find(type); }

void show_short_name(std::string_view name, uint8_t row, uint16_t* colour_override) {
  const int length = static_cast<int>(name.size());
  show_in_colour(static_cast<uint8_t>(13 - (length + 3) / 2), row,
                 "\x05"
                 "4",
                 name, colour_override);  // 4 on 3
}

void show_labels(std::span<const Field> fields, uint8_t row) {
  for (const Field& f : fields) show_in_colour(kLabelColumn, row++, FORM_LABEL, f.label);
}

void show_form_labels(std::span<const Field> fields, std::span<const uint8_t> formatted, unsigned first) {
  constexpr unsigned kRows = 16;  // rows 8 to 23
  constexpr uint8_t kMarkColumn = 23, kMarkColour = 0x75;
  unsigned place = 0;
  for (const Field& f : fields) {
    if (!field_present(f, formatted)) continue;
    if (place >= first && place < first + kRows)
      show_in_colour(kLabelColumn, static_cast<uint8_t>(kFirstFieldRow + place - first), FORM_LABEL, f.label);
    ++place;
  }
  if (first > 0) ui::put_cell(kMarkColumn, kFirstFieldRow, 0x18, kMarkColour);
  if (place > first + kRows) ui::put_cell(kMarkColumn, kFirstFieldRow + kRows - 1, 0x19, kMarkColour);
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

void show_form(EditSession& form, uint8_t mode) {
  clear_title_line();
  ui::ScreenText title = mode == kAddTitle      ? title_add
                         : mode == kDisplayForm ? title_display
                                                : ui::title_edit;
  ui::show_text(32, 4, form.show_only_mode == 1 ? ui::title_show_only : title);
  if (mode != kDisplayForm) return;

  // The form shows the structure as the ROM holds it; in add mode the open
  // structure is the one being built. A structure that can no longer be read shows
  // its header and labels only. The fields later SMBIOS versions added are labelled
  // where the structure holds them.
  const bool read = form.add_mode != 0 || load_structure(form) == bios::DMI_SUCCESS;
  ui::fill_window(ui::kFormFieldsArea, ui::kFormColour);
  const uint8_t type = read ? form.structure.type() : form.dmi.inventory.current_type;
  const TypeDescriptor* descriptor = descriptor_of(form.panels, type);
  ui::show_text(23, 6, kTypeLabel);
  if (descriptor) show_in_colour(30, 6, kFormNameColour, descriptor->form_name);
  ui::show_text(23, 7, kHandleLabel);
  // Four digits, or five for a handle above 9999: every handle is shown whole.
  const uint16_t handle = read ? form.structure.handle() : bios::current_handle(form.dmi.inventory);
  ui::show_number(32, 7, handle, 0x76, handle > 9999 ? 4 : 3);
  if (!descriptor) return;
  const OpenStructure& s = form.structure;
  const size_t length = read ? std::min<size_t>(s.length(), s.bytes.size()) : 0;
  show_form_labels(descriptor->fields, std::span<const uint8_t>(s.bytes.data(), length), 0);
  if (read && form.panels.registry.display) form.panels.registry.display(form, *descriptor);
}

uint16_t reload_structure(bios::Dmi& dmi) {
  std::memset(bios::StructureBuffer(), 0, dmi.dmiStorageSize);
  return bios::get_dmi_structure(dmi);
}

void describe_table(bios::Dmi& dmi, OpenStructure& structure) {
  structure.smbios_revision = bios::current_bios_revision(dmi);
  structure.largest = dmi.dmiStorageSize;
  structure.table.clear();
  const bios::StructureInventory& inventory = dmi.inventory;
  for (int i = 0; i < bios::kInventoryTypes; ++i) {
    const uint8_t type = bios::type_in_order(i);
    for (uint16_t handle : inventory.handles[type]) structure.table.push_back({type, handle});
  }
}

uint16_t load_structure(EditSession& form) {
  OpenStructure& structure = form.structure;
  structure.bytes.clear();
  const uint16_t result = reload_structure(form.dmi);
  if (result == bios::DMI_SUCCESS)
    structure.bytes = structure_image(bios::StructureBuffer(), bios::structure_buffer_size());
  describe_table(form.dmi, structure);
  return result;
}

Changes edit_structure(EditSession& form) {
  const TypeDescriptor* descriptor = descriptor_of(form.panels, form.structure.type());
  if (form.structure.bytes.empty() || !descriptor || !form.panels.registry.edit) return {};
  return form.panels.registry.edit(form, *descriptor);
}

namespace {

void report(Panels& panels, uint16_t code) {
  panels.dmi.inventory.last_status = code;
  show_status(panels);
}

// The structure replaced by another under its handle as one journaled replacement,
// so that the flash holds one or the other whatever happens: the BIOS checks both
// steps and the new structure must fit before the old one is deleted, a refused
// addition leaves the old one in the flash before any window is shown, and a kill
// leaves the old or the new one. The status line says when the old one stayed.
void replace_structure(Panels& panels, const Change& change) {
  ui::open_window(26, 9, commit_window);
  const bios::ReplaceOutcome outcome =
      bios::replace_structure(panels.dmi, change.original, change.replacement);
  report(panels, panels.dmi.inventory.last_status);
  if (outcome.failure == bios::ReplaceFailure::Programming) {
    panels.status_note = original_put_back;
    show_last_status(panels);
  }
}

// The requests of one F10, taken by the BIOS as one: each is checked and applied
// in turn, the first refusal puts the flash back as it was, and the changes reach
// the disk together. The BIOS's answer: its refusal, DMI_READ_ONLY when the disk
// did not take the table, DMI_SUCCESS when every change is in the flash.
uint16_t send_as_one(Panels& panels, const Changes& changes) {
  if (changes.size() == 1)
    return bios::set_dmi_structure(panels.dmi, changes.front().request);  // durable alone
  bios::FlashTransaction transaction;
  if (!transaction.open()) {
    const uint16_t refusal = bios::flash_refusal();
    return refusal != bios::DMI_SUCCESS ? refusal : bios::DMI_CURRENTLY_LOCKED;
  }
  for (const Change& change : changes)
    if (const uint16_t code = bios::set_dmi_structure(panels.dmi, change.request); code != bios::DMI_SUCCESS)
      return code;  // the transaction ends unmade: nothing changed
  std::string reason;
  if (transaction.commit(reason) || transaction.table_written()) return bios::DMI_SUCCESS;
  return bios::DMI_READ_ONLY;
}

}  // namespace

void send_changes(Panels& panels, const Changes& changes) {
  if (changes.empty()) return;
  // A request the editor could not build: nothing goes, and the reason is reported.
  for (const Change& change : changes)
    if (change.kind == Change::Kind::Refused) return report(panels, change.code);
  // A replacement is one journaled operation of its own (an editor asks for it alone).
  if (changes.front().kind == Change::Kind::Replace) return replace_structure(panels, changes.front());
  ui::open_window(26, 9, commit_window);
  report(panels, send_as_one(panels, changes));
}

void commit_change(EditSession& form) { send_changes(form.panels, edit_structure(form)); }

void show_status(Panels& panels) {
  ++panels.status_reports;
  panels.status_note = nullptr;
  show_last_status(panels);
  if (panels.dmi.inventory.last_status != 0) {
    ui::open_window(26, 9, problem_window);
    panels.input.read_key();
    bios::get_dmi_structure(panels.dmi);
  }
}

void show_last_status(Panels& panels) {
  uint16_t& last_status = panels.dmi.inventory.last_status;
  last_status &= 0x00FF;
  clear_title_line();
  if (panels.status_note)
    ui::show_text(32, 4, panels.status_note);
  else if (ui::ScreenText message = status_message(static_cast<uint8_t>(last_status)))
    ui::show_text(32, 4, message);
}

void check_value_change(EditSession& form, uint8_t field) {
  form.value_change_refused = 0;
  if (form.add_mode != 0) return;
  if (form.show_only_mode == 1) {
    form.show_only_notice_shown = 0;
    form.value_change_refused = 1;
    return;
  }
  if (form.field_editable(field) != 0) return;
  show_only_notice(form);
  form.show_only_notice_shown = 0;
  form.value_change_refused = 1;
}

void check_string_change(EditSession& form, uint8_t field) {
  form.string_read_only = 0;
  if (form.add_mode == 0 && (form.field_editable(field) == 0 || form.show_only_mode == 1))
    form.string_read_only = 1;
}

void show_only_notice(EditSession& form) {
  if (form.add_mode != 0) return;
  ui::open_window(22, 10, show_only_window);
  form.input.read_key();
  show_form(form, kDisplayForm);
  show_form(form, kEditTitle);
  form.show_only_notice_shown = 1;
}

}  // namespace forms
