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
#include "ui/keyboard.h"
#include "ui/line_editor.h"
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
  ui::edit_field(input, 24, 10, lines, nullptr, 0, ui::kFramed, 0);
  input.last_key = 0;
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

struct RawEditor {
  explicit RawEditor(ui::Input& keyboard) : input(keyboard) {}

  ui::Input& input;
  RawImage original, image;
  std::vector<uint8_t> stored;  // the structure's bytes as the BIOS gave them
  unsigned first = 0;           // the body line on row 8
  Cursor cursor;
  bool ended = false;
  bool store = false;  // F10 asked to store the changed structure

  std::vector<Line> lines() const { return body_lines(image); }
  void draw() const { draw_view(ui::title_edit, image, &original, first, cursor); }
};

bool selectable(const Line& line) {
  return line.kind == Line::Kind::String ||
         (line.kind == Line::Kind::Bytes && line.index + kBytesPerLine > kHeaderBytes);
}

// The cursor's line in view: the body scrolls no further than needed.
void keep_in_view(RawEditor& e) {
  const auto line = static_cast<unsigned>(std::max(e.cursor.line, 0));
  if (line < e.first) e.first = line;
  if (line >= e.first + kBodyRows) e.first = line - kBodyRows + 1;
}

// On a byte line: the byte in the same place of the row, within the row and past
// the header.
void place_on_bytes(RawEditor& e, const Line& line, unsigned column) {
  const auto last =
      static_cast<unsigned>(std::min<size_t>(e.image.formatted.size(), line.index + kBytesPerLine) - 1);
  e.cursor.byte = std::clamp(line.index + column, std::max(line.index, kHeaderBytes), last);
}

// Up (-1), Down (1), a page, or to the first or last line the cursor can stand on.
void move_line(RawEditor& e, int step) {
  const std::vector<Line> lines = e.lines();
  const unsigned column = e.cursor.byte % kBytesPerLine;
  int target = e.cursor.line;
  for (int line = e.cursor.line + (step > 0 ? 1 : -1), moved = 0;
       line >= 0 && line < static_cast<int>(lines.size()) && moved<std::abs(step); line += step> 0 ? 1 : -1) {
    if (!selectable(lines[static_cast<size_t>(line)])) continue;
    target = line;
    ++moved;
  }
  if (target < 0) return;  // nothing the cursor can stand on
  e.cursor.line = target;
  const Line& now = lines[static_cast<size_t>(target)];
  if (now.kind == Line::Kind::Bytes) place_on_bytes(e, now, column);
  keep_in_view(e);
}

// Left (-1) and Right (1): the previous or next digit of the bytes after the header.
void move_digit(RawEditor& e, int step) {
  const int last = static_cast<int>(e.image.formatted.size()) * 2 - 1;
  const int at = std::clamp(static_cast<int>(e.cursor.byte * 2 + e.cursor.nibble) + step,
                            static_cast<int>(kHeaderBytes) * 2, last);
  e.cursor.byte = static_cast<unsigned>(at / 2);
  e.cursor.nibble = static_cast<unsigned>(at % 2);
  e.cursor.line = static_cast<int>(1 + e.cursor.byte / kBytesPerLine);  // byte lines follow the first line
  keep_in_view(e);
}

void type_digit(RawEditor& e, int digit) {
  uint8_t& b = e.image.formatted[e.cursor.byte];
  b = static_cast<uint8_t>(e.cursor.nibble == 0 ? (b & 0x0F) | digit << 4 : (b & 0xF0) | digit);
  move_digit(e, 1);
}

// Removes the string under the cursor, unless a later string is referred to.
void remove_string_here(RawEditor& e, unsigned index) {
  const std::string refusal = removal_refusal(e.image, index + 1);
  if (!refusal.empty()) return tell(e.input, refusal);
  remove_string(e.image, index + 1);
  const std::vector<Line> lines = e.lines();
  if (e.cursor.line >= static_cast<int>(lines.size()) ||
      !selectable(lines[static_cast<size_t>(e.cursor.line)]))
    move_line(e, -1);
}

// The line editor over string `index` (a new last string when it is the one past
// the set); an emptied string is removed as Del removes it.
void edit_string(RawEditor& e, unsigned index) {
  const bool added = index == e.image.strings.size();
  if (added) e.image.strings.emplace_back();
  std::string& text = e.image.strings[index];
  if (text.size() > kLongestEdited) {
    return tell(e.input, "String " + std::to_string(index + 1) + " has " + std::to_string(text.size()) +
                             " characters, more than the 255 the line editor takes: it is kept as it is");
  }
  e.cursor.line =
      static_cast<int>(e.lines().size()) - static_cast<int>(e.image.strings.size()) + static_cast<int>(index);
  keep_in_view(e);
  e.draw();
  const std::vector<Line> lines = e.lines();
  const Line& line = lines[static_cast<size_t>(e.cursor.line)];
  const int row = kFirstBodyRow + e.cursor.line - static_cast<int>(e.first);
  std::vector<char> buffer(kLongestEdited + 2, '\0');
  std::memcpy(buffer.data(), text.data(), text.size());
  ui::edit_field(e.input, static_cast<uint8_t>(value_column(line)), static_cast<uint8_t>(row), nullptr,
                 buffer.data(), kLongestEdited, ui::kFormField | ui::kClipValue, 0);
  const uint16_t ended_by = e.input.last_key;
  const std::string typed(buffer.data());
  if (!typed.empty()) {
    text = typed;
  } else if (added) {
    e.image.strings.pop_back();
    move_line(e, -1);
  } else {
    remove_string_here(e, index);
  }
  e.input.last_key = ended_by;
}

// F10: the editor ends, asking to store the structure when it changed.
void finish(RawEditor& e) {
  e.ended = true;
  e.store = e.image != e.original;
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

void run_raw_editor(RawEditor& e) {
  move_line(e, 1);  // the first byte after the header, or the first string
  while (!e.ended) {
    e.draw();
    ui::show_text(1, 25, kEditHint);
    const std::vector<Line> lines = e.lines();
    const Line& line = lines[static_cast<size_t>(std::max(e.cursor.line, 0))];
    const bool on_bytes = line.kind == Line::Kind::Bytes;
    if (on_bytes) {
      const int row = kFirstBodyRow + e.cursor.line - static_cast<int>(e.first);
      ui::move_cursor(
          static_cast<uint8_t>(byte_column(line, e.cursor.byte) + static_cast<int>(e.cursor.nibble)),
          static_cast<uint8_t>(row));
      ui::set_cursor_size(2);
    }
    const uint16_t k = e.input.read_key();
    ui::hide_cursor();
    switch (k) {
      case ui::key::Up: move_line(e, -1); break;
      case ui::key::Down: move_line(e, 1); break;
      case ui::key::PgUp: move_line(e, -static_cast<int>(kBodyRows)); break;
      case ui::key::PgDn: move_line(e, kBodyRows); break;
      case ui::key::Home: move_line(e, -static_cast<int>(lines.size())); break;
      case ui::key::End: move_line(e, static_cast<int>(lines.size())); break;
      case ui::key::Left:
        if (on_bytes) move_digit(e, -1);
        break;
      case ui::key::Right:
        if (on_bytes) move_digit(e, 1);
        break;
      case ui::key::Enter:
        if (line.kind == Line::Kind::String) edit_string(e, line.index);
        break;
      case ui::key::Ins:
        if (e.image.strings.size() < kMostStrings)
          edit_string(e, static_cast<unsigned>(e.image.strings.size()));
        else
          tell(e.input, "The structure holds 255 strings, as many as string numbers can name");
        break;
      case ui::key::Del:
        if (line.kind == Line::Kind::String) remove_string_here(e, line.index);
        break;
      case ui::key::F10: finish(e); break;
      case ui::key::Esc:
      case kRawViewKey: e.ended = true; break;
      default:
        if (const int digit = platform::hex_digit_value(static_cast<char>(k & 0xFF)); on_bytes && digit >= 0)
          type_digit(e, digit);
        break;
    }
    // A line editor ended by F10 or Esc ends the editor as those keys do.
    if (!e.ended && (k == ui::key::Enter || k == ui::key::Ins)) {
      if (e.input.last_key == ui::key::F10) finish(e);
      if (e.input.last_key == ui::key::Esc) e.ended = true;
    }
  }
}

// The structure show-only: Up, Down, PgUp, PgDn, Home and End scroll it, Esc,
// Enter, F10 and F2 close it. `why`: the reason, on row 5.
void run_show_only(ui::Input& input, const RawImage& image, const std::string& why) {
  unsigned first = 0;
  for (;;) {
    const unsigned count = draw_view(ui::title_show_only, image, nullptr, first, {});
    if (!why.empty()) put_text(kLeft, 5, "Show only: " + why, kNote);
    const unsigned last_first = count > kBodyRows ? count - kBodyRows : 0;
    ui::show_text(1, 25, kHint);
    switch (input.read_key()) {
      case ui::key::Up: first = first > 0 ? first - 1 : 0; break;
      case ui::key::Down: first = std::min(first + 1, last_first); break;
      case ui::key::PgUp: first = first > kBodyRows ? first - kBodyRows : 0; break;
      case ui::key::PgDn: first = std::min(first + kBodyRows, last_first); break;
      case ui::key::Home: first = 0; break;
      case ui::key::End: first = last_first; break;
      case ui::key::Esc:
      case ui::key::Enter:
      case ui::key::F10:
      case kRawViewKey: return;
      default: break;
    }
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
