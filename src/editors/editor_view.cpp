// The view of an editor: each field's value as the form shows it (its text, where
// it starts, how many cells it takes, its colour), the highlight and hint line of
// the field under the cursor, and the form's rows drawn again.
#include <algorithm>
#include <string>

#include "editors/editor.h"
#include "editors/editor_internal.h"
#include "forms/component_form.h"
#include "ui/colours.h"
#include "ui/line_editor.h"
#include "ui/screen.h"

namespace editors {

const char* const hint_option_field[] = {
    HINT_KEY "\x18\x19" HINT_TEXT "-Move cursor " HINT_KEY "F10" HINT_TEXT "-Update DMI " HINT_KEY
             "ESC" HINT_TEXT "-Abort " HINT_KEY "+-" HINT_TEXT "-Modify Option/Value                  $"};
const char* const hint_hex_field[] = {HINT_KEY "\x18\x19" HINT_TEXT "-Move cursor " HINT_KEY "F10" HINT_TEXT
                                               "-Update DMI " HINT_KEY "ESC" HINT_TEXT "-Abort " HINT_KEY
                                               "0..9" HINT_TEXT "/" HINT_KEY "A..F" HINT_TEXT
                                               "-Modify Value                  $"};
const char* const hint_decimal_field[] = {
    HINT_KEY "\x18\x19" HINT_TEXT "-Move cursor " HINT_KEY "F10" HINT_TEXT "-Update DMI " HINT_KEY
             "ESC" HINT_TEXT "-Abort " HINT_KEY "0..9" HINT_TEXT "-Modify Value                       $"};
const char* const hint_detail_field[] = {
    HINT_KEY "\x18\x19" HINT_TEXT "-Move cursor " HINT_KEY "F10" HINT_TEXT "-Update DMI " HINT_KEY
             "ENTER" HINT_TEXT "-Accept " HINT_KEY "ESC" HINT_TEXT "-Abort                            $"};

const char* const hint_shown_field[] = {HINT_KEY "\x18\x19" HINT_TEXT "-Move cursor " HINT_KEY "F10" HINT_TEXT
                                                 "-Update DMI " HINT_KEY "ESC" HINT_TEXT
                                                 "-Abort                                         $"};

const char* const null_text[] = {FORM_NULL "Null$"};
const char* const detail_text[] = {FORM_VALUE "Press [ENTER] for detail$"};

namespace {

// A value as it stands on screen: where it starts, its text, and whether it comes
// from the form's lists.
struct Placed {
  uint8_t column = 0;
  std::string text;
  bool listed = true;
  bool detail = false;  // "Press [ENTER] for detail"
};

// A number as a field shows it: by its name where the field names it ("Unknown"),
// else in the field's format (with its "0x" and its unit).
std::string number_text(const Field& f, uint64_t value) {
  if (f.choices)
    if (const char* name = listed_text(*f.choices, static_cast<uint16_t>(value))) return name;
  return format_number(value, f.number);
}

Placed place_value(const Editor& editor, uint8_t field) {
  const Field& f = editor.layout_of(field);
  Placed p;
  p.column = f.column;
  switch (f.kind) {
    case FieldKind::String: break;
    case FieldKind::BitList:
      p.detail = true;
      p.text = "Press [ENTER] for detail";
      break;
    case FieldKind::Text: p.text = f.text->show(editor.bytes(), f, editor.smbios_revision()); break;
    case FieldKind::Option:
    case FieldKind::Typed:
    case FieldKind::Shown: {
      const uint64_t own = editor.ops.shown_number ? editor.ops.shown_number(editor, field) : kNoNumber;
      if (own != kNoNumber) {
        p.text = format_number(own, {.digits = f.choices ? f.choices->digits : f.number.digits});
      } else if (f.kind == FieldKind::Typed) {
        p.text = number_text(f, editor.value(field));
      } else if (f.choices) {
        ShownChoice shown = describe(*f.choices, static_cast<uint16_t>(editor.value(field)));
        p.text = std::move(shown.text);
        p.listed = shown.listed;
      } else {
        p.text = format_number(editor.value(field), f.number);
      }
      const int digits = f.choices ? f.choices->digits : f.number.digits;
      const int wider = static_cast<int>(p.text.size()) - std::max(digits, 1);
      if (f.number.before_unit && wider > 0) p.column = static_cast<uint8_t>(std::max(1, f.column - wider));
      break;
    }
  }
  return p;
}

int common_value_cells(const Editor& editor, uint8_t field) {
  if (editor.layout_of(field).kind == FieldKind::String) return 0;
  return static_cast<int>(place_value(editor, field).text.size());
}

// The cells a field's value takes from its value column on.
int value_cells(const Editor& editor, uint8_t field) {
  if (editor.ops.value_cells) {
    const int cells = editor.ops.value_cells(editor, field);
    if (cells >= 0) return cells;
  }
  return common_value_cells(editor, field);
}

// Where a field's value starts: left of its value column for a wide number before
// a unit; at the value column for a type that counts its own cells.
uint8_t value_column(const Editor& editor, uint8_t field) {
  return editor.ops.value_cells ? editor.layout_of(field).column : place_value(editor, field).column;
}

// Prints a plain text at a position in the value colour (or the colour of values
// outside the lists), cut at column 79.
void show_plain(uint8_t column, uint8_t row, const std::string& text, bool listed) {
  std::string line = listed ? FORM_VALUE : FORM_NULL;
  for (unsigned char c : text) line.push_back(c < 0x20 ? '?' : static_cast<char>(c));
  line.push_back('$');
  const char* const list[] = {line.c_str()};
  ui::show_text(static_cast<uint8_t>(column | ui::kClip), row, list);
}

std::string bad_string_text(uint8_t number) { return "<bad string " + std::to_string(number) + ">"; }

// A string field's number (at `offset`) when it points past the set; a fixed
// number names no byte.
uint8_t dangling_of(const Editor& editor, const Field& f, uint8_t offset) {
  return f.string_number != 0 ? 0 : editor.stored.dangling_number(offset);
}

}  // namespace

void show_string_value(uint8_t column, uint8_t row, std::string_view text, uint8_t dangling) {
  if (!text.empty())
    show_plain(column, row, std::string(text), true);
  else if (dangling != 0)
    show_plain(column, row, bad_string_text(dangling), false);
  else
    ui::show_text(column, row, null_text);
}

int string_value_cells(std::string_view text, uint8_t dangling) {
  if (!text.empty()) return static_cast<int>(text.size());
  return dangling != 0 ? static_cast<int>(bad_string_text(dangling).size()) : 4;  // "Null"
}

void show_value_text(uint8_t column, uint8_t row, const std::string& text, bool listed) {
  show_plain(column, row, text, listed);
}

void show_field_value(const Editor& editor, uint8_t field) {
  if (!editor.visible(field)) return;
  const Field& f = editor.layout_of(field);
  const uint8_t row = editor.row_of(field);
  if (f.kind == FieldKind::String) {
    show_string_value(f.column, row, editor.strings[field], dangling_of(editor, f, editor.offset_of(field)));
    return;
  }
  if (editor.ops.show_value && editor.ops.show_value(editor, field)) return;
  const Placed p = place_value(editor, field);
  if (p.detail)
    ui::show_text(p.column, row, detail_text);
  else
    show_plain(p.column, row, p.text, p.listed);
}

void erase_field_value(const Editor& editor, uint8_t field) {
  const int cells = value_cells(editor, field);
  if (cells <= 0 || !editor.visible(field)) return;
  const uint8_t column = value_column(editor, field);
  const uint8_t row = editor.row_of(field);
  ui::fill_window(column, row, static_cast<uint8_t>(std::min(79, column + cells - 1)), row, kFormColour);
}

void highlight_field(const Editor& editor, uint8_t field) {
  const Field& f = editor.layout_of(field);
  if (f.kind == FieldKind::String || f.kind == FieldKind::Text || !editor.visible(field)) return;
  ui::ScreenText hint = nullptr;
  if (editor.form.show_only_mode == 1) {
    hint = ui::hint_show_only;
  } else {
    if (editor.ops.hint) hint = editor.ops.hint(editor, field);
    if (!hint) {
      switch (f.kind) {
        case FieldKind::Option: hint = hint_option_field; break;
        case FieldKind::Typed: hint = f.number.hex ? hint_hex_field : hint_decimal_field; break;
        case FieldKind::BitList: hint = hint_detail_field; break;
        case FieldKind::Shown: hint = f.choices ? hint_option_field : hint_decimal_field; break;
        case FieldKind::String:
        case FieldKind::Text: break;
      }
    }
  }
  if (hint) ui::show_text(1, 25, hint);
  const int cells = std::min(value_cells(editor, field), 64);
  const uint8_t column = value_column(editor, field);
  const uint8_t row = editor.row_of(field);
  if (cells > 0) ui::invert_area(column, row, static_cast<uint8_t>(std::min(79, column + cells - 1)), row);
}

void display_structure(forms::EditSession& form, const forms::TypeDescriptor& type) {
  const TypeOperations& ops = type.operations ? *type.operations : no_operations();
  if (form.add_mode != 0 && ops.prepare_new) ops.prepare_new(form.structure);
  if (ops.display_form) return ops.display_form(form);
  Editor editor(form, type);
  load_working_copies(editor, ops.rules_on_display);
  for (uint8_t i = 0; i < editor.field_count(); ++i) show_field_value(editor, i);
  if (ops.after_display) ops.after_display(editor);
}

void show_window(const Editor& editor) {
  ui::fill_window(22, kFirstFieldRow, 79, kFirstFieldRow + kFormRows - 1, kFormColour);
  forms::show_form_labels(editor.type.fields, editor.bytes(), editor.first_shown);
  for (uint8_t i = 0; i < editor.field_count(); ++i) show_field_value(editor, i);
}

}  // namespace editors
