// Small text helpers shared by the DOS layer, the terminal and the program above
// them: DOS's upper-casing and case-blind comparison of names, hexadecimal digits,
// and wrapping words into lines.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline char upper_case(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Equal without regard to case, as DOS compares names.
inline bool same_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return upper_case(x) == upper_case(y); });
}

// The value of a hexadecimal digit in either case; -1 for any other character.
inline int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The words of `text` (separated by spaces) in lines of at most `width` columns;
// a word longer than a line is cut into pieces of `width`.
inline std::vector<std::string> wrap_words(std::string_view text, size_t width) {
  std::vector<std::string> out;
  std::string line, word;
  auto flush_word = [&] {
    if (word.empty()) return;
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out.push_back(line);
      line.clear();
    }
    while (word.size() > width && width > 0) {
      if (!line.empty()) {
        out.push_back(line);
        line.clear();
      }
      out.push_back(word.substr(0, width));
      word.erase(0, width);
    }
    if (!word.empty()) line += (line.empty() ? "" : " ") + word;
    word.clear();
  };
  for (char c : text) {
    if (c == ' ')
      flush_word();
    else
      word += c;
  }
  flush_word();
  if (!line.empty()) out.push_back(line);
  return out;
}

}  // namespace platform
