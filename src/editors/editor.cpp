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
#include "ui/form_flags.h"
#include "ui/keyboard.h"
#include "ui/line_editor.h"
#include "ui/screen.h"

namespace editors {

#define KEY "\x10\x01"
#define DESC "\x08\x01"
const char* const hint_option_field[] = {
    KEY "\x18\x19" DESC "-Move cursor " KEY "F10" DESC "-Update DMI " KEY "ESC" DESC "-Abort " KEY
        "+-" DESC "-Modify Option/Value                  $"};
const char* const hint_hex_field[] = {
    KEY "\x18\x19" DESC "-Move cursor " KEY "F10" DESC "-Update DMI " KEY "ESC" DESC "-Abort " KEY
        "0..9" DESC "/" KEY "A..F" DESC "-Modify Value                  $"};
const char* const hint_decimal_field[] = {
    KEY "\x18\x19" DESC "-Move cursor " KEY "F10" DESC "-Update DMI " KEY "ESC" DESC "-Abort " KEY
        "0..9" DESC "-Modify Value                       $"};
const char* const hint_detail_field[] = {
    KEY "\x18\x19" DESC "-Move cursor " KEY "F10" DESC "-Update DMI " KEY "ENTER" DESC "-Accept " KEY
        "ESC" DESC "-Abort                            $"};
#undef KEY
#undef DESC

const char* const null_text[] = {"\x02" "8" "Null$"};
const char* const detail_text[] = {"\x0A" "8" "Press [ENTER] for detail$"};

namespace {

constexpr uint8_t kValueColour = 0x79;  // foreground 9 on background 7
constexpr uint8_t kFormColour = 0x77;

uint8_t* structure() { return bios::dmi.StructureBuffer; }
size_t buffer_size() { return bios::dmi.dmiStorageSize; }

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

// The visible length of a one-string ScreenText: its characters without the
// colour escapes and the closing "$".
int visible_length(const char* text) {
  int n = 0;
  const size_t length = std::strlen(text);
  for (size_t i = 0; i < length; ++i) {
    const auto c = static_cast<uint8_t>(text[i]);
    if (c >= 0x01 && c <= 0x10) {
      ++i;
      continue;
    }
    if (c == '$' && i + 1 == length) break;
    ++n;
  }
  return n;
}

// The text an Option field shows for its value; nullptr when it has none.
const char* option_text(const Editor& editor, uint8_t field) {
  const FieldLayout& f = editor.layout_of(field);
  const uint32_t v = editor.value(field);
  if (!f.texts || v >= f.text_count) return nullptr;
  return f.texts[v];
}

int common_value_cells(const Editor& editor, uint8_t field) {
  const FieldLayout& f = editor.layout_of(field);
  switch (f.kind) {
    case FieldKind::String: return 0;
    case FieldKind::Option: {
      const char* text = option_text(editor, field);
      return text ? visible_length(text) : 0;
    }
    case FieldKind::Hex:
    case FieldKind::Decimal: return f.digits;
    case FieldKind::BitList: return 24;
  }
  return 0;
}

int value_cells(const Editor& editor, uint8_t field) {
  if (editor.layout->value_cells) {
    const int cells = editor.layout->value_cells(editor, field);
    if (cells >= 0) return cells;
  }
  return common_value_cells(editor, field);
}

uint8_t number_format(const FieldLayout& f) {
  const uint8_t digits = static_cast<uint8_t>(std::clamp<int>(f.digits, 1, 8) - 1);
  return f.kind == FieldKind::Hex ? static_cast<uint8_t>(0x08 | digits) : digits;
}

// Erases the cells of the value now shown (before a shorter text replaces it).
void erase_value(const Editor& editor, uint8_t field) {
  const FieldLayout& f = editor.layout_of(field);
  const int cells = value_cells(editor, field);
  if (cells > 0)
    ui::fill_window(f.column, f.row, static_cast<uint8_t>(std::min(79, f.column + cells - 1)), f.row,
                    kFormColour);
}

bool is_plus(uint16_t k) { return k == ui::key::Plus || k == ui::key::PadPlus; }
bool is_minus(uint16_t k) { return k == ui::key::Minus || k == ui::key::PadMinus; }

// + and - on an Option field without operations of its own: the next or previous
// text, wrapping at both ends.
void step_option(Editor& editor, uint8_t field, int direction) {
  const FieldLayout& f = editor.layout_of(field);
  if (f.kind != FieldKind::Option || f.text_count == 0) return;
  const uint32_t v = editor.value(field);
  uint32_t next;
  if (direction > 0)
    next = v + 1 >= f.text_count ? 0 : v + 1;
  else
    next = (v == 0 || v > f.text_count) ? f.text_count - 1u : v - 1;
  erase_value(editor, field);
  editor.set_value(field, next);
  show_field_value(editor, field);
}

// A typed key on a Hex or Decimal field.
void type_digit(Editor& editor, uint8_t field) {
  forms::check_value_change(field);
  if (ui::value_change_refused == 1) return;
  const FieldLayout& f = editor.layout_of(field);
  const auto c = static_cast<uint8_t>(ui::last_key & 0xFF);
  int digit = -1;
  if (c >= '0' && c <= '9') digit = c - '0';
  if (f.kind == FieldKind::Hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
  if (f.kind == FieldKind::Hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
  if (digit < 0) return;
  ui::last_key = static_cast<uint16_t>(digit);
  uint32_t v = editor.value(field);
  if (editor.digit_entry == 0) {
    v = 0;
    editor.digit_entry = 1;
  }
  const unsigned digits = std::clamp<unsigned>(f.digits, 1, 8);
  if (f.kind == FieldKind::Hex) {
    const uint32_t keep = digits >= 8 ? 0xFFFFFFFFu : (1u << (4 * digits)) - 1;
    v = (v * 16 + static_cast<uint32_t>(digit)) & keep;
  } else if (editor.layout->decimal_digit) {
    v = editor.layout->decimal_digit(editor, field, v, static_cast<uint8_t>(digit));
  } else {
    uint32_t limit = 1;
    for (unsigned i = 0; i < digits; ++i) limit *= 10;
    v = static_cast<uint32_t>((static_cast<uint64_t>(v) * 10 + static_cast<uint32_t>(digit)) % limit);
  }
  editor.set_value(field, v);
  show_field_value(editor, field);
}

void open_bit_list(Editor& editor, uint8_t field) {
  const FieldLayout& f = editor.layout_of(field);
  if (!f.texts) return;
  uint32_t bits = editor.value(field);
  ui::edit_bit_list(f.column, f.row, f.title ? f.title : "", f.texts, bits, bits);
  if (ui::last_key == ui::key::Enter || ui::last_key == ui::key::F10) editor.set_value(field, bits);
}

// A request is about to go out: sent at once by commit_change with F10 as the key
// that asked for it. (A problem window of an earlier request read a key of its own;
// the remaining changes are still sent.)
void send_pending_change() {
  ui::change_pending = 1;
  ui::last_key = ui::key::F10;
  forms::commit_change();
}

// After the string requests, the buffer is read again and shows the edited strings
// whatever the BIOS accepted: each string field's text goes where its number points
// (a new last string where it has none). The formatted area, strings no field names
// and everything beyond the editor's layout stay as read.
void rebuild_string_set(const Editor& editor) {
  const uint8_t length = formatted_length();
  if (length < 4) return;
  std::vector<std::string> strings;
  for (std::string_view s : structure_strings()) strings.emplace_back(s);
  uint8_t* s = structure();
  std::vector<std::pair<uint8_t, uint8_t>> numbers;  // (offset, number) to write
  const EditorLayout& layout = *editor.layout;
  for (uint8_t i = 0; i < layout.field_count; ++i) {
    const FieldLayout& f = layout.fields[i];
    if (f.kind != FieldKind::String || f.offset >= length) continue;
    const char* text = editor.strings[i];
    const uint8_t number = s[f.offset];
    if (number >= 1 && number <= strings.size()) {
      if (text[0] == '\0')
        numbers.emplace_back(f.offset, 0);  // the text stays unnamed in the buffer
      else
        strings[number - 1] = text;
    } else if (text[0] != '\0' && strings.size() < 255) {
      strings.emplace_back(text);
      numbers.emplace_back(f.offset, static_cast<uint8_t>(strings.size()));
    }
  }
  size_t needed = length + 1;
  for (const auto& t : strings) needed += t.size() + 1;
  if (strings.empty()) needed = length + 2u;
  if (needed > buffer_size()) return;  // the buffer keeps the structure as read
  for (auto [offset, number] : numbers) s[offset] = number;
  size_t at = length;
  for (const auto& t : strings) {
    std::memcpy(s + at, t.data(), t.size());
    at += t.size();
    s[at++] = 0;
  }
  s[at++] = 0;
  if (strings.empty()) s[at] = 0;
}

// The working copy of a string field as loaded: at most 64 characters of the
// string its number names.
void load_string(char* out, uint8_t number_offset) {
  const std::string_view text = field_string(number_offset);
  const size_t n = std::min<size_t>(text.size(), kStringLength);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

bool strings_differ(const char* working, uint8_t number_offset) {
  char stored[kStringLength + 2];
  load_string(stored, number_offset);
  return std::strcmp(working, stored) != 0;
}

void end_editor(Editor& editor) {
  ui::show_only_mode = 0;
  if (editor.layout->finish) editor.layout->finish(editor);
  editor.ended = true;
}

void handle_f10(Editor& editor) {
  if (ui::show_only_mode == 1 &&
      !(editor.layout->show_only_f10 && editor.layout->show_only_f10(editor)))
    return;
  if (ui::add_mode != 0) {
    if (!assemble_structure(editor)) ui::last_key = ui::key::Esc;  // nothing to send
  } else {
    send_changes(editor);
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
  const FieldLayout& s = layout_of(f);
  const uint32_t all = raw(s.offset, s.width);
  if (s.mask == 0) return all;
  return (all & s.mask) >> shift_of(s.mask);
}

void Editor::set_value(uint8_t f, uint32_t v) {
  const FieldLayout& s = layout_of(f);
  if (s.mask == 0) {
    set_raw(s.offset, s.width, v);
    return;
  }
  const uint32_t all = raw(s.offset, s.width);
  set_raw(s.offset, s.width, (all & ~s.mask) | ((v << shift_of(s.mask)) & s.mask));
}

void load_working_copies(Editor& editor, const EditorLayout& layout, bool apply_rules) {
  editor = Editor{};
  editor.layout = &layout;
  for (uint8_t i = 0; i < layout.field_count && i < kMaxFields; ++i) {
    const FieldLayout& f = layout.fields[i];
    if (f.kind == FieldKind::String) {
      load_string(editor.strings[i], f.offset);
    } else {
      for (unsigned b = 0; b < f.width; ++b)
        if (f.offset + b < sizeof editor.formatted)
          editor.formatted[f.offset + b] = stored_byte(f.offset + b);
    }
  }
  for (uint8_t v = 0; v < layout.value_count; ++v) {
    const StoredValue& s = layout.values[v];
    editor.set_raw(s.offset, s.width, stored_value(s.offset, s.width));
  }
  if (apply_rules && layout.load) layout.load(editor);
}

void show_string_value(uint8_t column, uint8_t row, std::string_view text) {
  if (text.empty()) {
    ui::show_text(column, row, null_text);
    return;
  }
  // value_text: the colour escape, at most 64 characters and the closing "$".
  // Control characters would read as colour escapes and new lines; they show as "?".
  char value_text[2 + kStringLength + 2];
  value_text[0] = 0x0A;
  value_text[1] = '8';
  const size_t n = std::min<size_t>(text.size(), kStringLength);
  for (size_t i = 0; i < n; ++i) {
    const auto c = static_cast<uint8_t>(text[i]);
    value_text[2 + i] = c < 0x20 ? '?' : static_cast<char>(c);
  }
  value_text[2 + n] = '$';
  value_text[3 + n] = '\0';
  const char* const list[] = {value_text};
  ui::show_text(static_cast<uint8_t>(column | ui::kClip), row, list);
}

void show_field_value(const Editor& editor, uint8_t field) {
  const FieldLayout& f = editor.layout_of(field);
  if (f.kind == FieldKind::String) {
    show_string_value(f.column, f.row, editor.strings[field]);
    return;
  }
  if (editor.layout->show_value && editor.layout->show_value(editor, field)) return;
  switch (f.kind) {
    case FieldKind::Option:
      if (const char* text = option_text(editor, field)) {
        const char* const list[] = {text};
        ui::show_text(f.column, f.row, list);
      }
      break;
    case FieldKind::Hex:
    case FieldKind::Decimal:
      ui::show_number(f.column, f.row, editor.value(field), kValueColour, number_format(f));
      break;
    case FieldKind::BitList: ui::show_text(f.column, f.row, detail_text); break;
    case FieldKind::String: break;
  }
}

void highlight_field(const Editor& editor, uint8_t field) {
  const FieldLayout& f = editor.layout_of(field);
  if (f.kind == FieldKind::String) return;
  ui::ScreenText hint = nullptr;
  if (ui::show_only_mode == 1) {
    hint = ui::hint_show_only;
  } else {
    if (editor.layout->hint) hint = editor.layout->hint(editor, field);
    if (!hint) {
      switch (f.kind) {
        case FieldKind::Option: hint = hint_option_field; break;
        case FieldKind::Hex: hint = hint_hex_field; break;
        case FieldKind::Decimal: hint = hint_decimal_field; break;
        case FieldKind::BitList: hint = hint_detail_field; break;
        case FieldKind::String: break;
      }
    }
  }
  if (hint) ui::show_text(1, 25, hint);
  const int cells = std::min(value_cells(editor, field), 64);
  if (cells > 0)
    ui::invert_area(f.column, f.row, static_cast<uint8_t>(std::min(80, f.column + cells - 1)), f.row);
}

void display_structure(const EditorLayout& layout) {
  Editor editor;
  load_working_copies(editor, layout, false);
  for (uint8_t i = 0; i < layout.field_count; ++i) show_field_value(editor, i);
}

void send_changes(Editor& editor) {
  const EditorLayout& layout = *editor.layout;
  bool has_strings = false;
  bool differ[kMaxFields] = {};
  for (uint8_t i = 0; i < layout.field_count; ++i) {
    if (layout.fields[i].kind != FieldKind::String) continue;
    has_strings = true;
    differ[i] = strings_differ(editor.strings[i], layout.fields[i].offset);
  }

  if (has_strings) {
    bios::Command() = bios::StringChanged;
    bios::set_ChangeMask(0);
    bios::set_ChangeValue(0);
    for (uint8_t i = 0; i < layout.field_count; ++i) {
      if (!differ[i]) continue;
      const size_t n = std::strlen(editor.strings[i]);
      if (4 + n + 2 > buffer_size()) {  // the request cannot be built in this buffer
        bios::inventory.last_status = bios::DMI_BAD_PARAMETER;
        forms::show_status();
        continue;
      }
      uint8_t* s = structure();
      std::memcpy(s + 4, editor.strings[i], n);
      s[4 + n] = 0;
      s[5 + n] = 0;
      bios::FieldOffset() = layout.fields[i].offset;
      bios::set_DataLength(static_cast<uint16_t>(n + 1));
      send_pending_change();
    }
    bios::get_dmi_structure();  // also undoes the text written over the formatted area
    rebuild_string_set(editor);
  }

  for (uint8_t v = 0; v < layout.value_count; ++v) {
    const StoredValue& value = layout.values[v];
    const uint32_t now = editor.raw(value.offset, value.width);
    if (now == stored_value(value.offset, value.width)) continue;
    if (value.offset + value.width <= formatted_length())
      for (unsigned b = 0; b < value.width; ++b)
        structure()[value.offset + b] = static_cast<uint8_t>(now >> (8 * b));
    bios::Command() = value.width == 1   ? bios::ByteChanged
                      : value.width == 2 ? bios::WordChanged
                                         : bios::DoubleWordChanged;
    bios::FieldOffset() = value.offset;
    bios::set_ChangeMask(0);
    uint32_t change = now;
    const unsigned bits = 8u * value.width;
    if (value.sign_extended && bits < 32 && (now >> (bits - 1)) & 1u) change |= ~width_mask(value.width);
    bios::set_ChangeValue(change);
    send_pending_change();
  }
  ui::last_key = ui::key::F10;
}

bool assemble_structure(Editor& editor) {
  const EditorLayout& layout = *editor.layout;
  size_t total = layout.fixed_length;
  bool has_strings = false;
  for (uint8_t i = 0; i < layout.field_count; ++i)
    if (layout.fields[i].kind == FieldKind::String) {
      has_strings = true;
      total += std::strlen(editor.strings[i]) + 1;
    }
  if (has_strings) total += 1;
  if (total > buffer_size()) {
    bios::inventory.last_status = bios::DMI_ADD_STRUCTURE_FAILED;
    forms::show_status();
    return false;
  }
  uint8_t* s = structure();
  s[1] = layout.fixed_length;
  for (uint8_t v = 0; v < layout.value_count; ++v) {
    const StoredValue& value = layout.values[v];
    const uint32_t now = editor.raw(value.offset, value.width);
    for (unsigned b = 0; b < value.width && value.offset + b < layout.fixed_length; ++b)
      s[value.offset + b] = static_cast<uint8_t>(now >> (8 * b));
  }
  size_t at = layout.fixed_length;
  uint8_t number = 1;
  for (uint8_t i = 0; i < layout.field_count; ++i) {
    const FieldLayout& f = layout.fields[i];
    if (f.kind != FieldKind::String) continue;
    s[f.offset] = number++;
    const size_t n = std::strlen(editor.strings[i]);
    std::memcpy(s + at, editor.strings[i], n);
    at += n;
    s[at++] = 0;
  }
  if (has_strings) s[at++] = 0;
  bios::Command() = bios::AddStructure;
  bios::FieldOffset() = 0;
  bios::set_ChangeMask(layout.add_change_mask);
  bios::set_ChangeValue(0);
  bios::set_DataLength(static_cast<uint16_t>(at));
  return true;
}

void run_editor(const EditorLayout& layout) {
  Editor editor;
  load_working_copies(editor, layout, true);
  if (layout.field_count == 0) {
    end_editor(editor);
    return;
  }
  while (!editor.ended) {
    const uint8_t field = editor.field;
    const FieldLayout& f = layout.fields[field];
    if (f.kind == FieldKind::String) {
      forms::check_string_change(field);
      ui::edit_field(f.column, f.row, nullptr, editor.strings[field], kStringLength,
                     ui::kFormField | ui::kClipValue, 0);
      ui::fill_window(f.column, f.row, 79, f.row, kFormColour);
      show_field_value(editor, field);
    } else {
      highlight_field(editor, field);
      ui::read_key();
      highlight_field(editor, field);
    }

    if (layout.key && layout.key(editor)) continue;
    const uint16_t k = ui::last_key;
    if (k == ui::key::Up) {
      editor.field = field == 0 ? static_cast<uint8_t>(layout.field_count - 1) : field - 1;
      if (layout.moves_restart_digits) editor.digit_entry = 0;
    } else if (k == ui::key::Down) {
      editor.field = field + 1 >= layout.field_count ? 0 : field + 1;
      if (layout.moves_restart_digits) editor.digit_entry = 0;
    } else if (is_plus(k) || is_minus(k)) {
      forms::check_value_change(field);
      if (ui::value_change_refused == 1) continue;
      const int direction = is_plus(k) ? 1 : -1;
      if (layout.step && layout.step(editor, field, direction)) continue;
      step_option(editor, field, direction);
    } else if (k == ui::key::Enter) {
      ui::bit_list_field = field;
      if (f.kind == FieldKind::BitList) {
        open_bit_list(editor, field);
        if (ui::last_key == ui::key::F10) handle_f10(editor);
      }
    } else if (k == ui::key::F10) {
      handle_f10(editor);
    } else if (k == ui::key::Esc) {
      end_editor(editor);
    } else if (f.kind == FieldKind::Hex || f.kind == FieldKind::Decimal) {
      type_digit(editor, field);
    } else if (layout.check_other_keys) {
      forms::check_value_change(field);
    }
  }
}

void edit_without_editor() { ui::show_only_mode = 0; }

}  // namespace editors
