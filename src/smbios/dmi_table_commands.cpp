#include "smbios/dmi_table_commands.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "smbios/bytes.h"
#include "smbios/pnp_codes.h"

namespace platform {

namespace {

constexpr uint16_t kFirstReservedHandle = 0xFF00;  // FF00h and above are reserved

// OEM Strings and System Configuration Options (types 11 and 12) keep the count of
// their strings at offset 4, where other types keep a string number. A
// StringChanged at that offset names string 1: its text is replaced, or added when
// the set is empty, or dropped when the new text is empty; the count follows when
// a string comes or goes, and the other strings keep their texts.
bool names_first_counted_string(const StoredStructure& s, uint8_t field) {
  return (s.type() == 11 || s.type() == 12) && field == 4;
}

void change_first_counted_string(StoredStructure& s, const std::string& text) {
  uint8_t& count = s.formatted[4];
  if (text.empty()) {
    if (s.strings.empty()) return;
    s.strings.erase(s.strings.begin());
    if (count > 0) --count;
  } else if (s.strings.empty()) {
    s.strings.push_back(text);
    if (count == 0) count = 1;
  } else {
    s.strings.front() = text;
  }
}

// StringChanged on `s`: the string whose number stands at `field` gets `value_text`.
// False when the structure cannot take another string.
bool change_string(StoredStructure& s, uint8_t field, const std::string& value_text) {
  if (names_first_counted_string(s, field)) {
    change_first_counted_string(s, value_text);
    return true;
  }
  uint8_t& number = s.formatted[field];
  // Another field of a known layout naming the same string keeps it: the edited
  // field gets a string of its own, or none when emptied.
  const auto refs = string_number_offsets(s);
  const bool shared = number != 0 && refs && std::any_of(refs->begin(), refs->end(), [&](size_t o) {
                        return o != field && s.formatted[o] == number;
                      });
  if (value_text.empty()) {
    if (shared)
      number = 0;
    else
      drop_string(s, field);
  } else if (number >= 1 && number <= s.strings.size() && !shared) {
    s.strings[number - 1] = value_text;
  } else if (!append_string(s, field, value_text)) {
    // No string yet (or a number past the set): the text becomes a new last string.
    return false;
  }
  return true;
}

// Where the structure `s` goes in `table` when `earlier` held a structure of its
// type under its handle: before the nearest structure after that one there that
// `table` still holds, else after the nearest one before it; nullopt when neither
// is left (or `earlier` held no such structure). Structures that come back one
// by one, in any order, so stand as they stood.
std::optional<size_t> earlier_place(const std::vector<StoredStructure>& table,
                                    const std::vector<StoredStructure>& earlier, const StoredStructure& s) {
  const auto was =
      std::find_if(earlier.begin(), earlier.end(), [&](auto& e) { return e.handle() == s.handle(); });
  if (was == earlier.end() || was->type() != s.type()) return std::nullopt;
  std::vector<bool> held(0x10000, false);
  for (const auto& t : table) held[t.handle()] = true;
  const auto index_of = [&](uint16_t h) {
    return static_cast<size_t>(
        std::find_if(table.begin(), table.end(), [&](auto& t) { return t.handle() == h; }) - table.begin());
  };
  for (auto after = was + 1; after != earlier.end(); ++after)
    if (held[after->handle()]) return index_of(after->handle());
  for (auto before = was; before != earlier.begin();)
    if (held[(--before)->handle()]) return index_of(before->handle()) + 1;
  return std::nullopt;
}

}  // namespace

bool put_handle_zero_first(std::vector<StoredStructure>& table) {
  auto it = std::find_if(table.begin(), table.end(), [](auto& s) { return s.handle() == 0; });
  if (it == table.end() || it == table.begin()) return true;
  if (it->type() == kEndOfTableType) return false;
  std::rotate(table.begin(), it, it + 1);
  return true;
}

uint16_t get_dmi_structure(const std::vector<StoredStructure>& table, uint16_t handle, uint8_t* out,
                           uint16_t& next) {
  // Handle 0 asks for the first structure; the table keeps the one with handle 0 there.
  auto it = handle == 0
                ? table.begin()
                : std::find_if(table.begin(), table.end(), [&](auto& s) { return s.handle() == handle; });
  if (it == table.end()) return pnp::DMI_INVALID_HANDLE;
  std::vector<uint8_t> bytes;
  it->append_to(bytes);
  std::copy(bytes.begin(), bytes.end(), out);
  next = (it + 1 == table.end()) ? pnp::kNoHandle : (it + 1)->handle();
  return pnp::DMI_SUCCESS;
}

uint16_t set_dmi_structure(std::vector<StoredStructure>& table, uint8_t* request, bool perform,
                           uint16_t storage_size, const std::vector<StoredStructure>* earlier) {
  const uint8_t command = request[pnp::kRequestCommand];
  const uint8_t field = request[pnp::kRequestFieldOffset];
  const uint32_t mask = get_dword(request + pnp::kRequestChangeMask);
  const uint32_t value = get_dword(request + pnp::kRequestChangeValue);
  const uint16_t data_length = get_word(request + pnp::kRequestDataLength);
  uint8_t* structure = request + pnp::kRequestHeaderSize;
  const uint16_t handle = get_word(structure + 2);

  if (command == pnp::AddStructure) {
    if (data_length < 4 || data_length > storage_size) return pnp::DMI_BAD_PARAMETER;
    StoredStructure s;
    if (!structure_from_image(structure, data_length, s)) return pnp::DMI_BAD_PARAMETER;
    const bool end_of_table = s.type() == kEndOfTableType;
    const bool has_end = !table.empty() && table.back().type() == kEndOfTableType;
    if (end_of_table && has_end) return pnp::DMI_BAD_PARAMETER;
    auto used = [&](uint16_t h) {
      return std::any_of(table.begin(), table.end(), [&](auto& t) { return t.handle() == h; });
    };
    auto lowest_free = [&](uint16_t besides) {
      uint16_t h = 1;
      while (h < kFirstReservedHandle && (used(h) || h == besides)) ++h;
      return h;
    };
    // The end of the table gives its handle to a structure that asks for it.
    const bool end_yields = has_end && !end_of_table && table.back().handle() == handle;
    uint16_t chosen = handle;
    std::optional<uint16_t> end_moves_to;  // the end of the table's new handle
    if (chosen >= kFirstReservedHandle || (used(chosen) && !end_yields) ||
        (chosen == 0 && end_of_table && !table.empty())) {
      chosen = lowest_free(kFirstReservedHandle);
      if (chosen >= kFirstReservedHandle) return pnp::DMI_ADD_STRUCTURE_FAILED;
    } else if (end_yields) {
      // It takes the handle above all others, where tables keep it, else the lowest free.
      uint16_t highest = chosen;
      for (const auto& t : table) highest = std::max(highest, t.handle());
      uint16_t moved = static_cast<uint16_t>(highest + 1);
      if (highest + 1 >= kFirstReservedHandle) moved = lowest_free(chosen);
      if (moved >= kFirstReservedHandle) return pnp::DMI_ADD_STRUCTURE_FAILED;
      end_moves_to = moved;
    }
    s.set_handle(chosen);
    put_word(structure + 2, chosen);
    if (!perform) return pnp::DMI_SUCCESS;
    if (table_size(table) + s.size() > storage_size) return pnp::DMI_ADD_STRUCTURE_FAILED;
    if (end_moves_to) table.back().set_handle(*end_moves_to);
    // In handle order among the others, so that a table rebuilt structure by
    // structure keeps its order, or where it stood before the batch; always before
    // the end of the table.
    auto last = has_end && !end_of_table ? table.end() - 1 : table.end();
    auto at = end_of_table ? table.end()
                           : std::find_if(table.begin(), last, [&](auto& t) { return t.handle() > chosen; });
    if (const auto place =
            earlier && !end_of_table && chosen == handle ? earlier_place(table, *earlier, s) : std::nullopt)
      at = table.begin() + static_cast<long>(std::min(*place, static_cast<size_t>(last - table.begin())));
    table.insert(at, std::move(s));
    put_handle_zero_first(table);
    return pnp::DMI_SUCCESS;
  }

  auto it = std::find_if(table.begin(), table.end(), [&](auto& s) { return s.handle() == handle; });
  switch (command) {
    case pnp::ByteChanged:
    case pnp::WordChanged:
    case pnp::DoubleWordChanged: {
      if (it == table.end()) return pnp::DMI_INVALID_HANDLE;
      const size_t width = command == pnp::ByteChanged ? 1 : command == pnp::WordChanged ? 2 : 4;
      if (field < 4 || field + width > it->formatted.size()) return pnp::DMI_BAD_PARAMETER;
      uint8_t* p = it->formatted.data() + field;
      uint32_t old = 0;
      for (size_t i = 0; i < width; ++i) old |= static_cast<uint32_t>(p[i]) << (8 * i);
      const uint32_t now = (old & mask) | value;
      if (!perform) return pnp::DMI_SUCCESS;
      for (size_t i = 0; i < width; ++i) p[i] = static_cast<uint8_t>(now >> (8 * i));
      return pnp::DMI_SUCCESS;
    }
    case pnp::DeleteStructure:
      if (it == table.end()) return pnp::DMI_INVALID_HANDLE;
      if (perform) table.erase(it);
      return pnp::DMI_SUCCESS;
    case pnp::StringChanged: {
      if (it == table.end()) return pnp::DMI_INVALID_HANDLE;
      if (field < 4 || field >= it->formatted.size()) return pnp::DMI_BAD_PARAMETER;
      if (data_length < 1 || data_length > storage_size - 4) return pnp::DMI_BAD_PARAMETER;
      const char* text = reinterpret_cast<const char*>(structure + 4);
      // The structure changes as a copy, which takes its place when the change is made and fits.
      StoredStructure edited = *it;
      if (!change_string(edited, field, std::string(text, strnlen(text, data_length))))
        return pnp::DMI_BAD_PARAMETER;
      if (!perform) return pnp::DMI_SUCCESS;
      if (table_size(table) - it->size() + edited.size() > storage_size) return pnp::DMI_ADD_STRUCTURE_FAILED;
      *it = std::move(edited);
      return pnp::DMI_SUCCESS;
    }
    default: return pnp::DMI_INVALID_SUBFUNCTION;
  }
}

}  // namespace platform
