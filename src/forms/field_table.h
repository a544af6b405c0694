// A structure type's fields as its form describes them: the label each field
// stands under, what kind of value it holds and where the structure keeps it.
// Field i's label stands at column 25 of row 8 + i; its value column follows from
// the label (one blank after the colon, or, for a number in the blanks before a
// unit of the label, right before the unit), so labels and values cannot drift.
//
// The value kinds are data only: enumerations with their SMBIOS codes, number
// formats and bit lists. The structure editors read and change the values
// (editors/editor.h); the component form prints the labels and asks whether a
// field may change.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "smbios/code_lists.h"

namespace forms {

// The bits of a value `width` bytes wide (up to 8).
constexpr uint64_t width_mask(unsigned width) { return width >= 8 ? ~0ull : (1ull << (8 * width)) - 1; }
// The lowest set bit of a field's mask: how far its bits are shifted up (0 for none).
constexpr unsigned mask_shift(uint64_t mask) {
  unsigned s = 0;
  while (mask != 0 && (mask & 1u) == 0) {
    mask >>= 1;
    ++s;
  }
  return s;
}

inline constexpr uint8_t kLabelColumn = 25;
inline constexpr uint8_t kFirstFieldRow = 8;  // field i stands on row 8 + i

// A code the form names with a text of its own outside the field's SMBIOS code
// list (a reserved code, a size code shown as a number), and that text.
struct Choice {
  uint16_t code;
  const char* text;
};

inline constexpr uint64_t kNoNumber = ~0ull;

// The values an enumeration field shows and the order + and - step through them.
struct Enumeration {
  // The field's SMBIOS code list (smbios/code_lists.h): the codes it holds, each
  // with dmidecode's name. With `own_texts`, the form's list is the codes that carry
  // a text of the form's own (the original lists of the SMBIOS 2.0 forms), shown by
  // that text and stepped through; the list's other codes show by dmidecode's name,
  // in the colour of values outside the lists. Without it, every code of the list
  // is the form's, shown by dmidecode's name.
  const platform::CodeList* codes = nullptr;
  bool own_texts = false;
  // With `own_texts`: + and - step through every code of the list (Processor
  // Family 2), not only those with a text of the form's; each shows as above.
  bool every_code = false;
  // The codes + steps through, in order (- goes back); wraps at both ends. Empty:
  // the form's codes in the list's order.
  std::span<const uint16_t> path = {};
  // Where + (direction 1) or - (-1) takes a code that is not on the path. Null: +
  // to the first code of the path, - to the last.
  uint16_t (*off_path)(uint16_t code, int direction) = nullptr;
  // Texts of the form's own for codes off its list (a reserved code the code list
  // does not hold, a name of dmidecode's too long for the form): shown as stored, in
  // the colour of values outside the lists, and never reached by stepping.
  std::span<const Choice> other_names = {};
  // Codes shown as numbers (sizes stored as codes): the number a code stands for,
  // or kNoNumber. The form's texts come first.
  uint64_t (*number)(uint16_t code) = nullptr;
  uint8_t digits = 0;  // a number's digits at least (zero-padded)
};

// How a number is shown: at least `digits` digits, zero-padded; a wider value is
// shown whole, never cut.
struct NumberFormat {
  uint8_t digits = 0;
  bool hex = false;
  bool before_unit = false;    // see before_unit() below
  uint8_t typed = 0;           // digits typing keeps when more than `digits`; see typed_digits()
  bool c_hex = false;          // "0x" before the digits, as dmidecode writes handles and codes
  const char* unit = nullptr;  // after the number: " bits", " U"
  bool unpadded = false;       // shown without leading zeros; `digits` only limits typing
};

// A bit-flag field's pop-up list: its title and its items (entry j names bit j; an
// entry that is only "$" is a bit the list does not show; an empty entry ends the
// list; every shown entry ends with "$").
struct BitItems {
  const char* title;
  const char* const* items;
};

enum class FieldKind : uint8_t {
  String,   // edited in place with the line editor; offset: its string-number byte
  Option,   // stepped with + and - through its Enumeration
  Typed,    // typed digit by digit, in decimal or hexadecimal
  BitList,  // "Press [ENTER] for detail": the check list on Enter
  Shown,    // shown only: the form neither changes nor sends it
  Text,     // a value shown as a text and typed as one in the line editor (a UUID, a size with its unit)
};

struct Field;

// What TextKind::take answers for a text that names no value of the field.
inline constexpr const char* kNoValue = "";

// A second value a field writes with its own, where the structure's length holds
// it: a size's extended size, the family byte's Processor Family 2 word, a count's
// SMBIOS 3.0 word. When the user changes the field, `follow` gives the twin for
// the field's new bytes (`value`, the whole stored value the field is part of)
// and the twin as it stands; without `follow` the field's text kind writes the
// twin itself. F10 sends a changed twin with the field's other changes, as one.
struct Twin {
  uint8_t offset = 0;
  uint8_t width = 0;  // bytes: 1, 2, 4 or 8; 0: no twin
  uint64_t (*follow)(uint64_t value, uint64_t twin) = nullptr;
};

// A value of several parts that the form shows as one text and takes back from a
// typed text: its bytes are the field's `width` bytes at its offset and, where the
// structure holds it, its twin (an extended size, an extended speed).
// `bios_revision` is the DMI BIOS revision the BIOS reports now, the table's SMBIOS
// version (26h for 2.6), which decides how some values are stored.
struct TextKind {
  // The text of the value in `formatted` (the working bytes of the structure's
  // formatted area, as far as its length byte reaches).
  std::string (*show)(std::span<const uint8_t> formatted, const Field& field, uint8_t bios_revision);
  // Puts the value a typed text names into `formatted`: nullptr when it did; else
  // why not, with nothing changed: kNoValue when the text names no value of the
  // field (the form then shows the example), or a reason of the field's own (a
  // value the structure is too short to hold).
  const char* (*take)(std::string_view text, std::span<uint8_t> formatted, const Field& field,
                      uint8_t bios_revision);
  // What to type, for the message that refuses a text ("16 GB, 512 MB or 0").
  const char* example;
};

struct Field {
  // The label as the form prints it from column 25 (in the label colour; it may
  // switch colours itself, as "Bank Connections : RAS#" does).
  const char* label;
  FieldKind kind;
  uint8_t offset;                        // String: its string-number byte; other kinds: the stored value
  uint8_t column = 0;                    // the value column, from the label (see value_column)
  uint8_t width = 1;                     // bytes of the stored value: 1, 2 or 4 (a BitList also 8)
  uint32_t mask = 0;                     // the bits of the stored value the field owns; 0: all of them
  const Enumeration* choices = nullptr;  // Option: its values, texts and step path
  NumberFormat number = {};              // Typed and Shown numbers
  const BitItems* bits = nullptr;        // BitList: the check list's title and items
  bool sign_extended = false;            // F10's ChangeValue widened with the value's sign
  // String: a string read and sent by this number instead of the number stored at
  // `offset` (the OEM Strings count byte stands where a string number would).
  uint8_t string_number = 0;
  // False: the form refuses every change of the field (the show-only notice).
  bool editable = true;
  // A field a later SMBIOS version added: shown only where the structure's length
  // byte holds its bytes (a structure of the 2.0 length shows none of them).
  bool later = false;
  // A field whose place follows from the structure's own bytes (the chassis SKU
  // number stands behind the contained elements): its offset; null: `offset`.
  uint8_t (*locate)(std::span<const uint8_t> formatted) = nullptr;
  // BitList: the list's last bytes that a later SMBIOS version added (the BIOS
  // characteristics extension bytes), part of the list where the length holds them.
  uint8_t later_bytes = 0;
  const TextKind* text = nullptr;  // Text: how the value is shown and typed
  Twin twin = {};                  // a second value written with this one
  // The name dmidecode gives the field's line ("Part Number"); null where dmidecode
  // prints no line of its own for it.
  const char* dmidecode = nullptr;
  // The field's part of its command-line keyword ("part-number"); null: made from
  // the dmidecode name (field_keyword()).
  const char* keyword = nullptr;
  // The form shows the value in a format of its own (a size as "0256KB", a speed as
  // digits without their unit) rather than as dmidecode prints it.
  bool own_format = false;
};

// Where a field's value stands in a structure's formatted area (its bytes from the
// type byte up to the length byte).
inline unsigned field_offset(const Field& f, std::span<const uint8_t> formatted) {
  return f.locate ? f.locate(formatted) : f.offset;
}
// Whether the structure (its formatted area `formatted`) holds the field's twin.
inline bool twin_present(const Field& f, std::span<const uint8_t> formatted) {
  return f.twin.width != 0 && f.twin.offset + f.twin.width <= formatted.size();
}
// The bytes a structure must hold for the field to be part of it.
constexpr unsigned field_bytes(const Field& f) {
  if (f.kind == FieldKind::String) return 1;
  return f.kind == FieldKind::BitList ? f.width - f.later_bytes : f.width;
}
// The fields of the SMBIOS 2.0 layouts always belong to the form; a later field
// only where the structure's length holds it.
inline bool field_present(const Field& f, std::span<const uint8_t> formatted) {
  return !f.later || field_offset(f, formatted) + field_bytes(f) <= formatted.size();
}

namespace detail {

// Where the visible characters of a label stand: colour escapes (two bytes, the
// first 01h to 10h) take no cell.
struct LabelCells {
  int colon = -1;  // the cell of the last ':'
  int unit = -1;   // the first cell after the colon that is not a blank
};
constexpr LabelCells label_cells(const char* label) {
  LabelCells cells;
  int cell = 0;
  for (const char* p = label; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c >= 0x01 && c <= 0x10) {
      if (p[1] == '\0') break;
      ++p;
      continue;
    }
    if (c == ':') {
      cells.colon = cell;
      cells.unit = -1;
    } else if (c != ' ' && cells.colon >= 0 && cells.unit < 0) {
      cells.unit = cell;
    }
    ++cell;
  }
  return cells;
}

}  // namespace detail

// The value column of a field: one blank after its label's colon; a number that
// stands in the blanks before a unit of its label ends right before the unit.
constexpr uint8_t value_column(const Field& f) {
  const detail::LabelCells cells = detail::label_cells(f.label);
  const bool before_unit = f.number.before_unit || (f.choices && f.choices->number);
  const int digits = f.choices ? f.choices->digits : f.number.digits;
  if (before_unit && cells.unit >= 0) return static_cast<uint8_t>(kLabelColumn + cells.unit - digits);
  return static_cast<uint8_t>(kLabelColumn + cells.colon + 2);
}

constexpr Field with_column(Field f) {
  f.column = value_column(f);
  return f;
}

// Builders, one per field kind.
constexpr Field string_field(const char* label, uint8_t number_offset) {
  return with_column({.label = label, .kind = FieldKind::String, .offset = number_offset});
}
constexpr Field option_field(const char* label, uint8_t offset, const Enumeration& choices, uint32_t mask = 0,
                             uint8_t width = 1) {
  return with_column({.label = label,
                      .kind = FieldKind::Option,
                      .offset = offset,
                      .width = width,
                      .mask = mask,
                      .choices = &choices});
}
constexpr Field decimal_field(const char* label, uint8_t offset, uint8_t width, uint8_t digits,
                              uint32_t mask = 0) {
  return with_column({.label = label,
                      .kind = FieldKind::Typed,
                      .offset = offset,
                      .width = width,
                      .mask = mask,
                      .number = {.digits = digits}});
}
constexpr Field hex_field(const char* label, uint8_t offset, uint8_t width, uint8_t digits) {
  return with_column({.label = label,
                      .kind = FieldKind::Typed,
                      .offset = offset,
                      .width = width,
                      .number = {.digits = digits, .hex = true}});
}
constexpr Field bit_list_field(const char* label, uint8_t offset, uint8_t width, const BitItems& bits) {
  return with_column(
      {.label = label, .kind = FieldKind::BitList, .offset = offset, .width = width, .bits = &bits});
}
constexpr Field shown_number(const char* label, uint8_t offset, uint8_t width, uint8_t digits) {
  return with_column({.label = label,
                      .kind = FieldKind::Shown,
                      .offset = offset,
                      .width = width,
                      .number = {.digits = digits}});
}
// A count or a width as dmidecode shows it: without leading zeros, typed up to the
// digits its bytes can hold.
constexpr Field plain_number(const char* label, uint8_t offset, uint8_t width, uint32_t mask = 0) {
  Field f = decimal_field(label, offset, width, width == 1 ? 3 : width == 2 ? 5 : 10, mask);
  f.number.unpadded = true;
  return f;
}
// A value shown and typed as a text (field_kinds.h names the kinds).
constexpr Field text_field(const char* label, uint8_t offset, uint8_t width, const TextKind& kind) {
  return with_column(
      {.label = label, .kind = FieldKind::Text, .offset = offset, .width = width, .text = &kind});
}
// A handle, typed in hexadecimal and shown as dmidecode shows it ("0x0300");
// `names` names the codes that stand for no handle ("Not Provided").
constexpr Field handle_field(const char* label, uint8_t offset, const Enumeration& names) {
  return with_column({.label = label,
                      .kind = FieldKind::Typed,
                      .offset = offset,
                      .width = 2,
                      .choices = &names,
                      .number = {.digits = 4, .hex = true, .c_hex = true}});
}
// A label whose value the type's form does not show (System Event Log).
constexpr Field label_only(const char* label) {
  return with_column({.label = label, .kind = FieldKind::Shown, .offset = 0, .editable = false});
}

// Modifiers.
// A number printed in the blanks before a unit of its label ("Size :     K"): a value
// wider than its digits grows to the left, so the unit stays in place.
constexpr Field before_unit(Field f) {
  f.number.before_unit = true;
  return with_column(f);
}
// A number shown with at least its digits but typed with up to `n` (a handle of
// five digits in a four-digit field).
constexpr Field typed_digits(Field f, uint8_t n) {
  f.number.typed = n;
  return f;
}
constexpr Field sign_extended(Field f) {
  f.sign_extended = true;
  return f;
}
constexpr Field fixed_string(Field f, uint8_t number) {
  f.string_number = number;
  return f;
}
constexpr Field not_editable(Field f) {
  f.editable = false;
  return f;
}
// A field a later SMBIOS version added (see Field::later).
constexpr Field later(Field f) {
  f.later = true;
  return f;
}
// A number followed by its unit ("72 bits"); `names`: codes shown by name instead
// ("Unknown"), as dmidecode shows them.
constexpr Field with_unit(Field f, const char* unit) {
  f.number.unit = unit;
  return f;
}
constexpr Field with_names(Field f, const Enumeration& names) {
  f.choices = &names;
  return f;
}
constexpr Field c_hex(Field f) {
  f.number.c_hex = true;
  return f;
}
constexpr Field located(Field f, uint8_t (*locate)(std::span<const uint8_t> formatted)) {
  f.locate = locate;
  return f;
}
constexpr Field with_later_bytes(Field f, uint8_t bytes) {
  f.later_bytes = bytes;
  return f;
}
constexpr Field with_twin(Field f, uint8_t offset, uint8_t width,
                          uint64_t (*follow)(uint64_t value, uint64_t twin) = nullptr) {
  f.twin = {offset, width, follow};
  return f;
}
// dmidecode's name for the field's line, and the keyword made from it (or its own).
constexpr Field dmi(Field f, const char* dmidecode_name, const char* keyword = nullptr) {
  f.dmidecode = dmidecode_name;
  f.keyword = keyword;
  return f;
}
// A field with a keyword but no line of dmidecode's own.
constexpr Field keyword(Field f, const char* name) {
  f.keyword = name;
  return f;
}
// dmidecode's name for the line of a value the form shows in a format of its own.
constexpr Field dmi_own_format(Field f, const char* dmidecode_name, const char* keyword = nullptr) {
  f = dmi(f, dmidecode_name, keyword);
  f.own_format = true;
  return f;
}

// The field's part of its keyword: its own, else dmidecode's name in lower case
// with dashes for blanks ("Part Number": "part-number"); "" for neither.
std::string field_keyword(const Field& f);

}  // namespace forms
