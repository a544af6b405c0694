// The key loop of an editor: the field cursor, + and - on enumerations, digits on
// numbers, the check list of a bit list, strings and texts in the line editor, and
// how Esc and F10 end it.
#include "editors/editor.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "editors/editor_internal.h"
#include "forms/component_form.h"
#include "pc/text.h"
#include "smbios/bytes.h"
#include "ui/bit_list.h"
#include "ui/colours.h"
#include "ui/keyboard.h"
#include "ui/line_editor.h"
#include "ui/list_panel.h"
#include "ui/screen.h"

namespace editors {

namespace {

bool is_plus(uint16_t k) { return k == ui::key::Plus || k == ui::key::PadPlus; }

// A typed value refused: the message in a box until a key, the cursor staying on
// the field (unless the key was Esc, which leaves the form).
void show_refusal(Editor& editor, const std::string& why) {
  const std::string message = std::string(NOTE_TEXT " ") + why + " $";
  const char* const lines[] = {message.c_str()};
  ui::Input& input = editor.form.input;
  const uint16_t ended_by = input.last_key;
  ui::edit_field(input, 22, 10, lines, nullptr, 0, ui::kFramed, 0);
  input.last_key = input.last_key == ui::key::Esc || ended_by == ui::key::Esc ? ui::key::Esc : 0;
  if (editor.first_shown != 0) show_window(editor);  // the box may have covered rows of a scrolled form
}
bool is_minus(uint16_t k) { return k == ui::key::Minus || k == ui::key::PadMinus; }

// + and - on an Option field: the next or previous value of its enumeration.
void step_option(Editor& editor, uint8_t field, int direction) {
  const Field& f = editor.layout_of(field);
  if (f.kind != FieldKind::Option || !f.choices) return;
  const auto next = step_choice(*f.choices, static_cast<uint16_t>(editor.value(field)), direction);
  erase_field_value(editor, field);
  editor.set_value(field, next);
  show_field_value(editor, field);
}

// check_value_change for the field under the cursor. The show-only notice draws
// the form again from its top; a scrolled form is drawn again where it stood.
bool change_refused(const Editor& editor, uint8_t field) {
  forms::check_value_change(editor.form, field);
  if (editor.form.value_change_refused != 1) return false;
  if (editor.form.show_only_mode == 0 && editor.first_shown != 0) show_window(editor);
  return true;
}

// A typed key on a Typed field: the first digit replaces the value (so does a
// digit on a value the field shows by a name, "Not Provided"), each further digit
// is appended. A digit that would take the value past what the field holds, or
// past the digits it takes, is refused with a message, and the field goes back to
// the value it had before typing began.
void type_digit(Editor& editor, uint8_t field) {
  if (change_refused(editor, field)) return;
  const Field& f = editor.layout_of(field);
  uint16_t& last_key = editor.form.input.last_key;
  const auto c = static_cast<uint8_t>(last_key & 0xFF);
  const int digit = platform::hex_digit_value(static_cast<char>(c));
  if (digit < 0 || (!f.number.hex && digit > 9)) return;
  last_key = static_cast<uint16_t>(digit);
  uint64_t v = editor.value(field);
  if (editor.digit_entry == 0 || editor.typing_field != field) {
    editor.typing_from = v;
    editor.typing_field = field;
  }
  const bool named = f.choices && listed_text(*f.choices, static_cast<uint16_t>(v)) != nullptr;
  if (editor.digit_entry == 0 || named) {
    v = 0;
    editor.digit_entry = 1;
  }
  const uint64_t base = f.number.hex ? 16 : 10;
  const unsigned most =
      std::clamp<unsigned>(std::max(f.number.digits, f.number.typed), 1, f.number.hex ? 16 : 19);
  uint64_t below_top = 1;  // base^(most - 1): a value from there on has all its digits
  for (unsigned i = 1; i < most; ++i) below_top *= base;
  if (v >= below_top) {
    return refuse_typed_value(editor, field, "Too many digits: this field takes " + std::to_string(most));
  }
  v = v * base + static_cast<uint64_t>(digit);
  if (v > field_maximum(f)) {
    NumberFormat shown = f.number;
    shown.unit = nullptr;
    shown.unpadded = true;
    return refuse_typed_value(
        editor, field, "Too large: this field holds at most " + format_number(field_maximum(f), shown));
  }
  erase_field_value(editor, field);
  editor.set_value(field, v);
  show_field_value(editor, field);
  after_change(editor, field);
}

// The check list of a bit-list field over the bytes the structure holds (a field of
// one or two bytes with a mask: over its bits only).
void open_bit_list(Editor& editor, uint8_t field) {
  const Field& f = editor.layout_of(field);
  if (!f.bits) return;
  const unsigned offset = editor.offset_of(field);
  unsigned width = forms::field_bytes(f);
  for (unsigned b = 0; b < f.later_bytes && offset + width < editor.length; ++b) ++width;
  uint8_t bytes[16] = {};
  const bool masked = f.mask != 0;
  if (masked) {
    const uint32_t v = editor.value(field);
    for (unsigned i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(v >> (8 * i));
    width = 4;
  } else {
    for (unsigned i = 0; i < width && i < sizeof bytes; ++i) bytes[i] = editor.formatted[offset + i];
  }
  ui::edit_bit_list(editor.form.input, editor.form, f.column, editor.row_of(field), f.bits->title,
                    f.bits->items, std::span<uint8_t>(bytes, std::min<size_t>(width, sizeof bytes)));
  if (editor.first_shown != 0) show_window(editor);  // a notice may have drawn the form's top
  const uint16_t k = editor.form.input.last_key;
  if (k != ui::key::Enter && k != ui::key::F10) return;
  if (masked) {
    editor.set_value(field, platform::get_dword(bytes));
  } else {
    for (unsigned i = 0; i < width && i < sizeof bytes; ++i) editor.formatted[offset + i] = bytes[i];
  }
  after_change(editor, field);
}

// A Text field under the cursor: its text edited in place with the line editor,
// then taken back as the value it names. A text that names no value this field
// holds is refused with a message, and the cursor stays on the field.
void edit_text_field(Editor& editor, uint8_t field) {
  const Field& f = editor.layout_of(field);
  forms::EditSession& form = editor.form;
  forms::check_string_change(form, field);
  const std::string shown = f.text->show(editor.bytes(), f, editor.smbios_revision());
  char text[kStringLength + 2] = {};
  std::memcpy(text, shown.data(), std::min<size_t>(shown.size(), kStringLength));
  const uint8_t row = editor.row_of(field);
  ui::edit_field(form.input, f.column, row, nullptr, text, kStringLength, ui::kFormField | ui::kClipValue, 0,
                 &form);
  if (form.string_read_only == 0 && shown != text) {
    if (const char* why = f.text->take(text, editor.bytes(), f, editor.smbios_revision()); !why) {
      after_change(editor, field);
    } else {
      show_refusal(editor, *why ? std::string(why)
                                : std::string("Not a value of this field: type e.g. ") + f.text->example);
    }
  }
  ui::fill_window(f.column, row, 79, row, kFormColour);
  show_field_value(editor, field);
}

// Up, Down, PgUp, PgDn, Home and End over the fields the structure holds, through
// the one list component: Up and Down wrap at both ends, the form scrolling a row
// as the cursor passes its top or bottom row and to its top or bottom as the cursor
// wraps; PgUp and PgDn move a page (16 rows), Home and End go to the first and last
// field. Returns false for any other key.
bool move_cursor(Editor& editor, uint16_t key) {
  if (!is_moving_key(key)) return false;
  const unsigned count = editor.present_count;
  if (count == 0) return true;
  ui::ListPanel list({.top = kFirstFieldRow, .rows = kFormRows, .wrap = ui::ListPanel::Wrap::Always});
  list.set_count(count);
  list.set_view(editor.first_shown, static_cast<unsigned>(std::max(editor.place_of(editor.field), 0)));
  list.on_key(key);
  editor.field = editor.order[list.place()];
  if (list.first() == editor.first_shown) return true;
  editor.first_shown = static_cast<uint8_t>(list.first());
  show_window(editor);
  return true;
}

void end_editor(Editor& editor) {
  editor.form.show_only_mode = 0;
  if (editor.ops.finish) editor.ops.finish(editor);
  editor.ended = true;
}

void handle_f10(Editor& editor) {
  if (editor.form.show_only_mode == 1 && !(editor.ops.show_only_f10 && editor.ops.show_only_f10(editor)))
    return;
  if (editor.form.add_mode != 0) {
    editor.changes = {assemble_structure(editor)};
    if (editor.changes.front().kind == forms::Change::Kind::Refused)
      editor.form.input.last_key = ui::key::Esc;  // nothing to send
  } else {
    editor.changes = changes_to_send(editor);
    editor.form.input.last_key = ui::key::F10;
  }
  end_editor(editor);
}

}  // namespace

void edit_string(forms::EditSession& form, uint8_t column, uint8_t row, std::string& text,
                 size_t stored_length, uint8_t flags) {
  constexpr size_t kLongString = 255;
  const size_t reach = stored_length <= kStringLength ? kStringLength : std::max(stored_length, kLongString);
  const auto most = static_cast<uint16_t>(std::min<size_t>(reach, 0xFFFF));
  std::vector<char> buffer(most + 1u, '\0');
  std::memcpy(buffer.data(), text.data(), std::min<size_t>(text.size(), most));
  ui::edit_field(form.input, column, row, nullptr, buffer.data(), most, flags, 0, &form);
  text = buffer.data();
}

void refuse_typed_value(Editor& editor, uint8_t field, const std::string& why) {
  erase_field_value(editor, field);  // as wide as the digits typed so far
  editor.set_value(field, editor.typing_from);
  editor.digit_entry = 0;
  show_refusal(editor, why);
  show_field_value(editor, field);
}

void after_change(Editor& editor, uint8_t field) {
  const Field& f = editor.layout_of(field);
  if (!f.twin.follow || !forms::twin_present(f, editor.bytes())) return;
  const uint64_t value = editor.raw(editor.offset_of(field), f.width);
  const uint64_t twin = editor.raw(f.twin.offset, f.twin.width);
  const uint64_t follows = f.twin.follow(value, twin) & width_mask(f.twin.width);
  if (follows == twin) return;
  editor.set_raw(f.twin.offset, f.twin.width, follows);
  show_window(editor);
}

forms::Changes run_editor(forms::EditSession& form, const forms::TypeDescriptor& type) {
  if (form.add_mode != 0 && type.operations && type.operations->prepare_new)
    type.operations->prepare_new(form.structure);
  if (type.operations && type.operations->edit_form) return type.operations->edit_form(form);
  Editor editor(form, type);
  load_working_copies(editor, true);
  if (editor.field_count() == 0) {
    end_editor(editor);
    return {};
  }
  while (!editor.ended) {
    const uint8_t field = editor.field;
    const Field& f = editor.layout_of(field);
    if (f.kind == FieldKind::Text) {
      edit_text_field(editor, field);
    } else if (f.kind == FieldKind::String) {
      forms::check_string_change(form, field);
      const uint8_t row = editor.row_of(field);
      edit_string(form, f.column, row, editor.strings[field],
                  stored_string(editor.stored, f, editor.offset_of(field)).size(),
                  ui::kFormField | ui::kClipValue);
      ui::fill_window(f.column, row, 79, row, kFormColour);
      show_field_value(editor, field);
    } else {
      highlight_field(editor, field);
      form.input.read_key();
      highlight_field(editor, field);
    }

    if (editor.ops.key && editor.ops.key(editor)) continue;
    const uint16_t k = form.input.last_key;
    if (move_cursor(editor, k)) {
      if (type.moves_restart_digits) editor.digit_entry = 0;
    } else if (is_plus(k) || is_minus(k)) {
      if (change_refused(editor, field)) continue;
      const int direction = is_plus(k) ? 1 : -1;
      if (!(editor.ops.step && editor.ops.step(editor, field, direction)))
        step_option(editor, field, direction);
      after_change(editor, field);
    } else if (k == ui::key::Enter) {
      form.bit_list_field = field;
      if (f.kind == FieldKind::BitList) {
        open_bit_list(editor, field);
        if (form.input.last_key == ui::key::F10) handle_f10(editor);
      }
    } else if (k == ui::key::F10) {
      handle_f10(editor);
    } else if (k == ui::key::Esc) {
      end_editor(editor);
    } else if (f.kind == FieldKind::Typed) {
      type_digit(editor, field);
    } else if (type.check_other_keys) {
      change_refused(editor, field);
    }
  }
  return std::move(editor.changes);
}

}  // namespace editors
