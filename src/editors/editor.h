// What every structure editor shares: the form geometry, the field cursor, the
// common key map, how each kind of field is shown and changed, the working copies,
// the requests F10 sends for an existing structure and the structure it assembles
// in add mode.
//
// A type's module describes its fields in one table of Field entries, each with its
// label, built with the small constexpr builders of forms/field_table.h from the
// shared field kinds (strings, enumerations with their SMBIOS codes, typed numbers,
// bit lists, values shown only), and gets its display and edit operations from
// display_structure and run_editor. What F10 asks to send follows from that table:
// every value a field changes is compared and sent once, the values in the order
// of their offsets, fields that share a byte or word together; the editor returns
// the requests and the component form sends them. What a type does
// differently goes into the optional operations of its EditorLayout. The module
// exports its type's descriptor (forms/type_descriptor.h); the registry
// (registry.h) lists them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "editors/field_kinds.h"
#include "forms/changes.h"
#include "forms/edit_session.h"
#include "ui/screen_text.h"

namespace editors {

// Characters a string field takes; a stored string longer than that is edited whole.
inline constexpr int kStringLength = 64;
inline constexpr int kMaxFields = 40;  // field indexes of the longest form (the Memory Device's)
inline constexpr int kFormRows = 16;   // rows 8 to 23: a form with more fields scrolls

// The field description and its builders are the forms' (forms/field_table.h).
using forms::before_unit;
using forms::bit_list_field;
using forms::c_hex;
using forms::decimal_field;
using forms::Field;
using forms::FieldKind;
using forms::fixed_string;
using forms::handle_field;
using forms::hex_field;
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
using forms::typed_digits;
using forms::with_later_bytes;
using forms::with_names;
using forms::with_twin;
using forms::with_unit;

struct Editor;

// A later field that holds a value the form edits in another form (SMBIOS 3.1's
// 32-bit cache sizes, Processor Family 2): where the structure holds it, F10 sends
// it right after the value it follows, so that readers of either see the same.
struct Twin {
  uint8_t offset;       // the value the form edits, as F10 sends it
  uint8_t twin_offset;  // the twin: a byte, word or dword at its offset
  uint8_t twin_width;
  // The twin for the value's new bytes, given the twin as the form holds it.
  uint32_t (*follow)(uint32_t value, uint32_t twin);
};

struct EditorLayout {
  uint8_t fixed_length;  // the SMBIOS 2.0 formatted length: where add mode puts the strings
  std::span<const Field> fields;
  uint32_t add_change_mask = 0x0000FFFF;
  std::span<const Twin> twins = {};
  // false for a type whose unhandled keys do not call check_value_change.
  bool check_other_keys = true;
  // true: Up and Down clear the digit-entry flag, so the first digit typed after the
  // cursor came to a field replaces its value. false: the flag, once set by the
  // first digit of the run, stays set until the editor ends.
  bool moves_restart_digits = true;

  // Optional operations of the type (null: the common behaviour).
  // Loading rules: defaults put into the working copies when the editor starts.
  void (*load)(Editor&) = nullptr;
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
  // Add mode, after the common assembly: the type's own bytes (the structure being
  // built in the StructureBuffer, `length` bytes long so far); returns the new
  // length, or 0 when the structure does not fit.
  size_t (*assemble)(Editor&, size_t length) = nullptr;
  // Every exit, by Esc or F10: the type's own flags back to 0.
  void (*finish)(Editor&) = nullptr;
  // After the user changed a field's value (typed, stepped, in the check list or
  // as a text): the type keeps the fields that hold the same value in another form
  // in step with it. The form is drawn again afterwards.
  void (*changed)(Editor&, uint8_t field) = nullptr;
};

// The working copies of one run of an editor, in the form's edit session.
struct Editor {
  Editor(forms::EditSession& session, const EditorLayout& editor_layout)
      : form(session), layout(&editor_layout) {}

  forms::EditSession& form;
  const EditorLayout* layout;
  std::string strings[kMaxFields];   // by field index
  uint8_t formatted[264] = {};       // the formatted area as loaded, and the values as changed
  uint8_t length = 0;                // the structure's length byte: where its formatted area ends
  uint8_t offsets[kMaxFields] = {};  // where each field's value stands in this structure
  uint8_t order[kMaxFields] = {};    // the fields this structure holds, in form order
  uint8_t present_count = 0;
  uint8_t first_shown = 0;  // the place in `order` of the field on row 8 (the form scrolls)
  uint8_t field = 0;        // the field cursor
  uint8_t digit_entry = 0;  // 1 once a digit was typed on the field under the cursor
  bool ended = false;
  forms::Changes changes;  // what F10 asked to send

  uint8_t field_count() const { return static_cast<uint8_t>(layout->fields.size()); }
  const Field& layout_of(uint8_t f) const { return layout->fields[f]; }
  uint8_t offset_of(uint8_t f) const { return offsets[f]; }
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
  uint32_t value(uint8_t f) const;
  void set_value(uint8_t f, uint32_t v);
  uint32_t raw(unsigned offset, unsigned width) const;
  void set_raw(unsigned offset, unsigned width, uint32_t v);
  // True when the structure as stored holds the field's bytes (its length byte
  // reaches past them): loading rules leave the other fields alone.
  bool stored_here(uint8_t f) const;
};

// Loads the working copies from the StructureBuffer (strings the SMBIOS way, whole;
// values from their offsets). `apply_rules`: run the type's loading rules.
void load_working_copies(Editor& editor, bool apply_rules);

// The display operation: every field's value as the StructureBuffer holds it
// (`apply_rules`: with the type's loading rules, for a type whose form shows its
// defaults). The buffer is not changed.
void display_structure(forms::EditSession& form, const EditorLayout& layout, bool apply_rules = false);
// The edit operation: the key loop until Esc or F10; what F10 asked to send.
forms::Changes run_editor(forms::EditSession& form, const EditorLayout& layout);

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
// The number at `number_offset` when it names no string of the set (past its end); 0
// when it names one or none.
uint8_t dangling_number(unsigned number_offset);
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
// F10 in edit mode: one request per changed field, strings first in field order,
// the structure read again after them, then the changed values in the order of
// their offsets. F10 in add mode: the whole structure assembled in the
// StructureBuffer and one AddStructure request for it; refused
// (DMI_ADD_STRUCTURE_FAILED) when it does not fit the buffer.
forms::Changes changes_to_send(const Editor& editor);
forms::Change assemble_structure(Editor& editor);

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
