/*
 * Draws file names, paths and directory entries as fixed-width cells of the text screen. Text goes
 * through screen_name first, which yields one character per column, so widths are compared on the
 * decoded text and not on the host's bytes. name_fit then picks the layout of a name, and both
 * show_entry and show_whole_name ask it, so the extra row is filled in just the cases where the
 * entry line is cut. No state is kept between calls.
 */
#include "pool/name_display.h"

#include "pc/cp437.h"
#include "ui/screen.h"

namespace pool {

using Dos = platform::Dos;
using Entry = Dos::DirEntry;

std::string screen_name(const std::string& name) {
  std::string out;
  for (size_t i = 0; i < name.size();) {
    const auto c = static_cast<uint8_t>(name[i]);
    if (c < 0x80) {
      out += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
      ++i;
      continue;
    }
    // The lead byte gives the sequence length; a stray continuation byte (80h to BFh) gets 1 and
    // so counts as invalid.
    const size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    // The mask keeps the lead byte's payload bits, and each continuation byte adds six more: C3h
    // A9h gives 3, then (3 << 6) | 29h = E9h.
    char32_t code = c & (n == 4 ? 0x07 : n == 3 ? 0x0F : 0x1F);
    bool valid = n > 1 && i + n <= name.size();
    for (size_t k = 1; valid && k < n; ++k) {
      const auto b = static_cast<uint8_t>(name[i + k]);
      valid = (b & 0xC0) == 0x80;
      code = (code << 6) | (b & 0x3F);
    }
    // Only the one byte is skipped, so decoding picks up again at the next: E9h followed by "ab"
    // shows as "?ab".
    if (!valid) {
      out += '?';
      ++i;
      continue;
    }
    const auto shown = platform::unicode_to_cp437(code);
    out += shown && *shown != 0 ? static_cast<char>(*shown) : '?';
    i += n;
  }
  return out;
}

namespace {

constexpr uint8_t kMarkColour = 0x7E;  // the lead and continuation marks on the values
constexpr uint8_t kLeadMark = 0xAE;
constexpr uint8_t kMoreMark = 0xAF;
constexpr int kNameWidth = 12;  // columns 32 to 43: name, space, extension

void put_chars(int column, int row, const std::string& chars, uint8_t attribute) {
  for (size_t i = 0; i < chars.size() && column + static_cast<int>(i) <= 80; ++i)
    ui::put_cell(static_cast<int8_t>(column + static_cast<int>(i)), static_cast<int8_t>(row),
                 static_cast<uint8_t>(chars[i]), attribute);
}

// How an entry's name fits its twelve columns: as name and extension (8 + 3), or
// whole, or cut.
enum class NameFit { EightThree, Whole, Cut };

// Splits at the last dot. "README" is EightThree with an empty extension; ".profile" and "name."
// stay Whole; "a.b.dmi" has a dot left in its base and is Whole too. The caller may use base and
// ext only for EightThree.
NameFit name_fit(const std::string& name, std::string& base, std::string& ext) {
  const std::string chars = screen_name(name);
  if (name == "." || name == "..") return NameFit::Whole;
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) {
    base = screen_name(name);
    ext.clear();
  } else if (dot > 0 && dot + 1 < name.size()) {
    base = screen_name(name.substr(0, dot));
    ext = screen_name(name.substr(dot + 1));
  } else {
    return chars.size() <= static_cast<size_t>(kNameWidth) ? NameFit::Whole : NameFit::Cut;
  }
  // The entry line shows a gap in place of the dot, so a base with its own dot or space would be
  // misread in that layout.
  if (!base.empty() && base.size() <= 8 && ext.size() <= 3 && base.find('.') == std::string::npos &&
      base.find(' ') == std::string::npos)
    return NameFit::EightThree;
  return chars.size() <= static_cast<size_t>(kNameWidth) ? NameFit::Whole : NameFit::Cut;
}

// Writes digits from the right. With a pad other than '0' it stops at the leading digit and pads
// what is left: 1234 in ten columns becomes six blanks and "1234".
void put_number(std::string& line, size_t at, unsigned value, size_t digits, char pad = '0') {
  for (size_t i = digits; i-- > 0;) {
    line[at + i] = static_cast<char>('0' + value % 10);
    value /= 10;
    if (value == 0 && pad != '0') {
      for (size_t j = 0; j < i; ++j) line[at + j] = pad;
      break;
    }
  }
}

}  // namespace

void show_value(uint8_t row, const std::string& value, int width, bool keep_tail) {
  const std::string chars = screen_name(value);
  const auto w = static_cast<size_t>(width);
  if (chars.size() <= w) {
    put_chars(kValueColumn, row, chars, kValueColour);
  } else if (keep_tail) {
    // The mark uses up one column, so a 40-character directory in 28 columns shows its last 27.
    ui::put_cell(kValueColumn, static_cast<int8_t>(row), kLeadMark, kMarkColour);
    put_chars(kValueColumn + 1, row, chars.substr(chars.size() - (w - 1)), kValueColour);
  } else {
    put_chars(kValueColumn, row, chars.substr(0, w - 1), kValueColour);
    ui::put_cell(static_cast<int8_t>(kValueColumn + width - 1), static_cast<int8_t>(row), kMoreMark,
                 kMarkColour);
  }
}

void show_entry(uint8_t row, const Entry& e) {
  std::string line(kEntryWidth, ' ');
  std::string base, ext;
  const NameFit fit = name_fit(e.name, base, ext);
  const std::string chars = screen_name(e.name);
  if (fit == NameFit::EightThree) {
    line.replace(0, base.size(), base);
    line.replace(9, ext.size(), ext);
  } else if (fit == NameFit::Whole) {
    line.replace(0, chars.size(), chars);
  } else {
    line.replace(0, kNameWidth - 1, chars.substr(0, kNameWidth - 1));
  }
  if (e.attribute == Dos::kDirectory)
    line.replace(13, 10, "<DIR>     ");
  else if (e.size != 0)
    put_number(line, 13, e.size, 10, ' ');
  // DOS packs the date as seven bits of years since 1980, four of month and five of day: 5A21h is
  // 45, 1, 1 and shows as 01-01-25.
  const unsigned year = 1980u + (e.date >> 9), month = (e.date >> 5) & 0x0F, day = e.date & 0x1F;
  const unsigned hour = e.time >> 11, minute = (e.time >> 5) & 0x3F;
  put_number(line, 24, month, 2);
  line[26] = '-';
  put_number(line, 27, day, 2);
  line[29] = '-';
  put_number(line, 30, year % 100, 2);
  // Hours 0 and 12 both show as 12, told apart by the 'a' or 'p' after the minutes; 13 shows as 1.
  put_number(line, 34, hour % 12 == 0 ? 12 : hour % 12, 2, ' ');
  line[36] = ':';
  put_number(line, 37, minute, 2);
  line[39] = hour < 12 ? 'a' : 'p';
  put_chars(kNameColumn, row, line, kValueColour);
  // Drawn after the line, since it goes into the twelfth name column, which the eleven copied
  // characters left blank.
  if (fit == NameFit::Cut)
    ui::put_cell(static_cast<int8_t>(kNameColumn + kNameWidth - 1), static_cast<int8_t>(row), kMoreMark,
                 kMarkColour);
}

void show_whole_name(uint8_t row, const std::string& name) {
  std::string base, ext;
  if (name_fit(name, base, ext) != NameFit::Cut) return;
  const std::string chars = screen_name(name);
  // 79 - 32 + 1 = 48 columns; a longer name gets 47 characters and the mark.
  const size_t room = kLastColumn - kNameColumn + 1;
  if (chars.size() <= room) {
    put_chars(kNameColumn, row, chars, kValueColour);
  } else {
    put_chars(kNameColumn, row, chars.substr(0, room - 1), kValueColour);
    ui::put_cell(kLastColumn, static_cast<int8_t>(row), kMoreMark, kMarkColour);
  }
}

}  // namespace pool
