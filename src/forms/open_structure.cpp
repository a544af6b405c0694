#include "forms/open_structure.h"

#include <cstring>

namespace forms {

namespace {

// Calls `visit(text)` for each string of the set until it returns false.
template <typename Visit>
void walk_strings(const std::vector<uint8_t>& bytes, uint8_t length, Visit visit) {
  const size_t size = bytes.size();
  size_t at = length < 4 ? 4 : length;  // a length below the header's own four bytes
  while (at < size) {
    const uint8_t* start = bytes.data() + at;
    const auto* nul = static_cast<const uint8_t*>(std::memchr(start, 0, size - at));
    const size_t n = nul ? static_cast<size_t>(nul - start) : size - at;
    if (n == 0) return;  // the empty string that ends the set
    if (!visit(std::string_view(reinterpret_cast<const char*>(start), n))) return;
    at += n + 1;
  }
}

}  // namespace

uint16_t OpenStructure::handle() const {
  return bytes.size() >= 4 ? static_cast<uint16_t>(bytes[2] | bytes[3] << 8) : 0;
}

uint8_t OpenStructure::byte(unsigned offset) const {
  if (offset >= length() || offset >= bytes.size()) return 0;
  return bytes[offset];
}

uint64_t OpenStructure::value(unsigned offset, unsigned width) const {
  uint64_t v = 0;
  for (unsigned i = 0; i < width && i < 8; ++i) v |= static_cast<uint64_t>(byte(offset + i)) << (8 * i);
  return v;
}

unsigned OpenStructure::repeated_entries(unsigned first, unsigned entry_size) const {
  const unsigned n = length();
  return n > first && entry_size > 0 ? (n - first) / entry_size : 0;
}

std::string_view OpenStructure::string(unsigned number) const {
  std::string_view found;
  if (number == 0) return found;
  unsigned n = 0;
  walk_strings(bytes, length(), [&](std::string_view text) {
    if (++n < number) return true;
    found = text;
    return false;
  });
  return found;
}

std::vector<std::string_view> OpenStructure::strings() const {
  std::vector<std::string_view> out;
  walk_strings(bytes, length(), [&](std::string_view text) {
    out.push_back(text);
    return out.size() < 255;
  });
  return out;
}

uint8_t OpenStructure::dangling_number(unsigned number_offset) const {
  const uint8_t number = byte(number_offset);
  return number > strings().size() ? number : 0;
}

std::vector<uint16_t> OpenStructure::handles_of_type(uint8_t t) const {
  std::vector<uint16_t> out;
  for (const TableEntry& e : table)
    if (e.type == t) out.push_back(e.handle);
  return out;
}

bool OpenStructure::holds(uint16_t h, int t) const {
  for (const TableEntry& e : table)
    if (e.handle == h && (t < 0 || e.type == t)) return true;
  return false;
}

std::vector<uint8_t> structure_image(const uint8_t* data, size_t size) {
  if (size < 2) return std::vector<uint8_t>(data, data + size);
  size_t at = data[1] < 4 ? 4 : data[1];
  if (at + 1 < size && data[at] == 0 && data[at + 1] == 0) return std::vector<uint8_t>(data, data + at + 2);
  while (at < size) {
    const auto* nul = static_cast<const uint8_t*>(std::memchr(data + at, 0, size - at));
    if (!nul) break;
    const size_t next = static_cast<size_t>(nul - data) + 1;
    if (next < size && data[next] == 0) return std::vector<uint8_t>(data, data + next + 1);
    at = next;
  }
  return std::vector<uint8_t>(data, data + size);
}

}  // namespace forms
