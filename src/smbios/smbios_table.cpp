/*
 * Converts between raw table bytes and a list of StoredStructure, and edits the strings of a
 * single structure. A field refers to a string by its 1-based number, so adding or removing a
 * string can mean rewriting other fields; string_number_offsets tells which bytes those are, or
 * that the layout is not known. structure_from_image brings a single structure into the same form,
 * without empty strings, and serialize_table turns the list back into bytes.
 */
#include "smbios/smbios_table.h"

#include <algorithm>
#include <cstring>

#include "smbios/smbios_types.h"

namespace platform {

// Must agree with what append_to writes. Eight formatted bytes with "AB" and "C" take 8 + 3 + 2 +
// 1 = 14; without strings they take 10, as an empty set is still two NULs.
size_t StoredStructure::size() const {
  size_t n = formatted.size();
  if (strings.empty()) return n + 2;
  for (const auto& s : strings) n += s.size() + 1;
  return n + 1;
}

// An empty string behind another would write its NUL right after the previous one and so close the
// set early for a reader, which is why empty strings have to be removed beforehand.
void StoredStructure::append_to(std::vector<uint8_t>& out) const {
  out.insert(out.end(), formatted.begin(), formatted.end());
  if (strings.empty()) {
    out.push_back(0);
  } else {
    for (const auto& s : strings) {
      out.insert(out.end(), s.begin(), s.end());
      out.push_back(0);
    }
  }
  out.push_back(0);
}

// Strict reader: the first fault ends it and no partial table is returned. An empty input is not a
// fault and gives an empty list.
std::optional<std::vector<StoredStructure>> parse_table(const uint8_t* data, size_t size,
                                                        std::string& error) {
  std::vector<StoredStructure> table;
  size_t pos = 0;
  // `pos` moves on only after a structure is complete, so the offset reported is that of the
  // structure's first byte, not of the faulty byte.
  auto fail = [&](const std::string& what) {
    error = what + " at offset " + std::to_string(pos);
    return std::nullopt;
  };
  while (pos < size) {
    // Tested before the header, because padding may be shorter than a header or look like one with
    // length 0.
    if (!table.empty() && table.back().type() == kEndOfTableType) {
      if (std::any_of(data + pos, data + size, [](uint8_t b) { return b != 0; }))
        return fail("data after the end-of-table structure");
      break;
    }
    if (size - pos < 4) return fail("truncated structure header");
    const uint8_t length = data[pos + 1];
    if (length < 4) return fail("structure length byte below 4");
    if (size - pos < length) return fail("formatted area runs past the end of the table");
    StoredStructure s;
    s.formatted.assign(data + pos, data + pos + length);
    size_t p = pos + length;
    // The string-set ends at the first two consecutive NULs.
    if (p + 1 < size && data[p] == 0 && data[p + 1] == 0) {
      p += 2;
    } else {
      // Each round takes one string up to its NUL, and a NUL where the next would start closes the
      // set: "A", NUL, "B", NUL, NUL gives two strings. A NUL at the very start with text behind
      // it is kept as an empty string 1.
      for (;;) {
        const void* nul = p < size ? std::memchr(data + p, 0, size - p) : nullptr;
        if (!nul) return fail("string-set without its closing NULs");
        const size_t end = static_cast<size_t>(static_cast<const uint8_t*>(nul) - data);
        s.strings.emplace_back(reinterpret_cast<const char*>(data + p), end - p);
        p = end + 1;
        if (p >= size) return fail("string-set without its closing NULs");
        if (data[p] == 0) {
          ++p;
          break;
        }
      }
    }
    // Structures refer to one another by handle, so each must be unique in the table.
    for (const auto& other : table)
      if (other.handle() == s.handle()) return fail("handle " + std::to_string(s.handle()) + " used twice");
    table.push_back(std::move(s));
    pos = p;
  }
  return table;
}

size_t table_size(const std::vector<StoredStructure>& table) {
  size_t n = 0;
  for (const auto& s : table) n += s.size();
  return n;
}

std::vector<uint8_t> serialize_table(const std::vector<StoredStructure>& table) {
  std::vector<uint8_t> out;
  out.reserve(table_size(table));
  for (const auto& s : table) s.append_to(out);
  return out;
}

std::optional<std::vector<size_t>> string_number_offsets(const StoredStructure& s) {
  return string_number_offsets(s.formatted);
}

// `reference_offset` must lie within the formatted area. The reference is cleared in every case,
// even when its number was dangling and there is no string to remove.
void drop_string(StoredStructure& s, size_t reference_offset) {
  const uint8_t number = s.formatted[reference_offset];
  s.formatted[reference_offset] = 0;
  if (number == 0 || number > s.strings.size()) return;
  const auto refs = string_number_offsets(s);
  // With an unknown layout, taking out a middle string would shift the later ones under references
  // that cannot be found, so it stays in the set unreferenced.
  if (!refs) {
    if (number == s.strings.size()) s.strings.pop_back();
    return;
  }
  s.strings.erase(s.strings.begin() + (number - 1));
  // With string 2 of three removed, other references to 2 become 0 and those to 3 become 2.
  for (size_t o : *refs) {
    uint8_t& r = s.formatted[o];
    if (r == number)
      r = 0;
    else if (r > number)
      --r;
  }
}

bool append_string(StoredStructure& s, size_t reference_offset, const std::string& text) {
  // A reference is a single byte and 0 means no string, so 255 is the highest number there is.
  if (s.strings.size() >= 255) return false;
  const auto fresh = static_cast<uint8_t>(s.strings.size() + 1);
  // Collected first and changed later, so that the return below leaves the structure untouched.
  // With two strings, a field that holds 3 names nothing; the new string becomes 3, so that field
  // moves to 4.
  std::vector<size_t> dangling;
  if (const auto refs = string_number_offsets(s))
    for (size_t o : *refs)
      if (o != reference_offset && s.formatted[o] >= fresh) {
        // A dangling 255 cannot go higher, but it still names nothing as long as the new number is
        // below 255.
        if (s.formatted[o] < 255)
          dangling.push_back(o);
        else if (fresh == 255)
          return false;  // 255 would name the new string, and no number is left above it
      }
  for (size_t o : dangling) ++s.formatted[o];
  s.strings.push_back(text);
  s.formatted[reference_offset] = fresh;
  return true;
}

// `out` is written from the first assignment on, so after a false return its contents are not to
// be used.
bool structure_from_image(const uint8_t* image, size_t length, StoredStructure& out) {
  if (length < 4) return false;
  const uint8_t formatted = image[1];
  if (formatted < 4 || formatted > length) return false;
  // OEM Strings and System Configuration Options name their strings by the count
  // at offset 4: without that byte the strings belong to nothing.
  if ((image[0] == 11 || image[0] == 12) && formatted < 5) return false;
  out.formatted.assign(image, image + formatted);
  out.strings.clear();

  // The strings: NUL-terminated pieces up to `length`; a final extra NUL closes the set.
  size_t end = length;
  if (end > formatted) {
    // The last byte has to be a NUL, which also guarantees that every memchr below finds one.
    if (image[end - 1] != 0) return false;
    if (end - formatted >= 2 && image[end - 2] == 0) --end;  // the set's closing NUL
  }
  std::vector<std::string> pieces;
  for (size_t p = formatted; p < end;) {
    const auto* nul = static_cast<const uint8_t*>(std::memchr(image + p, 0, end - p));
    const size_t stop = static_cast<size_t>(nul - image);
    pieces.emplace_back(reinterpret_cast<const char*>(image + p), stop - p);
    p = stop + 1;
  }
  while (!pieces.empty() && pieces.back().empty() && pieces.size() > 0) {
    // Trailing empty strings need no renumbering of the strings before them.
    const uint8_t gone = static_cast<uint8_t>(pieces.size());
    // The number just removed may still stand in a field, so it is set to 0 where the layout is
    // known.
    pieces.pop_back();
    if (auto refs = string_number_offsets(out))
      for (size_t o : *refs)
        if (out.formatted[o] == gone) out.formatted[o] = 0;
  }
  const bool has_gaps = std::any_of(pieces.begin(), pieces.end(), [](auto& p) { return p.empty(); });
  if (has_gaps) {
    const auto refs = string_number_offsets(out);
    if (!refs) return false;  // cannot renumber what it cannot see
    // Indexed by old number, giving the new one: "A", "", "C" yields 0, 1, 0, 2, so a field
    // holding 3 changes to 2 and one holding 2 to 0. Numbers past the set become 0 as well.
    std::vector<uint8_t> renumber(pieces.size() + 1, 0);
    uint8_t next = 1;
    for (size_t i = 0; i < pieces.size(); ++i)
      if (!pieces[i].empty()) renumber[i + 1] = next++;
    for (size_t o : *refs) {
      uint8_t& r = out.formatted[o];
      r = r < renumber.size() ? renumber[r] : 0;
    }
    std::erase_if(pieces, [](const std::string& p) { return p.empty(); });
  }
  // The count at offset 4 is lowered to the strings really present, never raised.
  if ((out.type() == 11 || out.type() == 12) && out.formatted.size() > 4 && out.formatted[4] > pieces.size())
    out.formatted[4] = static_cast<uint8_t>(pieces.size());
  out.strings = std::move(pieces);
  return true;
}

}  // namespace platform
