#include "editors/editor.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "bios/dmi_services.h"
#include "bios/inventory.h"
#include "editors/structure_strings.h"
#include "forms/component_form.h"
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

uint32_t width_mask(unsigned width) { return width >= 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1; }

// The largest value a field can hold: its bits of the stored value.
uint32_t field_maximum(const Field& f) {
  const uint32_t bits = f.mask != 0 ? f.mask : width_mask(f.width);
  return bits >> shift_of(bits);
}

bool changes_value(FieldKind kind) {
  return kind == FieldKind::Option || kind == FieldKind::Typed || kind == FieldKind::BitList;
}

// A value of the formatted area that F10 compares and sends as one request.
struct StoredValue {
  uint8_t offset;
  uint8_t width;  // 1 ByteChanged, 2 WordChanged, 4 DoubleWordChanged
  bool sign_extended;
};

// What F10 sends, from the fields: each value a field can change, once, in the order
// of the offsets; fields packed into one byte or word share it; a 64-bit bit list is
// two dwords.
std::vector<StoredValue> stored_values(const EditorLayout& layout) {
  std::vector<StoredValue> values;
  auto add = [&](uint8_t offset, uint8_t width, bool sign) {
    for (auto& v : values)
      if (v.offset == offset) {
        v.width = std::max(v.width, width);
        v.sign_extended = v.sign_extended || sign;
        return;
      }
    values.push_back({offset, width, sign});
  };
  for (const Field& f : layout.fields) {
    if (!changes_value(f.kind)) continue;
    if (f.width == 8) {
      add(f.offset, 4, false);
      add(static_cast<uint8_t>(f.offset + 4), 4, false);
    } else {
      add(f.offset, f.width, f.sign_extended);
    }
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
    case FieldKind::Option:
    case FieldKind::Typed:
    case FieldKind::Shown: {
      const uint64_t own = editor.layout->shown_number ? editor.layout->shown_number(editor, field) : kNoNumber;
      if (own != kNoNumber) {
        p.text = format_number(own, {.digits = f.choices ? f.choices->digits : f.number.digits});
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

// A typed key on a Typed field: the first digit replaces the value, each further
// digit is appended and the oldest falls off past the field's digits. A digit that
// would take the value past what the field holds is refused.
void type_digit(Editor& editor, uint8_t field) {
  forms::check_value_change(editor.form, field);
  if (editor.form.value_change_refused == 1) return;
  const Field& f = editor.layout_of(field);
  uint16_t& last_key = editor.form.input.last_key;
  const auto c = static_cast<uint8_t>(last_key & 0xFF);
  int digit = -1;
  if (c >= '0' && c <= '9') digit = c - '0';
  if (f.number.hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
  if (f.number.hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
  if (digit < 0) return;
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
}

void open_bit_list(Editor& editor, uint8_t field) {
  const Field& f = editor.layout_of(field);
  if (!f.bits) return;
  uint32_t low = f.width == 8 ? editor.raw(f.offset, 4) : editor.value(field);
  uint32_t high = f.width == 8 ? editor.raw(f.offset + 4u, 4) : 0;
  ui::edit_bit_list(editor.form.input, editor.form, f.column, editor.row_of(field), f.bits->title, f.bits->items, low,
                    high);
  const uint16_t k = editor.form.input.last_key;
  if (k != ui::key::Enter && k != ui::key::F10) return;
  if (f.width == 8) {
    editor.set_raw(f.offset, 4, low);
    editor.set_raw(f.offset + 4u, 4, high);
  } else {
    editor.set_value(field, low);
  }
}

// The string a field shows: the one its number byte names, or its fixed number.
std::string_view stored_string(const Field& f) {
  return f.string_number != 0 ? structure_string(f.string_number) : field_string(f.offset);
}

// A string field's number when it points past the set; a fixed number names no byte.
uint8_t dangling_of(const Field& f) { return f.string_number != 0 ? 0 : dangling_number(f.offset); }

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
  const uint32_t all = raw(s.offset, std::min<unsigned>(s.width, 4));
  if (s.mask == 0) return all;
  return (all & s.mask) >> shift_of(s.mask);
}

void Editor::set_value(uint8_t f, uint32_t v) {
  const Field& s = layout_of(f);
  const unsigned width = std::min<unsigned>(s.width, 4);
  if (s.mask == 0) {
    set_raw(s.offset, width, v);
    return;
  }
  const uint32_t all = raw(s.offset, width);
  set_raw(s.offset, width, (all & ~s.mask) | ((v << shift_of(s.mask)) & s.mask));
}

bool Editor::stored_here(uint8_t f) const {
  const Field& s = layout_of(f);
  const unsigned width = s.kind == FieldKind::String ? 1 : s.width;
  return s.offset + width <= formatted_length();
}

void load_working_copies(Editor& editor, bool apply_rules) {
  const EditorLayout& layout = *editor.layout;
  for (uint8_t i = 0; i < editor.field_count() && i < kMaxFields; ++i) {
    const Field& f = layout.fields[i];
    if (f.kind == FieldKind::String) {
      editor.strings[i] = stored_string(f);
    } else {
      for (unsigned b = 0; b < f.width; ++b)
        if (f.offset + b < sizeof editor.formatted)
          editor.formatted[f.offset + b] = stored_byte(f.offset + b);
    }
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
  const Field& f = editor.layout_of(field);
  const uint8_t row = editor.row_of(field);
  if (f.kind == FieldKind::String) {
    show_string_value(f.column, row, editor.strings[field], dangling_of(f));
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
  if (cells <= 0) return;
  const uint8_t column = value_column(editor, field);
  const uint8_t row = editor.row_of(field);
  ui::fill_window(column, row, static_cast<uint8_t>(std::min(79, column + cells - 1)), row, kFormColour);
}

void highlight_field(const Editor& editor, uint8_t field) {
  const Field& f = editor.layout_of(field);
  if (f.kind == FieldKind::String) return;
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
        case FieldKind::String: break;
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
    if (text == stored_string(f)) continue;
    const size_t n = text.size();
    if (4 + n + 2 > buffer_size()) {  // the request cannot be built in this buffer
      changes.push_back(forms::Change::refused(bios::DMI_BAD_PARAMETER));
      continue;
    }
    // The text behind the header with its NUL and one more.
    bios::DmiRequest request{.Command = bios::StringChanged,
                             .FieldOffset = f.offset,
                             .DataLength = static_cast<uint16_t>(n + 1),
                             .data = header};
    request.data.insert(request.data.end(), text.begin(), text.end());
    request.data.insert(request.data.end(), {0, 0});
    changes.push_back(forms::Change::send(std::move(request)));
  }
  // Also undoes the text the string requests wrote over the formatted area.
  if (has_strings) changes.push_back(forms::Change::read_again());

  for (const StoredValue& value : stored_values(layout)) {
    const uint32_t now = editor.raw(value.offset, value.width);
    if (now == stored_value(value.offset, value.width)) continue;
    uint32_t change = now;
    const unsigned bits = 8u * value.width;
    if (value.sign_extended && bits < 32 && (now >> (bits - 1)) & 1u) change |= ~width_mask(value.width);
    changes.push_back(forms::Change::send(value_request(value.offset, value.width, change, header)));
    // Its later twins follow, once the value itself was taken.
    for (const Twin& twin : layout.twins) {
      if (twin.offset != value.offset) continue;
      if (twin.twin_offset + twin.twin_width > formatted_length()) continue;  // not in this structure
      const uint32_t stored = stored_value(twin.twin_offset, twin.twin_width);
      const uint32_t follows = twin.follow(now, stored) & width_mask(twin.twin_width);
      if (follows != stored)
        changes.push_back(forms::Change::follow(value_request(twin.twin_offset, twin.twin_width, follows, header)));
    }
  }
  return changes;
}

forms::Change assemble_structure(Editor& editor) {
  const EditorLayout& layout = *editor.layout;
  size_t total = layout.fixed_length;
  bool has_strings = false;
  for (uint8_t i = 0; i < editor.field_count(); ++i)
    if (layout.fields[i].kind == FieldKind::String) {
      has_strings = true;
      total += editor.strings[i].size() + 1;
    }
  total += has_strings ? 1 : 2;  // the set's closing NUL; a structure without strings has two
  if (total > buffer_size()) return forms::Change::refused(bios::DMI_ADD_STRUCTURE_FAILED);
  uint8_t* s = structure();
  s[1] = layout.fixed_length;
  for (const StoredValue& value : stored_values(layout)) {
    const uint32_t now = editor.raw(value.offset, value.width);
    for (unsigned b = 0; b < value.width && value.offset + b < layout.fixed_length; ++b)
      s[value.offset + b] = static_cast<uint8_t>(now >> (8 * b));
  }
  size_t at = layout.fixed_length;
  uint8_t number = 1;
  for (uint8_t i = 0; i < editor.field_count(); ++i) {
    const Field& f = layout.fields[i];
    if (f.kind != FieldKind::String) continue;
    if (f.string_number == 0) s[f.offset] = number;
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
    if (f.kind == FieldKind::String) {
      forms::check_string_change(form, field);
      const uint8_t row = editor.row_of(field);
      edit_string(form, f.column, row, editor.strings[field], stored_string(f).size(),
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
    const uint8_t count = editor.field_count();
    if (k == ui::key::Up) {
      editor.field = field == 0 ? static_cast<uint8_t>(count - 1) : field - 1;
      if (layout.moves_restart_digits) editor.digit_entry = 0;
    } else if (k == ui::key::Down) {
      editor.field = field + 1 >= count ? 0 : field + 1;
      if (layout.moves_restart_digits) editor.digit_entry = 0;
    } else if (is_plus(k) || is_minus(k)) {
      forms::check_value_change(form, field);
      if (form.value_change_refused == 1) continue;
      const int direction = is_plus(k) ? 1 : -1;
      if (layout.step && layout.step(editor, field, direction)) continue;
      step_option(editor, field, direction);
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
      forms::check_value_change(form, field);
    }
  }
  return std::move(editor.changes);
}

}  // namespace editors
