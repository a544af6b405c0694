// The component form: the right-hand area of the main screen (columns 22 to 79,
// rows 4 to 23) in which one structure is shown, edited or built, the commit of
// an editor's changes to the ROM, and the status line that reports every Set DMI
// Structure call.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "forms/edit_session.h"
#include "forms/panels.h"
#include "forms/type_descriptor.h"
#include "ui/screen_text.h"

namespace forms {

// show_form modes.
inline constexpr uint8_t kAddTitle = 1;
inline constexpr uint8_t kDisplayForm = 2;
inline constexpr uint8_t kEditTitle = 3;

// The descriptor of a structure type in the panels' registry, or nullptr when the
// program has no form for it.
const TypeDescriptor* descriptor_of(const Panels& panels, uint8_t type);
// A type's short name in the list area, centred in columns 2 to 20 (colour_override:
// show_text's one-shot override).
void show_short_name(std::string_view name, uint8_t row, uint16_t* colour_override = nullptr);
// Prints the labels of `fields` from column 25 of `row` down, one field a row.
void show_labels(std::span<const Field> fields, uint8_t row);
// The labels of a form: those of the fields a structure (its formatted area
// `formatted`) holds, from the one at place `first` on, on rows 8 to 23; at column
// 23 the marks that more rows stand above (row 8) or below (row 23).
void show_form_labels(std::span<const Field> fields, std::span<const uint8_t> formatted, unsigned first);

// Mode 1: the Add title only; 2: the Display title and the whole form; 3: the Edit
// title only. While the session's show_only_mode is 1 the title is Show only.
void show_form(EditSession& form, uint8_t mode);
// Reads the structure at the inventory's current position into a zeroed
// StructureBuffer. Returns the BIOS's result.
uint16_t reload_structure(bios::Dmi& dmi);
// What an editor is handed beside its structure's bytes: the table's SMBIOS version,
// the other structures' types and handles, the largest structure the BIOS takes.
void describe_table(bios::Dmi& dmi, OpenStructure& structure);
// Reads the structure at the inventory's current position into the form's open
// structure (with describe_table). Returns the BIOS's result; the copy is empty
// when the structure could not be read.
uint16_t load_structure(EditSession& form);
// The editor of the open structure's type, until Esc or F10: what F10 asked to send.
Changes edit_structure(EditSession& form);
// Sends an editor's changes as one: every request is checked and taken by the
// BIOS, or none is (a refusal part-way leaves the flash as it was), and they reach
// the disk together. The progress window shows while they go; the status line
// reports the outcome (a failure: the problem window, a key).
void send_changes(Panels& panels, const Changes& changes);
// The commit of an editor run: edit_structure, then send_changes.
void commit_change(EditSession& form);
// The message of last_status's low byte on row 4; on failure the problem window,
// a key, and the structure read again.
void show_status(Panels& panels);
// Set value_change_refused and string_read_only for a field index.
void check_value_change(EditSession& form, uint8_t field);
void check_string_change(EditSession& form, uint8_t field);
// The show-only box, a key, and the form drawn again (Display, then the Edit title).
void show_only_notice(EditSession& form);

// The last outcome show_status reported (or the panels' status_note in its place)
// on row 4 again.
void show_last_status(Panels& panels);

// Form titles, status messages and windows.
extern const char* const title_add[];
extern const char* const title_display[];
// The status message of a return code's low byte, or nullptr when it has none.
ui::ScreenText status_message(uint8_t code);
extern const char* const commit_window[];
extern const char* const problem_window[];
extern const char* const show_only_window[];
// The status line's note when the BIOS refused a replacing structure after the old
// one was deleted: the flash holds the old one as it was.
extern const char* const original_put_back[];

}  // namespace forms
