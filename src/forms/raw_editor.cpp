// The raw editor: bytes typed over in hexadecimal, strings edited, added and
// removed (where no byte names a later one), the show-only view, and F10 storing
// the structure again as one whole. The drawing is raw_view.cpp's.
#include "forms/raw_view.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bios/dmi_services.h"
#include "bios/inventory.h"
#include "bios/pool_programming.h"
#include "bios/structure_image.h"
#include "bios/structure_requests.h"
#include "forms/browser.h"
#include "forms/component_form.h"
#include "forms/raw_image.h"
#include "pc/text.h"
#include "smbios/bytes.h"
#include "smbios/smbios_types.h"
#include "ui/bit_list.h"
#include "ui/colours.h"
#include "ui/key_result.h"
#include "ui/keyboard.h"
#include "ui/line_editor.h"
#include "ui/list_panel.h"
#include "ui/screen.h"

namespace forms {

namespace {

constexpr size_t kMostStrings = 255;     // string numbers are bytes
constexpr uint8_t kLongestEdited = 255;  // the line editor's longest text

const char* const kHint[] = {HINT_KEY "\x18\x19" HINT_TEXT "-Scroll " HINT_KEY "PgUp PgDn Home End" HINT_TEXT
                                      "-Page " HINT_KEY "ESC" HINT_TEXT "-Return"
                                      "                                    $"};
const char* const kEditHint[] = {HINT_KEY "\x18\x19" HINT_TEXT "-Row " HINT_KEY "\x1B\x1A" HINT_TEXT
                                          "-Byte " HINT_KEY "0..F" HINT_TEXT "-Type " HINT_KEY
                                          "ENTER" HINT_TEXT "-Edit " HINT_KEY "INS" HINT_TEXT "/" HINT_KEY
                                          "DEL" HINT_TEXT "-String " HINT_KEY "F10" HINT_TEXT
                                          "-Update " HINT_KEY "ESC" HINT_TEXT "-Abort         $"};
const char* const kNotWritten[] = {"\x10"
                                   "\x09"
                                   " ===  NOT WRITTEN: STRUCTURE AS IT WAS  === $"};

// ---- the strings other bytes refer to ----

// A byte that refers to strings: a string number (it names string n), or the count
// of a type that numbers its strings by their place (OEM Strings, System
// Configuration Options, BIOS Language: the byte at 04h names strings 1 to n).
struct StringReference {
  size_t offset;
  bool count;
};

std::vector<StringReference> string_references(const std::vector<uint8_t>& formatted) {
  std::vector<StringReference> refs;
  if (const auto offsets = platform::string_number_offsets(formatted))
    for (size_t o : *offsets) refs.push_back({o, false});
  const uint8_t type = formatted.empty() ? 0 : formatted[0];
  if ((type == 11 || type == 12 || type == 13) && formatted.size() > 4) refs.push_back({4, true});
  if (type == 13 && formatted.size() > 0x15) refs.push_back({0x15, false});  // the current language
  return refs;
}

// Why string `number` (1 = the first) must stay: a byte of a known layout names a
// later string, whose number would change. Empty when it may go.
std::string removal_refusal(const RawImage& image, unsigned number) {
  for (const StringReference& r : string_references(image.formatted)) {
    const unsigned named = image.formatted[r.offset];
    if (named > number && named <= image.strings.size())
      return "String " + std::to_string(number) + " stays: byte " + hex(static_cast<unsigned>(r.offset), 2) +
             "h " + (r.count ? "counts " : "names string ") + std::to_string(named) +
             (r.count ? " strings" : "");
  }
  return "";
}

// Removes string `number`: the string numbers that name it become 0, a count that
// ends with it goes down by one.
void remove_string(RawImage& image, unsigned number) {
  for (const StringReference& r : string_references(image.formatted)) {
    uint8_t& b = image.formatted[r.offset];
    if (b == number) b = static_cast<uint8_t>(r.count ? number - 1 : 0);
  }
  image.strings.erase(image.strings.begin() + (number - 1));
}

// A message in a box, until a key; the key only closes the box.
void tell(ui::Input& input, const std::string& text) {
  const std::string line = std::string(NOTE_TEXT " ") + text + " $";
  const char* const lines[] = {line.c_str()};
  ui::message_box(input, 24, 10, lines);
}

// ---- the editor ----

// Why the structure can only be shown; empty when it may be edited. The BIOS is
// asked (Control 0: check only) whether it would delete the structure, which it
// refuses on a read-only or locked flash.
std::string show_only_reason(const bios::Dmi& dmi, const RawImage& image) {
  if (image.formatted.size() < kHeaderBytes) return "not a whole structure";
  if (image.formatted[0] == bios::kEndOfTable) return "the end of the table never changes";
  if (!image.whole) return "its string-set does not end within the storage";
  bios::SetRequest()[bios::kRequestCommand] = bios::DeleteStructure;
  const uint16_t code = bios::check_dmi_structure(dmi);
  return code == bios::DMI_SUCCESS ? "" : bios::dmi_code_text(code);
}

bool selectable(const Line& line) {
  return line.kind == Line::Kind::String ||
         (line.kind == Line::Kind::Bytes && line.index + kBytesPerLine > kHeaderBytes);
}

struct RawEditor {
  explicit RawEditor(ui::Input& keyboard) : input(keyboard) {
    body.set_selectable([this](unsigned line) { return line < shown.size() && selectable(shown[line]); });
  }
  RawEditor(const RawEditor&) = delete;
  RawEditor& operator=(const RawEditor&) = delete;

  ui::Input& input;
  RawImage original, image;
  std::vector<uint8_t> stored;  // the structure's bytes as the BIOS gave them
  // The body's lines as the image stands (their kinds: where the cursor may stand),
  // and the body as a list: the line on row 8 and the cursor's line.
  std::vector<Line> shown;
  ui::ListPanel body{kBodyLayout};
  Cursor cursor;       // on a byte line, the byte and its digit
  bool store = false;  // F10 asked to store the changed structure

  // After strings were added or removed: the lines again.
  void refresh() {
    shown = body_lines(image);
    body.set_count(static_cast<unsigned>(shown.size()));
  }
  const Line& line() const { return shown[body.place()]; }
  void draw() {
    cursor.line = static_cast<int>(body.place());
    draw_view(ui::title_edit, image, &original, body, cursor);
  }
};

// On a byte line: the byte in the same place of the row, within the row and past
// the header.
void place_on_bytes(RawEditor& e, const Line& line, unsigned column) {
  const auto last =
      static_cast<unsigned>(std::min<size_t>(e.image.formatted.size(), line.index + kBytesPerLine) - 1);
  e.cursor.byte = std::clamp(line.index + column, std::max(line.index, kHeaderBytes), last);
}

// After the cursor went to another line: on a byte line, onto the byte in the
// column it stood in.
void follow_column(RawEditor& e, unsigned column) {
  if (e.line().kind == Line::Kind::Bytes) place_on_bytes(e, e.line(), column);
}

// Left (-1) and Right (1): the previous or next digit of the bytes after the header.
void move_digit(RawEditor& e, int step) {
  const int last = static_cast<int>(e.image.formatted.size()) * 2 - 1;
  const int at = std::clamp(static_cast<int>(e.cursor.byte * 2 + e.cursor.nibble) + step,
                            static_cast<int>(kHeaderBytes) * 2, last);
  e.cursor.byte = static_cast<unsigned>(at / 2);
  e.cursor.nibble = static_cast<unsigned>(at % 2);
  e.body.set_place(1 + e.cursor.byte / kBytesPerLine);  // byte lines follow the first line
}

void type_digit(RawEditor& e, int digit) {
  uint8_t& b = e.image.formatted[e.cursor.byte];
  b = static_cast<uint8_t>(e.cursor.nibble == 0 ? (b & 0x0F) | digit << 4 : (b & 0xF0) | digit);
  move_digit(e, 1);
}

// After a string went: a cursor that no longer stands on a string goes up.
void settle_up(RawEditor& e) {
  const unsigned column = e.cursor.byte % kBytesPerLine;
  e.refresh();
  if (e.body.place() < e.shown.size() && selectable(e.line())) return;
  e.body.settle(-1);
  follow_column(e, column);
}

// Removes the string under the cursor, unless a later string is referred to.
void remove_string_here(RawEditor& e, unsigned index) {
  const std::string refusal = removal_refusal(e.image, index + 1);
  if (!refusal.empty()) return tell(e.input, refusal);
  remove_string(e.image, index + 1);
  settle_up(e);
}

// F10: the editor ends, asking to store the structure when it changed.
ui::KeyResult finish(RawEditor& e) {
  e.store = e.image != e.original;
  return ui::KeyResult::Closed;
}

// The line editor over string `index` (a new last string when it is the one past
// the set); an emptied string is removed as Del removes it. A line editor ended by
// F10 or Esc ends the editor as those keys do.
ui::KeyResult edit_string(RawEditor& e, unsigned index) {
  const bool added = index == e.image.strings.size();
  if (added) {
    e.image.strings.emplace_back();
    e.refresh();
  }
  std::string& text = e.image.strings[index];
  if (text.size() > kLongestEdited) {
    tell(e.input, "String " + std::to_string(index + 1) + " has " + std::to_string(text.size()) +
                      " characters, more than the 255 the line editor takes: it is kept as it is");
    return ui::KeyResult::Handled;
  }
  e.body.set_place(static_cast<unsigned>(e.shown.size() - e.image.strings.size() + index));
  e.draw();
  const int row = kFirstBodyRow + static_cast<int>(e.body.row());
  const ui::FieldEdit edited =
      ui::edit_form_field(e.input, nullptr, static_cast<uint8_t>(value_column(e.line())),
                          static_cast<uint8_t>(row), text, kLongestEdited);
  if (!edited.text.empty()) {
    text = edited.text;
  } else if (added) {
    e.image.strings.pop_back();
    settle_up(e);
  } else {
    remove_string_here(e, index);
  }
  if (edited.key == ui::key::F10) return finish(e);
  return edited.key == ui::key::Esc ? ui::KeyResult::Closed : ui::KeyResult::Handled;
}

// The structure the raw editor changed, stored again through the BIOS as one whole.
void store_structure(Panels& panels, const RawEditor& e) {
  bios::Dmi& dmi = panels.dmi;
  const std::vector<uint8_t> bytes = image_bytes(e.image);
  const uint8_t type = e.image.formatted[0];
  const uint16_t handle = platform::get_word(&e.image.formatted[2]);
  ui::open_window(26, 9, commit_window);
  bios::ReplaceOutcome outcome;
  if (bytes.size() > dmi.dmiStorageSize) {
    outcome.failure = bios::ReplaceFailure::Refused;
    outcome.code = bios::DMI_ADD_STRUCTURE_FAILED;
  } else {
    outcome = bios::replace_structure(dmi, e.stored, bytes);
    bios::rescan_inventory(dmi);  // the BIOS stores the structure again in the order of the handles
  }
  follow_structure(panels, type, handle);
  dmi.inventory.last_status =
      outcome.ok() ? bios::DMI_SUCCESS : (outcome.code ? outcome.code : bios::DMI_BAD_PARAMETER);
  show_status(panels);
  if (!outcome.ok()) {
    panels.status_note = kNotWritten;
    show_last_status(panels);
  }
}

// A key of the editor: what it did (Closed: Esc, F2 or F10 ended it).
ui::KeyResult raw_editor_key(RawEditor& e, uint16_t k) {
  const Line line = e.line();
  const bool on_bytes = line.kind == Line::Kind::Bytes;
  const unsigned column = e.cursor.byte % kBytesPerLine;
  if (e.body.on_key(k) == ui::KeyResult::Moved) {
    follow_column(e, column);
    return ui::KeyResult::Moved;
  }
  switch (k) {
    case ui::key::Left:
      if (on_bytes) move_digit(e, -1);
      return ui::KeyResult::Moved;
    case ui::key::Right:
      if (on_bytes) move_digit(e, 1);
      return ui::KeyResult::Moved;
    case ui::key::Enter:
      if (line.kind == Line::Kind::String) return edit_string(e, line.index);
      return ui::KeyResult::Ignored;
    case ui::key::Ins:
      if (e.image.strings.size() < kMostStrings)
        return edit_string(e, static_cast<unsigned>(e.image.strings.size()));
      tell(e.input, "The structure holds 255 strings, as many as string numbers can name");
      return ui::KeyResult::Handled;
    case ui::key::Del:
      if (line.kind != Line::Kind::String) return ui::KeyResult::Ignored;
      remove_string_here(e, line.index);
      return ui::KeyResult::Handled;
    case ui::key::F10: return finish(e);
    case ui::key::Esc:
    case kRawViewKey: return ui::KeyResult::Closed;
    default:
      if (const int digit = platform::hex_digit_value(static_cast<char>(k & 0xFF)); on_bytes && digit >= 0) {
        type_digit(e, digit);
        return ui::KeyResult::Handled;
      }
      return ui::KeyResult::Ignored;
  }
}

void run_raw_editor(RawEditor& e) {
  // The cursor on the first byte after the header, or the first string.
  e.refresh();
  e.body.set_place(0);
  e.body.settle(1);
  follow_column(e, e.cursor.byte % kBytesPerLine);
  for (;;) {
    e.draw();
    ui::show_text(1, 25, kEditHint);
    if (e.line().kind == Line::Kind::Bytes) {
      const int row = kFirstBodyRow + static_cast<int>(e.body.row());
      ui::move_cursor(
          static_cast<uint8_t>(byte_column(e.line(), e.cursor.byte) + static_cast<int>(e.cursor.nibble)),
          static_cast<uint8_t>(row));
      ui::set_cursor_size(2);
    }
    const uint16_t k = e.input.read_key();
    ui::hide_cursor();
    if (raw_editor_key(e, k) == ui::KeyResult::Closed) return;
  }
}

// The structure show-only: Up, Down, PgUp, PgDn, Home and End scroll it, Esc,
// Enter, F10 and F2 close it. `why`: the reason, on row 5.
void run_show_only(ui::Input& input, const RawImage& image, const std::string& why) {
  ui::ListPanel view(kViewLayout);
  for (;;) {
    draw_view(ui::title_show_only, image, nullptr, view, {});
    if (!why.empty()) put_text(kLeft, 5, "Show only: " + why, kNote);
    ui::show_text(1, 25, kHint);
    const uint16_t k = input.read_key();
    if (view.on_key(k) == ui::KeyResult::Moved) continue;
    if (k == ui::key::Esc || k == ui::key::Enter || k == ui::key::F10 || k == kRawViewKey) return;
  }
}

}  // namespace

bool open_raw_view(Panels& panels) {
  reload_structure(panels.dmi);
  RawEditor e(panels.input);
  e.original = e.image = read_image();
  const std::string why = show_only_reason(panels.dmi, e.image);
  if (!why.empty()) {
    run_show_only(panels.input, e.image, why);
    return false;
  }
  const uint8_t* s = bios::StructureBuffer();
  e.stored.assign(s, s + bios::structure_length(s, bios::structure_buffer_size()));
  run_raw_editor(e);
  if (e.store) store_structure(panels, e);
  return e.store;
}

}  // namespace forms
