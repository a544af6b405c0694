// What every structure editor shares: the form geometry, the field cursor, the
// common key map, how each kind of field is shown and changed, the working copies,
// the requests F10 asks for an existing structure and the structure it assembles
// in add mode.
//
// An editor works on the copy of its structure that the form hands it
// (forms::OpenStructure: the structure's bytes, the table's SMBIOS version and the
// other structures' types and handles): it loads its working copies from that
// copy, compares them with it, and returns the Set DMI Structure requests F10 asks
// for. It calls no BIOS function; the component form sends what it returns.
//
// A type's module describes its fields in one table of Field entries, each with its
// label, built with the small constexpr builders of forms/field_table.h from the
// shared field kinds (strings, enumerations with their SMBIOS codes, typed numbers,
// bit lists, values shown only), and defines its type's descriptor
// (forms/type_descriptor.h) around that table; the registry (registry.h) lists the
// descriptors. What F10 asks to send follows from the table: every value a field
// changes, and its twin, is compared and sent once, the strings first, the values
// in the order of their offsets, fields that share a byte or word together. Only
// what a type does differently goes into its TypeOperations.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editors/field_kinds.h"
#include "forms/changes.h"
#include "forms/edit_session.h"
#include "forms/open_structure.h"
#include "forms/type_descriptor.h"
#include "pc/key_codes.h"
#include "ui/screen_text.h"

namespace editors {

// Characters a string field takes; a stored string longer than that is edited whole.
inline constexpr int kStringLength = 64;
inline constexpr int kMaxFields = 64;  // field indexes of the longest form
inline constexpr int kFormRows = 16;   // rows 8 to 23: a form with more fields scrolls

// The keys that move the form's cursor: Up, Down, PgUp, PgDn, Home and End.
constexpr bool is_moving_key(uint16_t k) {
  return k == platform::key::Up || k == platform::key::Down || k == platform::key::PgUp ||
         k == platform::key::PgDn || k == platform::key::Home || k == platform::key::End;
}

// The field description and its builders are the forms' (forms/field_table.h).
using forms::before_unit;
using forms::bit_list_field;
using forms::c_hex;
using forms::decimal_field;
using forms::dmi;
using forms::dmi_own_format;
using forms::Field;
using forms::FieldKind;
using forms::fixed_string;
using forms::handle_field;
using forms::hex_field;
using forms::keyword;
using forms::kFirstFieldRow;
using forms::label_only;
using forms::later;
using forms::located;
using forms::not_editable;
using forms::option_field;
using forms::plain_number;
using forms::shown_number;
using forms::sign_extended;
using forms::string_field;
using forms::text_field;
using forms::Twin;
using forms::typed_digits;
using forms::with_later_bytes;
using forms::with_names;
using forms::with_twin;
using forms::with_unit;

struct Editor;

// What a type does differently from the common editor; every operation is
// optional (null: the common behaviour).
struct TypeOperations {
  // The whole form, for a type whose form is not a list of fields (On Board
  // Devices): what display and edit do instead of the common editor.
  void (*display_form)(forms::EditSession& form) = nullptr;
  forms::Changes (*edit_form)(forms::EditSession& form) = nullptr;
  // Add mode, before the form shows or edits the new structure: the type fills in
  // what follows from the table (a Memory Controller's module handles).
  void (*prepare_new)(forms::OpenStructure& structure) = nullptr;
  // After the common display: what the form shows beside the fields.
  void (*after_display)(const Editor&) = nullptr;
  // Loading rules: defaults put into the working copies when the editor starts.
  void (*load)(Editor&) = nullptr;
  // The form shows the structure with the loading rules applied: what F10 writes.
  bool rules_on_display = false;
  // Prints a field's value; true when it did.
  bool (*show_value)(const Editor&, uint8_t field) = nullptr;
  // The number a field shows where the type reads it from more than the field's
  // own bits (a size kept in a later field); kNoNumber: the common rule.
  uint64_t (*shown_number)(const Editor&, uint8_t field) = nullptr;
  // The number of value cells the highlight inverts; a negative result: the common rule.
  int (*value_cells)(const Editor&, uint8_t field) = nullptr;
  // The hint line of a field (outside show-only mode); null result: the common one.
  ui::ScreenText (*hint)(const Editor&, uint8_t field) = nullptr;
  // + (1) and - (-1) on a field; true when it handled the key.
  bool (*step)(Editor&, uint8_t field, int direction) = nullptr;
  // A key of the type's own, before the common key map; true when it handled it
  // (setting `ended` ends the editor).
  bool (*key)(Editor&) = nullptr;
  // F10 in show-only mode: true when the type sends its changes all the same.
  bool (*show_only_f10)(Editor&) = nullptr;
  // Add mode, after the common assembly: the type's own bytes in `image` (the
  // structure built so far, with its string-set); false when it cannot build them.
  bool (*assemble)(const Editor&, std::vector<uint8_t>& image) = nullptr;
  // Every exit, by Esc or F10: the type's own flags back to 0.
  void (*finish)(Editor&) = nullptr;
};

// The working copies of one run of an editor, in the form's edit session.
struct Editor {
  Editor(forms::EditSession& session, const forms::TypeDescriptor& descriptor);

  forms::EditSession& form;
  const forms::TypeDescriptor& type;
  const TypeOperations& ops;
  // The structure as the form handed it: what the working copies are compared with.
  const forms::OpenStructure& stored;
  std::string strings[kMaxFields];   // by field index
  uint8_t formatted[264] = {};       // the formatted area as loaded, and the values as changed
  uint8_t length = 0;                // the structure's length byte: where its formatted area ends
  uint8_t offsets[kMaxFields] = {};  // where each field's value stands in this structure
  uint8_t order[kMaxFields] = {};    // the fields this structure holds, in form order
  uint8_t present_count = 0;
  uint8_t first_shown = 0;      // the place in `order` of the field on row 8 (the form scrolls)
  uint8_t field = 0;            // the field cursor
  uint8_t digit_entry = 0;      // 1 once a digit was typed on the field under the cursor
  uint64_t typing_from = 0;     // the value the field had before typing began on it
  uint8_t typing_field = 0xFF;  // the field typing_from belongs to
  bool ended = false;
  forms::Changes changes;  // what F10 asked to send

  uint8_t field_count() const { return static_cast<uint8_t>(type.fields.size()); }
  const Field& layout_of(uint8_t f) const { return type.fields[f]; }
  uint8_t offset_of(uint8_t f) const { return offsets[f]; }
  // The table's SMBIOS version (the DMI BIOS revision): how the text kinds store some values.
  uint8_t smbios_revision() const { return stored.smbios_revision; }
  // The working bytes of the formatted area, as far as the length byte reaches.
  std::span<uint8_t> bytes() { return {formatted, length}; }
  std::span<const uint8_t> bytes() const { return {formatted, length}; }
  // A field's place among those the structure holds; -1 for a later field it does not.
  int place_of(uint8_t f) const;
  bool present(uint8_t f) const { return place_of(f) >= 0; }
  // On the form's rows as it is scrolled now.
  bool visible(uint8_t f) const;
  // The row of a visible field: 8 for the field at the top of the form.
  uint8_t row_of(uint8_t f) const;
  // The field's value: its bits of the stored value, shifted down.
  uint64_t value(uint8_t f) const;
  void set_value(uint8_t f, uint64_t v);
  uint64_t raw(unsigned offset, unsigned width) const;
  void set_raw(unsigned offset, unsigned width, uint64_t v);
  // True when the structure as stored holds the field's bytes (its length byte
  // reaches past them): loading rules leave the other fields alone.
  bool stored_here(uint8_t f) const;
};

// Loads the working copies from the structure the form handed (strings the SMBIOS
// way, whole; values from their offsets). `apply_rules`: run the type's loading rules.
void load_working_copies(Editor& editor, bool apply_rules);

// The display operation: every field's value as the open structure holds it (with
// the type's loading rules where the type shows its defaults).
void display_structure(forms::EditSession& form, const forms::TypeDescriptor& type);
// The edit operation: the key loop until Esc or F10; what F10 asked to send.
forms::Changes run_editor(forms::EditSession& form, const forms::TypeDescriptor& type);
// A typed value the field cannot hold: `why` in a box until a key, and the field
// back to the value it had before typing began.
void refuse_typed_value(Editor& editor, uint8_t field, const std::string& why);
// After the user changed a field's value: its twin follows it (where the structure
// holds the twin and the field says how), and the form is drawn again when it did.
void after_change(Editor& editor, uint8_t field);

// Draws the rows of the form again: the labels and values of the fields from the
// scroll position on, and the marks of rows above and below.
void show_window(const Editor& editor);

// Pieces the types use for fields of their own.
// A string value; an empty one shows as "Null", or, when its string number
// `dangling` points past the string-set, as "<bad string N>", both in the colour of
// values outside the lists.
void show_string_value(uint8_t column, uint8_t row, std::string_view text, uint8_t dangling = 0);
// The cells show_string_value takes.
int string_value_cells(std::string_view text, uint8_t dangling = 0);
// Edits a string working copy in the line editor at the value position: at most 64
// characters, or, when the stored text is longer, up to 255 or its own length if
// that is more, so that a long string is edited whole (never cut), its view
// scrolling within the row.
// A form field in the form's edit session (its show-only mode and read-only string).
void edit_string(forms::EditSession& form, uint8_t column, uint8_t row, std::string& text,
                 size_t stored_length, uint8_t flags);
// A value's text in the value colour, or in the colour of values outside the lists.
void show_value_text(uint8_t column, uint8_t row, const std::string& text, bool listed);
void show_field_value(const Editor& editor, uint8_t field);
void erase_field_value(const Editor& editor, uint8_t field);
void highlight_field(const Editor& editor, uint8_t field);
// F10 in edit mode: one request per changed string, in field order, then one per
// changed value (twins included) in the order of their offsets; a value wider than
// a dword goes as dwords. F10 in add mode: the whole structure assembled and one
// AddStructure request for it; refused (DMI_ADD_STRUCTURE_FAILED) when it is larger
// than the BIOS takes.
forms::Changes changes_to_send(const Editor& editor);
forms::Change assemble_structure(const Editor& editor);

// Hint lines of the fields (string fields use the line editor's).
extern const char* const hint_option_field[];
extern const char* const hint_hex_field[];
extern const char* const hint_decimal_field[];
extern const char* const hint_detail_field[];
// A field the cursor reaches but the form does not change.
extern const char* const hint_shown_field[];
extern const char* const null_text[];
extern const char* const detail_text[];

}  // namespace editors
