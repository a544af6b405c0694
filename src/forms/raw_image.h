// What the raw view (raw_view.cpp) and the raw editor (raw_editor.cpp) share: the
// structure as they show and edit it, the lines of the view, the cursor, and the
// drawing of the view.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/list_panel.h"
#include "ui/screen_text.h"

namespace forms {

inline constexpr uint8_t kNote = 0x71;  // foreground 1 on background 7, as values outside the lists
inline constexpr int kLeft = 23, kRight = 79;
inline constexpr int kFirstBodyRow = 8, kBodyRows = 16;  // rows 8 to 23
// The body's lines: the editor's, with its cursor (stopping at the ends), and the
// view's without one, whose keys scroll it.
inline constexpr ui::ListPanel::Layout kBodyLayout{
    .top = kFirstBodyRow, .rows = kBodyRows, .wrap = ui::ListPanel::Wrap::Never};
inline constexpr ui::ListPanel::Layout kViewLayout{.top = kFirstBodyRow, .rows = kBodyRows, .cursor = false};
inline constexpr unsigned kBytesPerLine = 16;
inline constexpr unsigned kHeaderBytes = 4;  // type, length and handle: never changed

// The structure as the raw view shows and edits it.
struct RawImage {
  std::vector<uint8_t> formatted;
  std::vector<std::string> strings;
  bool whole = true;  // its string-set ends within the buffer
  bool operator==(const RawImage&) const = default;
};

// A line of the view: a label part and a value part, each in its colour; byte
// lines and string lines are where the editor's cursor goes.
struct Line {
  enum class Kind { Text, Bytes, String } kind = Kind::Text;
  unsigned index = 0;  // Bytes: the offset of its first byte; String: the string's index
  std::string label, value;
};

// Where the cursor stands: a line of the body and, on a byte line, a byte and its
// high (0) or low (1) digit. Line -1: no cursor (the view only shows).
struct Cursor {
  int line = -1;
  unsigned byte = kHeaderBytes;
  unsigned nibble = 0;
};

// `value` in `digits` hexadecimal digits.
std::string hex(unsigned value, int digits);
// What a stored byte shows: control bytes as "?" (they would act on the screen).
char shown(uint8_t c);
void put_text(int column, int row, const std::string& text, uint8_t attribute, int right = kRight);
// The structure in the StructureBuffer. Nothing is read past the buffer, whatever
// the structure's length byte says.
RawImage read_image();
// The bytes of a structure image: the formatted area, each string with its NUL,
// and the NUL that ends the set (two NULs for a structure without strings).
std::vector<uint8_t> image_bytes(const RawImage& image);
std::vector<Line> body_lines(const RawImage& image);
int value_column(const Line& line);
int byte_column(const Line& line, unsigned byte);
// Draws the view of `image` from the body line `view` shows first on (its count
// becomes the number of body lines), the cursor `cursor`. `original`: the structure
// as stored, whose bytes and strings that differ are shown in the colour of changes.
unsigned draw_view(ui::ScreenText title, const RawImage& image, const RawImage* original, ui::ListPanel& view,
                   const Cursor& cursor);

}  // namespace forms
