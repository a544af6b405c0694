#include "bios/structure_image.h"

#include "smbios/bytes.h"

namespace bios {

size_t structure_length(const uint8_t* s, size_t available) {
  if (available < 4 || s[1] < 4 || s[1] > available) return 0;
  // An empty string-set is two NULs; otherwise strings up to a NUL right after a string's NUL.
  for (size_t p = s[1]; p + 1 < available; ++p)
    if (s[p] == 0 && s[p + 1] == 0) return p + 2;
  return 0;
}

bool normalise_record(const uint8_t* record, size_t length, std::vector<uint8_t>& out) {
  out.clear();
  if (length < 4 || record[1] < 4 || record[1] > length) return false;
  if (const size_t whole = structure_length(record, length)) {
    out.assign(record, record + whole);
    return true;
  }
  out.assign(record, record + length);
  // The set did not end: close the last string (if one was cut) and the set.
  if (out.size() == record[1] || out.back() != 0) out.push_back(0);
  out.push_back(0);
  return true;
}

std::vector<PoolRecord> pool_records(const uint8_t* image, size_t length) {
  std::vector<PoolRecord> out;
  if (length < 8) return out;
  const uint16_t count = platform::get_word(image + 4);
  size_t at = 8;
  for (uint16_t i = 0; i < count && at + 2 <= length; ++i) {
    const uint16_t record = platform::get_word(image + at);
    if (record > length - at - 2) break;
    out.push_back({image + at + 2, record});
    at += 2u + record;
  }
  return out;
}

}  // namespace bios
