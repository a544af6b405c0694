#include "forms/raw_view.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bios/dmi_services.h"
#include "bios/structure_image.h"
#include "forms/component_form.h"
#include "platform/smbios_types.h"
#include "ui/bit_list.h"
#include "ui/colours.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace forms {

namespace {

constexpr uint8_t kLabel = 0x75;   // foreground 5 on background 7, as the form's labels
constexpr uint8_t kValue = 0x79;   // foreground 9 on background 7, as the form's values
constexpr uint8_t kHeader = 0x76;  // foreground 6 on background 7, as the type's name
constexpr uint8_t kFormColour = 0x77;
constexpr int kLeft = 23, kRight = 79;
constexpr int kFirstBodyRow = 8, kBodyRows = 16;  // rows 8 to 23
constexpr unsigned kBytesPerLine = 16;

const char* const kHint[] = {HINT_KEY "\x18\x19" HINT_TEXT "-Scroll " HINT_KEY "PgUp PgDn Home End" HINT_TEXT
                             "-Page " HINT_KEY "ESC" HINT_TEXT "-Return"
                             "                                    $"};

// A line of the view: a label part and a value part, each in its colour.
struct Line {
  std::string label, value;
};

std::string hex(unsigned value, int digits) {
  char buf[12];
  std::snprintf(buf, sizeof buf, "%0*X", digits, value);
  return buf;
}

// What a stored byte shows: control bytes as "?" (they would act on the screen).
char shown(uint8_t c) { return c < 0x20 ? '?' : static_cast<char>(c); }

void put_text(int column, int row, const std::string& text, uint8_t attribute, int right = kRight) {
  for (unsigned char c : text) {
    if (column > right) break;
    ui::put_cell(static_cast<int8_t>(column++), static_cast<int8_t>(row), c, attribute);
  }
}

// The body of the view for the structure in the StructureBuffer. Nothing is read
// past the buffer, whatever the structure's length byte says.
std::vector<Line> body_lines() {
  const uint8_t* s = bios::StructureBuffer();
  const size_t size = bios::structure_buffer_size();
  std::vector<Line> lines;
  const size_t formatted = std::min<size_t>(size >= 2 ? s[1] : 0, size);
  lines.push_back({"Formatted area : ", std::to_string(formatted) + " bytes"});
  for (size_t at = 0; at < formatted; at += kBytesPerLine) {
    Line line{hex(static_cast<unsigned>(at), 2) + "h ", ""};
    for (size_t i = at; i < std::min(formatted, at + kBytesPerLine); ++i)
      line.value += (i > at ? " " : "") + hex(s[i], 2);
    lines.push_back(line);
  }
  lines.push_back({});
  const size_t length = bios::structure_length(s, size);
  std::vector<std::string> strings;
  for (size_t p = formatted; length != 0 && p + 2 < length;) {
    std::string text;
    while (p < length && s[p] != 0) text += shown(s[p++]);
    strings.push_back(text);
    ++p;
  }
  if (formatted >= 4 && length == 0)
    lines.push_back({"Strings : ", "the string-set does not end"});
  else if (strings.empty())
    lines.push_back({"Strings : ", "none"});
  else
    lines.push_back({"Strings : ", std::to_string(strings.size())});
  for (size_t i = 0; i < strings.size(); ++i) {
    std::string number = std::to_string(i + 1);
    lines.push_back({std::string(4 - std::min<size_t>(3, number.size()), ' ') + number + " : ", strings[i]});
  }
  return lines;
}

void draw_header() {
  const uint8_t* s = bios::StructureBuffer();
  const uint8_t type = s[0];
  put_text(kLeft, 6, "Type : ", kLabel);
  put_text(kLeft + 7, 6, platform::smbios_type_name(type), kHeader);
  // In hexadecimal, and in decimal as the forms show handles.
  const uint16_t value = bios::structure_handle_in_buffer();
  const std::string handle = hex(value, 4) + "h (" + std::to_string(value) + ")";
  put_text(kLeft, 7, "Handle : ", kLabel);
  put_text(kLeft + 9, 7, handle, kHeader);
  const int type_column = kLeft + 9 + static_cast<int>(handle.size()) + 3;
  put_text(type_column, 7, "Type : ", kLabel);
  const std::string number = std::to_string(type) + " (" + hex(type, 2) + "h)";
  put_text(type_column + 7, 7, number, kHeader);
  const int length_column = type_column + 7 + static_cast<int>(number.size()) + 3;
  put_text(length_column, 7, "Length : ", kLabel);
  put_text(length_column + 9, 7, hex(s[1], 2) + "h", kHeader);
}

}  // namespace

unsigned draw_raw_view(ui::ScreenText title, unsigned first) {
  ui::fill_window(22, 4, 79, 23, kFormColour);
  ui::show_text(32, 4, title);
  draw_header();
  const std::vector<Line> lines = body_lines();
  const auto count = static_cast<unsigned>(lines.size());
  for (unsigned i = 0; i < kBodyRows && first + i < count; ++i) {
    const Line& line = lines[first + i];
    const int row = kFirstBodyRow + static_cast<int>(i);
    put_text(kLeft, row, line.label, kLabel);
    const int value_column = kLeft + static_cast<int>(line.label.size());
    // A value longer than the row ends in the continuation mark.
    if (value_column + static_cast<int>(line.value.size()) - 1 > kRight - 1) {
      put_text(value_column, row, line.value, kValue, kRight - 2);
      ui::put_cell(static_cast<int8_t>(kRight - 1), static_cast<int8_t>(row), 0xAF, kValue);
    } else {
      put_text(value_column, row, line.value, kValue);
    }
  }
  // Marks on the right edge: more lines above or below.
  if (first > 0) ui::put_cell(kRight, kFirstBodyRow, 0x18, kLabel);
  if (first + kBodyRows < count) ui::put_cell(kRight, kFirstBodyRow + kBodyRows - 1, 0x19, kLabel);
  return count;
}

void open_raw_view(Panels& panels) {
  reload_structure(panels.dmi);
  unsigned first = 0;
  for (;;) {
    const unsigned count = draw_raw_view(ui::title_show_only, first);
    const unsigned last_first = count > kBodyRows ? count - kBodyRows : 0;
    ui::show_text(1, 25, kHint);
    switch (panels.input.read_key()) {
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

}  // namespace forms
