#include "editors/structure_strings.h"

#include <cstring>

#include "bios/dmi_services.h"

namespace editors {

namespace {

const uint8_t* buffer() { return bios::StructureBuffer(); }
size_t buffer_size() { return bios::structure_buffer_size(); }

// Calls `visit(text)` for each string of the set until it returns false.
template <typename Visit>
void walk_strings(Visit visit) {
  const size_t size = buffer_size();
  size_t at = formatted_length();
  if (at < 4) at = 4;  // a length below the header's own four bytes
  while (at < size) {
    const uint8_t* start = buffer() + at;
    const auto* nul = static_cast<const uint8_t*>(std::memchr(start, 0, size - at));
    const size_t length = nul ? static_cast<size_t>(nul - start) : size - at;
    if (length == 0) return;  // the empty string that ends the set
    if (!visit(std::string_view(reinterpret_cast<const char*>(start), length))) return;
    at += length + 1;
  }
}

}  // namespace

uint8_t formatted_length() { return buffer_size() > 1 ? buffer()[1] : 0; }

uint8_t stored_byte(unsigned offset) {
  if (offset >= formatted_length() || offset >= buffer_size()) return 0;
  return buffer()[offset];
}

uint32_t stored_value(unsigned offset, unsigned width) {
  uint32_t value = 0;
  for (unsigned i = 0; i < width; ++i) value |= static_cast<uint32_t>(stored_byte(offset + i)) << (8 * i);
  return value;
}

unsigned repeated_entries(unsigned first, unsigned entry_size, unsigned length) {
  return length > first && entry_size > 0 ? (length - first) / entry_size : 0;
}

std::string_view structure_string(unsigned number) {
  std::string_view found;
  if (number == 0) return found;
  unsigned n = 0;
  walk_strings([&](std::string_view text) {
    if (++n < number) return true;
    found = text;
    return false;
  });
  return found;
}

std::string_view field_string(unsigned number_offset) { return structure_string(stored_byte(number_offset)); }

std::vector<std::string_view> structure_strings() {
  std::vector<std::string_view> out;
  walk_strings([&](std::string_view text) {
    out.push_back(text);
    return out.size() < 255;
  });
  return out;
}

}  // namespace editors
