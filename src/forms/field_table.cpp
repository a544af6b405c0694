#include "forms/field_table.h"

namespace forms {

std::string field_keyword(const Field& f) {
  if (f.keyword) return f.keyword;
  std::string keyword;
  if (!f.dmidecode) return keyword;
  for (const char* p = f.dmidecode; *p != '\0'; ++p) {
    const char c = *p;
    if (c >= 'A' && c <= 'Z')
      keyword.push_back(static_cast<char>(c - 'A' + 'a'));
    else if (c == ' ' || c == '/' || c == '-')
      keyword.push_back('-');
    else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
      keyword.push_back(c);
  }
  return keyword;
}

}  // namespace forms
