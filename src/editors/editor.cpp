#include "editors/editor.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bios/dmi_services.h"
#include "bios/inventory.h"
#include "editors/structure_strings.h"
#include "forms/component_form.h"
#include "smbios/bytes.h"
#include "pc/text.h"
#include "ui/bit_list.h"
#include "ui/colours.h"
#include "ui/keyboard.h"
#include "ui/line_editor.h"
#include "ui/screen.h"

namespace editors {

const char* const hint_option_field[] = {
    HINT_KEY "\x18\x19" HINT_TEXT "-Move cursor " HINT_KEY "F10" HINT_TEXT "-Update DMI " HINT_KEY "ESC" HINT_TEXT "-Abort " HINT_KEY
        "+-" HINT_TEXT "-Modify Option/Value                  $"};
const char* const hint_hex_field[] = {
    HINT_KEY "\x18\x19" HINT_TEXT "-Move cursor " HINT_KEY "F10" HINT_TEXT "-Update DMI " HINT_KEY "ESC" HINT_TEXT "-Abort " HINT_KEY
        "0..9" HINT_TEXT "/" HINT_KEY "A..F" HINT_TEXT "-Modify Value                  $"};
const char* const hint_decimal_field[] = {
    HINT_KEY "\x18\x19" HINT_TEXT "-Move cursor " HINT_KEY "F10" HINT_TEXT "-Update DMI " HINT_KEY "ESC" HINT_TEXT "-Abort " HINT_KEY
        "0..9" HINT_TEXT "-Modify Value                       $"};
const char* const hint_detail_field[] = {
    HINT_KEY "\x18\x19" HINT_TEXT "-Move cursor " HINT_KEY "F10" HINT_TEXT "-Update DMI " HINT_KEY "ENTER" HINT_TEXT "-Accept " HINT_KEY
        "ESC" HINT_TEXT "-Abort                            $"};

const char* const hint_shown_field[] = {
    HINT_KEY "\x18\x19" HINT_TEXT "-Move cursor " HINT_KEY "F10" HINT_TEXT "-Update DMI " HINT_KEY "ESC" HINT_TEXT
             "-Abort                                         $"};

const char* const null_text[] = {FORM_NULL "Null$"};
const char* const detail_text[] = {FORM_VALUE "Press [ENTER] for detail$"};

namespace {

constexpr uint8_t kFormColour = 0x77;

uint8_t* structure() { return bios::StructureBuffer(); }
size_t buffer_size() { return bios::structure_buffer_size(); }

// The lowest set bit of a mask: how far the field's bits are shifted up.
unsigned shift_of(uint32_t mask) {
  unsigned s = 0;
  while (mask != 0 && (mask & 1u) == 0) {
    mask >>= 1;
    ++s;
  }
  return s;
}

// The DMI BIOS revision as the BIOS reports it now: how the text kinds store some values.
uint8_t bios_revision(const Editor& editor) { return bios::current_bios_revision(editor.form.dmi); }

uint32_t width_mask(unsigned width) { return width >= 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1; }

// The largest value a field can hold: its bits of the stored value.
uint32_t field_maximum(const Field& f) {
  const uint32_t bits = f.mask != 0 ? f.mask : width_mask(f.width);
  return bits >> shift_of(bits);
}

bool changes_value(FieldKind kind) {
  return kind == FieldKind::Option || kind == FieldKind::Typed || kind == FieldKind::BitList ||
         kind == FieldKind::Text;
}

// A value of the formatted area that F10 compares and sends as one request.
struct StoredValue {
  uint8_t offset;
  uint8_t width;  // 1 ByteChanged, 2 WordChanged, 4 DoubleWordChanged
  bool sign_extended;
};

// What F10 sends, from the fields the structure holds: each value a field can
// change, once, in the order of the offsets; fields packed into one byte or word
// share it; a value wider than a dword goes as dwords (a 64-bit bit list, a UUID);
// the bytes a later SMBIOS version added to a bit list go one by one, and a
// field's twin with it, where the structure's length holds them.
std::vector<StoredValue> stored_values(const Editor& editor) {
  std::vector<StoredValue> values;
  auto add = [&](unsigned offset, unsigned width, bool sign) {
    for (auto& v : values)
      if (v.offset == offset) {
        v.width = std::max<uint8_t>(v.width, static_cast<uint8_t>(width));
        v.sign_extended = v.sign_extended || sign;
        return;
      }
    values.push_back({static_cast<uint8_t>(offset), static_cast<uint8_t>(width), sign});
  };
  for (uint8_t i = 0; i < editor.field_count(); ++i) {
    const Field& f = editor.layout_of(i);
    if (!changes_value(f.kind) || !editor.present(i)) continue;
    const unsigned offset = editor.offset_of(i);
    const unsigned width = forms::field_bytes(f);
    if (width > 4) {
      for (unsigned at = 0; at < width; at += 4) add(offset + at, std::min(4u, width - at), false);
    } else {
      add(offset, width, f.sign_extended);
    }
    for (unsigned b = 0; b < f.later_bytes; ++b)
      if (offset + width + b < editor.length) add(offset + width + b, 1, false);
    if (f.twin_width != 0 && f.twin_offset + f.twin_width <= editor.length) add(f.twin_offset, f.twin_width, false);
  }
  std::sort(values.begin(), values.end(), [](auto& a, auto& b) { return a.offset < b.offset; });
  return values;
}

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
    case FieldKind::Text: p.text = f.text->show(editor.bytes(), f, bios_revision(editor)); break;
    case FieldKind::Option:
    case FieldKind::Typed:
    case FieldKind::Shown: {
      const uint64_t own = editor.layout->shown_number ? editor.layout->shown_number(editor, field) : kNoNumber;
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
  if (editor.layout->value_cells) {
    const int cells = editor.layout->value_cells(editor, field);
    if (cells >= 0) return cells;
  }
  return common_value_cells(editor, field);
}

// Where a field's value starts: left of its value column for a wide number before
// a unit; at the value column for a type that counts its own cells.
uint8_t value_column(const Editor& editor, uint8_t field) {
  return editor.layout->value_cells ? editor.layout_of(field).column : place_value(editor, field).column;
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

bool is_plus(uint16_t k) { return k == ui::key::Plus || k == ui::key::PadPlus; }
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

// After the user changed a field: the type's own rule for the fields that hold the
// same value in another form, and the form drawn again to show them.
void after_change(Editor& editor, uint8_t field) {
  if (!editor.layout->changed) return;
  editor.layout->changed(editor, field);
  show_window(editor);
}

// A typed key on a Typed field: the first digit replaces the value, each further
// digit is appended and the oldest falls off past the field's digits. A digit that
// would take the value past what the field holds is refused.
void type_digit(Editor& editor, uint8_t field) {
  if (change_refused(editor, field)) return;
  const Field& f = editor.layout_of(field);
  uint16_t& last_key = editor.form.input.last_key;
  const auto c = static_cast<uint8_t>(last_key & 0xFF);
  const int digit = platform::hex_digit_value(static_cast<char>(c));
  if (digit < 0 || (!f.number.hex && digit > 9)) return;
  last_key = static_cast<uint16_t>(digit);
  uint64_t v = editor.value(field);
  if (editor.digit_entry == 0) {
    v = 0;
    editor.digit_entry = 1;
  }
  const uint64_t base = f.number.hex ? 16 : 10;
  uint64_t limit = 1;
  const unsigned typed = std::max(f.number.digits, f.number.typed);
  for (unsigned i = 0; i < std::clamp<unsigned>(typed, 1, 10); ++i) limit *= base;
  v = (v * base + static_cast<uint64_t>(digit)) % limit;
  if (v > field_maximum(f)) return;
  erase_field_value(editor, field);
  editor.set_value(field, static_cast<uint32_t>(v));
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
  ui::edit_bit_list(editor.form.input, editor.form, f.column, editor.row_of(field), f.bits->title, f.bits->items,
                    std::span<uint8_t>(bytes, std::min<size_t>(width, sizeof bytes)));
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
  const std::string shown = f.text->show(editor.bytes(), f, bios_revision(editor));
  char text[kStringLength + 2] = {};
  std::memcpy(text, shown.data(), std::min<size_t>(shown.size(), kStringLength));
  const uint8_t row = editor.row_of(field);
  ui::edit_field(form.input, f.column, row, nullptr, text, kStringLength, ui::kFormField | ui::kClipValue, 0, &form);
  if (form.string_read_only == 0 && shown != text) {
    if (f.text->take(text, editor.bytes(), f, bios_revision(editor))) {
      after_change(editor, field);
    } else {
      const std::string message = std::string(NOTE_TEXT " Not a value of this field: type e.g. ") + f.text->example + " $";
      const char* const lines[] = {message.c_str()};
      const uint16_t ended_by = form.input.last_key;
      ui::edit_field(form.input, 22, 10, lines, nullptr, 0, ui::kFramed, 0);
      form.input.last_key = ended_by == ui::key::Esc ? ended_by : 0;  // stay on the field, unless leaving
    }
  }
  ui::fill_window(f.column, row, 79, row, kFormColour);
  show_field_value(editor, field);
}

// The string a field shows: the one its number byte (at `offset`) names, or its
// fixed number.
std::string_view stored_string(const Field& f, uint8_t offset) {
  return f.string_number != 0 ? structure_string(f.string_number) : field_string(offset);
}

// A string field's number (at `offset`) when it points past the set; a fixed
// number names no byte.
uint8_t dangling_of(const Field& f, uint8_t offset) { return f.string_number != 0 ? 0 : dangling_number(offset); }

// Up (-1) and Down (1): the previous or next field the structure holds, wrapping
// at both ends. The form scrolls a row when the cursor passes its top or bottom
// row, and to its top or bottom when the cursor wraps.
void move_cursor(Editor& editor, int direction) {
  const int count = editor.present_count;
  if (count == 0) return;
  const int place = (std::max(editor.place_of(editor.field), 0) + direction + count) % count;
  editor.field = editor.order[place];
  int first = editor.first_shown;
  if (place < first) first = place;
  if (place >= first + kFormRows) first = place - kFormRows + 1;
  if (first == editor.first_shown) return;
  editor.first_shown = static_cast<uint8_t>(first);
  show_window(editor);
}

void end_editor(Editor& editor) {
  editor.form.show_only_mode = 0;
  if (editor.layout->finish) editor.layout->finish(editor);
  editor.ended = true;
}

void handle_f10(Editor& editor) {
  if (editor.form.show_only_mode == 1 &&
      !(editor.layout->show_only_f10 && editor.layout->show_only_f10(editor)))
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

uint32_t Editor::raw(unsigned offset, unsigned width) const {
  uint32_t v = 0;
  for (unsigned i = 0; i < width && offset + i < sizeof formatted; ++i)
    v |= static_cast<uint32_t>(formatted[offset + i]) << (8 * i);
  return v;
}

void Editor::set_raw(unsigned offset, unsigned width, uint32_t v) {
  for (unsigned i = 0; i < width && offset + i < sizeof formatted; ++i)
    formatted[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t Editor::value(uint8_t f) const {
  const Field& s = layout_of(f);
  const uint32_t all = raw(offset_of(f), std::min<unsigned>(s.width, 4));
  if (s.mask == 0) return all;
  return (all & s.mask) >> shift_of(s.mask);
}

void Editor::set_value(uint8_t f, uint32_t v) {
  const Field& s = layout_of(f);
  const unsigned width = std::min<unsigned>(s.width, 4);
  if (s.mask == 0) {
    set_raw(offset_of(f), width, v);
    return;
  }
  const uint32_t all = raw(offset_of(f), width);
  set_raw(offset_of(f), width, (all & ~s.mask) | ((v << shift_of(s.mask)) & s.mask));
}

bool Editor::stored_here(uint8_t f) const { return offset_of(f) + forms::field_bytes(layout_of(f)) <= length; }

int Editor::place_of(uint8_t f) const {
  for (uint8_t i = 0; i < present_count; ++i)
    if (order[i] == f) return i;
  return -1;
}

bool Editor::visible(uint8_t f) const {
  const int place = place_of(f);
  return place >= first_shown && place < first_shown + kFormRows;
}

uint8_t Editor::row_of(uint8_t f) const {
  return static_cast<uint8_t>(kFirstFieldRow + std::max(place_of(f) - first_shown, 0));
}

void load_working_copies(Editor& editor, bool apply_rules) {
  const EditorLayout& layout = *editor.layout;
  // The whole formatted area: the fields of the 2.0 layout past a short structure's
  // length load as zeros.
  editor.length = formatted_length();
  for (unsigned b = 0; b < editor.length; ++b) editor.formatted[b] = stored_byte(b);
  for (uint8_t i = 0; i < editor.field_count() && i < kMaxFields; ++i) {
    const Field& f = layout.fields[i];
    const unsigned offset = forms::field_offset(f, editor.bytes());
    editor.offsets[i] = static_cast<uint8_t>(std::min(offset, 255u));
    if (forms::field_present(f, editor.bytes())) editor.order[editor.present_count++] = i;
    if (f.kind == FieldKind::String) editor.strings[i] = stored_string(f, editor.offsets[i]);
  }
  if (apply_rules && layout.load) layout.load(editor);
}

namespace {
std::string bad_string_text(uint8_t number) { return "<bad string " + std::to_string(number) + ">"; }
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

uint8_t dangling_number(unsigned number_offset) {
  const uint8_t number = stored_byte(number_offset);
  return number > structure_strings().size() ? number : 0;
}

void edit_string(forms::EditSession& form, uint8_t column, uint8_t row, std::string& text, size_t stored_length,
                 uint8_t flags) {
  constexpr size_t kLongString = 255;
  const size_t reach = stored_length <= kStringLength ? kStringLength : std::max(stored_length, kLongString);
  const auto most = static_cast<uint16_t>(std::min<size_t>(reach, 0xFFFF));
  std::vector<char> buffer(most + 1u, '\0');
  std::memcpy(buffer.data(), text.data(), std::min<size_t>(text.size(), most));
  ui::edit_field(form.input, column, row, nullptr, buffer.data(), most, flags, 0, &form);
  text = buffer.data();
}

void show_value_text(uint8_t column, uint8_t row, const std::string& text, bool listed) {
  show_plain(column, row, text, listed);
}

void show_field_value(const Editor& editor, uint8_t field) {
  if (!editor.visible(field)) return;
  const Field& f = editor.layout_of(field);
  const uint8_t row = editor.row_of(field);
  if (f.kind == FieldKind::String) {
    show_string_value(f.column, row, editor.strings[field], dangling_of(f, editor.offset_of(field)));
    return;
  }
  if (editor.layout->show_value && editor.layout->show_value(editor, field)) return;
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
    if (editor.layout->hint) hint = editor.layout->hint(editor, field);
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

void display_structure(forms::EditSession& form, const EditorLayout& layout, bool apply_rules) {
  Editor editor(form, layout);
  load_working_copies(editor, apply_rules);
  for (uint8_t i = 0; i < editor.field_count(); ++i) show_field_value(editor, i);
}

namespace {

// A ByteChanged, WordChanged or DoubleWordChanged request for the structure whose
// header is `header`.
bios::DmiRequest value_request(uint8_t offset, uint8_t width, uint32_t value, const std::vector<uint8_t>& header) {
  const uint8_t command = width == 1 ? bios::ByteChanged : width == 2 ? bios::WordChanged : bios::DoubleWordChanged;
  return {.Command = command, .FieldOffset = offset, .ChangeValue = value, .data = header};
}

}  // namespace

void show_window(const Editor& editor) {
  ui::fill_window(22, kFirstFieldRow, 79, kFirstFieldRow + kFormRows - 1, kFormColour);
  forms::show_form_labels(editor.layout->fields, editor.bytes(), editor.first_shown);
  for (uint8_t i = 0; i < editor.field_count(); ++i) show_field_value(editor, i);
}

forms::Changes changes_to_send(const Editor& editor) {
  const EditorLayout& layout = *editor.layout;
  // The structure's header: the BIOS finds the structure by its handle.
  const std::vector<uint8_t> header(structure(), structure() + 4);
  forms::Changes changes;

  bool has_strings = false;
  for (uint8_t i = 0; i < editor.field_count(); ++i) {
    const Field& f = layout.fields[i];
    if (f.kind != FieldKind::String) continue;
    has_strings = true;
    const std::string& text = editor.strings[i];
    if (!editor.present(i) || text == stored_string(f, editor.offset_of(i))) continue;
    const size_t n = text.size();
    if (4 + n + 2 > buffer_size()) {  // the request cannot be built in this buffer
      changes.push_back(forms::Change::refused(bios::DMI_BAD_PARAMETER));
      continue;
    }
    // The text behind the header with its NUL and one more.
    bios::DmiRequest request{.Command = bios::StringChanged,
                             .FieldOffset = editor.offset_of(i),
                             .DataLength = static_cast<uint16_t>(n + 1),
                             .data = header};
    request.data.insert(request.data.end(), text.begin(), text.end());
    request.data.insert(request.data.end(), {0, 0});
    changes.push_back(forms::Change::send(std::move(request)));
  }
  // Also undoes the text the string requests wrote over the formatted area.
  if (has_strings) changes.push_back(forms::Change::read_again());

  // A twin lies behind the value it follows (a later field). The working copy
  // follows it once the value was taken; the twin's own turn then sends nothing,
  // unless the value was refused (the twin's own working copy goes, where it
  // differs) or the twin was (it goes once more).
  struct Followed {
    size_t value;                       // the place of the value's request
    std::optional<size_t> twin;         // the place of the twin's request, when one goes
    uint32_t follows;                   // what the twin became
  };
  std::map<unsigned, Followed> followed;  // by the twin's offset
  auto sent_value = [&](const StoredValue& value, uint32_t now) {
    uint32_t change = now;
    const unsigned bits = 8u * value.width;
    if (value.sign_extended && bits < 32 && (now >> (bits - 1)) & 1u) change |= ~width_mask(value.width);
    return value_request(value.offset, value.width, change, header);
  };
  for (const StoredValue& value : stored_values(editor)) {
    const uint32_t stored = stored_value(value.offset, value.width);
    const uint32_t now = editor.raw(value.offset, value.width);
    if (const auto it = followed.find(value.offset); it != followed.end()) {
      const Followed& twin = it->second;
      if (now != stored)
        changes.push_back(forms::Change::if_refused(sent_value(value, now), twin.value));
      if (twin.twin)
        changes.push_back(forms::Change::if_refused(sent_value(value, twin.follows), *twin.twin));
      continue;
    }
    if (now == stored) continue;
    const size_t place = changes.size();
    changes.push_back(forms::Change::send(sent_value(value, now)));
    // Its later twins follow, once the value itself was taken.
    for (const Twin& twin : layout.twins) {
      if (twin.offset != value.offset) continue;
      if (twin.twin_offset + twin.twin_width > formatted_length()) continue;  // not in this structure
      // From the twin's working copy: a later field of the form may have changed it.
      const uint32_t twin_stored = stored_value(twin.twin_offset, twin.twin_width);
      const uint32_t follows =
          twin.follow(now, editor.raw(twin.twin_offset, twin.twin_width)) & width_mask(twin.twin_width);
      Followed& f = followed[twin.twin_offset] = {place, std::nullopt, follows};
      if (follows == twin_stored) continue;
      f.twin = changes.size();
      changes.push_back(
          forms::Change::follow(value_request(twin.twin_offset, twin.twin_width, follows, header)));
    }
  }
  return changes;
}

forms::Change assemble_structure(Editor& editor) {
  const EditorLayout& layout = *editor.layout;
  size_t total = layout.fixed_length;
  bool has_strings = false;
  for (uint8_t i = 0; i < editor.field_count(); ++i)
    if (layout.fields[i].kind == FieldKind::String && editor.present(i)) {
      has_strings = true;
      total += editor.strings[i].size() + 1;
    }
  total += has_strings ? 1 : 2;  // the set's closing NUL; a structure without strings has two
  if (total > buffer_size()) return forms::Change::refused(bios::DMI_ADD_STRUCTURE_FAILED);
  uint8_t* s = structure();
  s[1] = layout.fixed_length;
  for (const StoredValue& value : stored_values(editor)) {
    const uint32_t now = editor.raw(value.offset, value.width);
    for (unsigned b = 0; b < value.width && value.offset + b < layout.fixed_length; ++b)
      s[value.offset + b] = static_cast<uint8_t>(now >> (8 * b));
  }
  size_t at = layout.fixed_length;
  uint8_t number = 1;
  for (uint8_t i = 0; i < editor.field_count(); ++i) {
    const Field& f = layout.fields[i];
    if (f.kind != FieldKind::String || !editor.present(i)) continue;
    if (f.string_number == 0) s[editor.offset_of(i)] = number;
    ++number;
    const size_t n = editor.strings[i].size();
    if (n > 0) std::memcpy(s + at, editor.strings[i].data(), n);
    at += n;
    s[at++] = 0;
  }
  s[at++] = 0;
  if (!has_strings) s[at++] = 0;
  if (layout.assemble) {
    at = layout.assemble(editor, at);
    if (at == 0) return forms::Change::refused(bios::DMI_ADD_STRUCTURE_FAILED);
  }
  return forms::Change::send(bios::add_request(std::vector<uint8_t>(s, s + at), layout.add_change_mask));
}

forms::Changes run_editor(forms::EditSession& form, const EditorLayout& layout) {
  Editor editor(form, layout);
  load_working_copies(editor, true);
  if (editor.field_count() == 0) {
    end_editor(editor);
    return {};
  }
  while (!editor.ended) {
    const uint8_t field = editor.field;
    const Field& f = layout.fields[field];
    if (f.kind == FieldKind::Text) {
      edit_text_field(editor, field);
    } else if (f.kind == FieldKind::String) {
      forms::check_string_change(form, field);
      const uint8_t row = editor.row_of(field);
      edit_string(form, f.column, row, editor.strings[field], stored_string(f, editor.offset_of(field)).size(),
                  ui::kFormField | ui::kClipValue);
      ui::fill_window(f.column, row, 79, row, kFormColour);
      show_field_value(editor, field);
    } else {
      highlight_field(editor, field);
      form.input.read_key();
      highlight_field(editor, field);
    }

    if (layout.key && layout.key(editor)) continue;
    const uint16_t k = form.input.last_key;
    if (k == ui::key::Up || k == ui::key::Down) {
      move_cursor(editor, k == ui::key::Up ? -1 : 1);
      if (layout.moves_restart_digits) editor.digit_entry = 0;
    } else if (is_plus(k) || is_minus(k)) {
      if (change_refused(editor, field)) continue;
      const int direction = is_plus(k) ? 1 : -1;
      if (!(layout.step && layout.step(editor, field, direction))) step_option(editor, field, direction);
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
    } else if (layout.check_other_keys) {
      change_refused(editor, field);
    }
  }
  return std::move(editor.changes);
}

}  // namespace editors
