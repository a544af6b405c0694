// The raw view: the structure read from the StructureBuffer and drawn, its header,
// its formatted area in hexadecimal and its strings by number.
#include "forms/raw_view.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bios/dmi_services.h"
#include "bios/structure_image.h"
#include "forms/raw_image.h"
#include "smbios/bytes.h"
#include "smbios/smbios_types.h"
#include "ui/screen.h"
#include "ui/screen_areas.h"

namespace forms {

namespace {

constexpr uint8_t kLabel = 0x75;    // foreground 5 on background 7, as the form's labels
constexpr uint8_t kValue = 0x79;    // foreground 9 on background 7, as the form's values
constexpr uint8_t kHeader = 0x76;   // foreground 6 on background 7, as the type's name
constexpr uint8_t kChanged = 0x7C;  // foreground 12 on background 7: changed, not yet written
using ui::kFormColour;

}  // namespace

std::string hex(unsigned value, int digits) {
  char buf[12];
  std::snprintf(buf, sizeof buf, "%0*X", digits, value);
  return buf;
}

// What a stored byte shows: control bytes as "?" (they would act on the screen).
char shown(uint8_t c) { return c < 0x20 ? '?' : static_cast<char>(c); }

void put_text(int column, int row, const std::string& text, uint8_t attribute, int right) {
  for (unsigned char c : text) {
    if (column > right) break;
    ui::put_cell(static_cast<int8_t>(column++), static_cast<int8_t>(row), c, attribute);
  }
}

// The structure in the StructureBuffer. Nothing is read past the buffer, whatever
// the structure's length byte says.
RawImage read_image() {
  const uint8_t* s = bios::StructureBuffer();
  const size_t size = bios::structure_buffer_size();
  RawImage image;
  const size_t formatted = std::min<size_t>(size >= 2 ? s[1] : 0, size);
  image.formatted.assign(s, s + formatted);
  const size_t length = bios::structure_length(s, size);
  image.whole = !(formatted >= 4 && length == 0);
  for (size_t p = formatted; length != 0 && p + 2 < length;) {
    std::string text;
    while (p < length && s[p] != 0) text += static_cast<char>(s[p++]);
    image.strings.push_back(text);
    ++p;
  }
  return image;
}

// The bytes of a structure image: the formatted area, each string with its NUL,
// and the NUL that ends the set (two NULs for a structure without strings).
std::vector<uint8_t> image_bytes(const RawImage& image) {
  std::vector<uint8_t> bytes = image.formatted;
  for (const std::string& s : image.strings) {
    bytes.insert(bytes.end(), s.begin(), s.end());
    bytes.push_back(0);
  }
  bytes.push_back(0);
  if (image.strings.empty()) bytes.push_back(0);
  return bytes;
}

std::vector<Line> body_lines(const RawImage& image) {
  using Kind = Line::Kind;
  std::vector<Line> lines;
  const size_t formatted = image.formatted.size();
  lines.push_back({Kind::Text, 0, "Formatted area : ", std::to_string(formatted) + " bytes"});
  for (size_t at = 0; at < formatted; at += kBytesPerLine) {
    Line line{Kind::Bytes, static_cast<unsigned>(at), hex(static_cast<unsigned>(at), 2) + "h ", ""};
    for (size_t i = at; i < std::min(formatted, at + kBytesPerLine); ++i)
      line.value += (i > at ? " " : "") + hex(image.formatted[i], 2);
    lines.push_back(line);
  }
  lines.push_back({});
  if (!image.whole)
    lines.push_back({Kind::Text, 0, "Strings : ", "the string-set does not end"});
  else if (image.strings.empty())
    lines.push_back({Kind::Text, 0, "Strings : ", "none"});
  else
    lines.push_back({Kind::Text, 0, "Strings : ", std::to_string(image.strings.size())});
  for (size_t i = 0; i < image.strings.size(); ++i) {
    std::string number = std::to_string(i + 1);
    std::string text;
    for (unsigned char c : image.strings[i]) text += shown(c);
    lines.push_back({Kind::String, static_cast<unsigned>(i),
                     std::string(4 - std::min<size_t>(3, number.size()), ' ') + number + " : ", text});
  }
  return lines;
}

namespace {

void draw_header(const RawImage& image) {
  const std::vector<uint8_t>& f = image.formatted;
  const uint8_t type = f.size() > 0 ? f[0] : 0;
  const uint8_t length = f.size() > 1 ? f[1] : 0;
  const uint16_t handle = f.size() > 3 ? platform::get_word(&f[2]) : 0;
  put_text(kLeft, 6, "Type : ", kLabel);
  put_text(kLeft + 7, 6, platform::smbios_type_name(type), kHeader);
  // In hexadecimal, and in decimal as the forms show handles.
  const std::string shown_handle = hex(handle, 4) + "h (" + std::to_string(handle) + ")";
  put_text(kLeft, 7, "Handle : ", kLabel);
  put_text(kLeft + 9, 7, shown_handle, kHeader);
  const int type_column = kLeft + 9 + static_cast<int>(shown_handle.size()) + 3;
  put_text(type_column, 7, "Type : ", kLabel);
  const std::string number = std::to_string(type) + " (" + hex(type, 2) + "h)";
  put_text(type_column + 7, 7, number, kHeader);
  const int length_column = type_column + 7 + static_cast<int>(number.size()) + 3;
  put_text(length_column, 7, "Length : ", kLabel);
  put_text(length_column + 9, 7, hex(length, 2) + "h", kHeader);
}

}  // namespace

int value_column(const Line& line) { return kLeft + static_cast<int>(line.label.size()); }
int byte_column(const Line& line, unsigned byte) {
  return value_column(line) + 3 * static_cast<int>(byte - line.index);
}

// Draws the view of `image` from the body line `view` shows first on, the cursor
// `cursor`. `original`: the structure as stored, whose bytes and strings that differ
// are shown in the colour of changes.
unsigned draw_view(ui::ScreenText title, const RawImage& image, const RawImage* original, ui::ListPanel& view,
                   const Cursor& cursor) {
  ui::fill_window(ui::kFormArea, ui::kFormColour);
  ui::show_text(32, 4, title);
  draw_header(image);
  const std::vector<Line> lines = body_lines(image);
  const auto count = static_cast<unsigned>(lines.size());
  view.set_count(count);
  view.draw([&](unsigned index, uint8_t row) {
    const Line& line = lines[index];
    const bool here = cursor.line == static_cast<int>(index);
    put_text(kLeft, row, line.label, kLabel);
    const int column = value_column(line);
    if (line.kind == Line::Kind::Bytes) {
      for (unsigned b = line.index; b < std::min<size_t>(image.formatted.size(), line.index + kBytesPerLine);
           ++b) {
        const bool changed =
            original && b < original->formatted.size() && original->formatted[b] != image.formatted[b];
        const int at = byte_column(line, b);
        put_text(at, row, hex(image.formatted[b], 2), changed ? kChanged : kValue);
        if (here && b == cursor.byte)
          ui::invert_area(static_cast<uint8_t>(at), row, static_cast<uint8_t>(at + 1), row);
      }
      return;
    }
    uint8_t attribute = kValue;
    if (line.kind == Line::Kind::String && original &&
        (line.index >= original->strings.size() ||
         original->strings[line.index] != image.strings[line.index]))
      attribute = kChanged;
    // A value longer than the row ends in the continuation mark.
    const bool cut = column + static_cast<int>(line.value.size()) - 1 > kRight - 1;
    put_text(column, row, line.value, attribute, cut ? kRight - 2 : kRight);
    if (cut) ui::put_cell(static_cast<int8_t>(kRight - 1), static_cast<int8_t>(row), 0xAF, attribute);
    if (here) ui::invert_area(static_cast<uint8_t>(column), row, kRight - 1, row);
  });
  // Marks on the right edge: more lines above or below.
  view.draw_more_marks(kRight, kLabel);
  return count;
}

unsigned draw_raw_view(ui::ScreenText title) {
  ui::ListPanel view(kViewLayout);
  return draw_view(title, read_image(), nullptr, view, {});
}

}  // namespace forms
