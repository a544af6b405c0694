// What every structure editor shares: the form geometry, the field cursor, the
// common key map, how each kind of field is shown and changed, the working copies,
// the requests F10 sends for an existing structure and the structure it assembles
// in add mode.
//
// A type's module describes its fields in a table (EditorLayout) and gets its
// display and edit operations from display_structure and run_editor; what a type
// does differently goes into the optional operations of its EditorLayout.
#pragma once

#include <cstdint>
#include <string_view>

#include "ui/screen_text.h"

namespace editors {

inline constexpr int kStringLength = 64;  // characters a string working copy holds
inline constexpr int kMaxFields = 13;     // field indexes 0 to 12

enum class FieldKind : uint8_t {
  String,   // edited in place with edit_field; offset: its string-number byte
  Option,   // stepped with + and -; its texts (or the type's own operations) show it
  Hex,      // typed digit by digit in hexadecimal
  Decimal,  // typed digit by digit in decimal
  BitList,  // "Press [ENTER] for detail": the check list on Enter
};

struct FieldLayout {
  FieldKind kind;
  uint8_t row;     // screen row (8 + field index as a rule)
  uint8_t column;  // value column
  uint8_t offset;  // String: the string-number byte; other kinds: the stored value
  uint8_t width = 1;   // bytes of the stored value: 1, 2 or 4
  uint32_t mask = 0;   // the bits of the stored value the field owns; 0: all of them
  uint8_t digits = 0;  // Hex and Decimal: the digits shown
  // Option: one ScreenText string per value (index = the field's value, each with
  // its colour escape and closing "$"). BitList: the check list's items.
  const char* const* texts = nullptr;
  uint8_t text_count = 0;
  const char* title = nullptr;  // BitList: the check list's title
};

// A value of the formatted area that F10 compares and sends on its own (fields
// packed into one byte or word are sent together as that byte or word).
struct StoredValue {
  uint8_t offset;
  uint8_t width;             // 1 ByteChanged, 2 WordChanged, 4 DoubleWordChanged
  bool sign_extended = false;  // ChangeValue widened with the value's sign
};

struct Editor;

struct EditorLayout {
  uint8_t fixed_length;  // the SMBIOS 2.0 formatted length: where add mode puts the strings
  const FieldLayout* fields;
  uint8_t field_count;
  const StoredValue* values = nullptr;  // in the order F10 sends them
  uint8_t value_count = 0;
  uint32_t add_change_mask = 0x0000FFFF;
  // false for a type whose unhandled keys do not call check_value_change.
  bool check_other_keys = true;
  // true: Up and Down clear the digit-entry flag, so the first digit typed after the
  // cursor came to a field replaces its value. false: the flag, once set by the
  // first digit of the run, stays set until the editor ends.
  bool moves_restart_digits = true;

  // Optional operations of the type (null: the common behaviour).
  // Loading rules: defaults put into the working copies when the editor starts.
  void (*load)(Editor&) = nullptr;
  // Prints a non-string field's value; true when it did.
  bool (*show_value)(const Editor&, uint8_t field) = nullptr;
  // The number of value cells the highlight inverts; a negative result: the common rule.
  int (*value_cells)(const Editor&, uint8_t field) = nullptr;
  // The hint line of a field (outside show-only mode); null result: the common one.
  ui::ScreenText (*hint)(const Editor&, uint8_t field) = nullptr;
  // + (1) and - (-1) on a field; true when it handled the key.
  bool (*step)(Editor&, uint8_t field, int direction) = nullptr;
  // A typed decimal digit: the field's new value.
  uint32_t (*decimal_digit)(const Editor&, uint8_t field, uint32_t value, uint8_t digit) = nullptr;
  // A key of the type's own, before the common key map; true when it handled it
  // (setting `ended` ends the editor).
  bool (*key)(Editor&) = nullptr;
  // F10 in show-only mode: true when the type sends its changes all the same.
  bool (*show_only_f10)(Editor&) = nullptr;
  // Every exit, by Esc or F10: the type's own flags back to 0.
  void (*finish)(Editor&) = nullptr;
};

// The working copies of one run of an editor.
struct Editor {
  const EditorLayout* layout = nullptr;
  char strings[kMaxFields][kStringLength + 2] = {};  // by field index
  uint8_t formatted[260] = {};  // the non-string values, at their offsets
  uint8_t field = 0;            // the field cursor
  uint8_t digit_entry = 0;      // 1 once a digit was typed on the field under the cursor
  bool ended = false;

  const FieldLayout& layout_of(uint8_t f) const { return layout->fields[f]; }
  // The field's value: its bits of the stored value, shifted down.
  uint32_t value(uint8_t f) const;
  void set_value(uint8_t f, uint32_t v);
  uint32_t raw(unsigned offset, unsigned width) const;
  void set_raw(unsigned offset, unsigned width, uint32_t v);
};

// Loads the working copies from the StructureBuffer (strings the SMBIOS way, at
// most 64 characters; values from their offsets). `apply_rules`: run the type's
// loading rules.
void load_working_copies(Editor& editor, const EditorLayout& layout, bool apply_rules);

// The display operation: every field's value as the StructureBuffer holds it.
void display_structure(const EditorLayout& layout);
// The edit operation: the key loop until Esc or F10.
void run_editor(const EditorLayout& layout);

// Pieces the types use for fields of their own.
void show_string_value(uint8_t column, uint8_t row, std::string_view text);
void show_field_value(const Editor& editor, uint8_t field);
void highlight_field(const Editor& editor, uint8_t field);
// F10 in edit mode: one request per changed field, strings first in field order,
// then the values in their order. F10 in add mode: the whole structure assembled in
// the SetRequest; false when it does not fit the buffer (the refusal is shown).
void send_changes(Editor& editor);
bool assemble_structure(Editor& editor);

// Hint lines of the fields (string fields use the line editor's).
extern const char* const hint_option_field[];
extern const char* const hint_hex_field[];
extern const char* const hint_decimal_field[];
extern const char* const hint_detail_field[];
extern const char* const null_text[];
extern const char* const detail_text[];

// A type whose editor does not exist yet: its form shows the header and labels,
// and Enter leaves it at once as Esc would.
void edit_without_editor();

}  // namespace editors
