/*
 * Recognises the form a table arrives in, checks it and hands back bytes in a TableFile, and
 * builds dumps in the other direction. The readers first settle the version and where the table
 * lies, through read_entry_point or the blob header, then pass the bytes to take_structures, which
 * finds the table's real end, parses it and serializes the result. Failures travel as a false
 * return with a sentence in `error`, and `out` may by then hold a version and kind, so it is
 * meaningful only after true. The checksum helpers serve both sides.
 */
#include "smbios/smbios_dump.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "smbios/bytes.h"

namespace platform {

namespace {

// Must stay at or above 1Fh, the size of the larger entry point make_dump writes, or the table
// would overlap it.
constexpr size_t kDumpTableOffset = 0x20;

bool sums_to_zero(const uint8_t* p, size_t n) {
  uint8_t sum = 0;
  for (size_t i = 0; i < n; ++i) sum = static_cast<uint8_t>(sum + p[i]);
  return sum == 0;
}

// The byte at `at` is cleared first so that an old value does not count. If the other bytes sum to
// F0h, 10h is stored, and the total of 100h wraps to 0, which is what sums_to_zero looks for.
void set_checksum(uint8_t* p, size_t n, size_t at) {
  p[at] = 0;
  uint8_t sum = 0;
  for (size_t i = 0; i < n; ++i) sum = static_cast<uint8_t>(sum + p[i]);
  p[at] = static_cast<uint8_t>(-sum);
}

std::string hex(uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%llXh", static_cast<unsigned long long>(v));
  return buf;
}

// The structures in `size` bytes at `data`. With `stop_at_end`, the table ends with
// its end-of-table structure and what follows is not the table's (a 3.x entry
// point names only a maximum size).
bool take_structures(const uint8_t* data, size_t size, bool stop_at_end, TableFile& out, std::string& error) {
  // This first pass only measures: it moves `pos` from structure to structure to find where the
  // table ends. parse_table refuses zero padding unless an end-of-table structure precedes it, so
  // the padding has to be cut off before parsing.
  size_t pos = 0;
  while (pos < size) {
    // Fewer than four bytes cannot hold a header, so they pass only as zero padding.
    if (size - pos < 4) {
      if (std::any_of(data + pos, data + size, [](uint8_t b) { return b != 0; })) {
        error = "the last structure is truncated (at offset " + std::to_string(pos) + " of the table)";
        return false;
      }
      break;
    }
    const uint8_t length = data[pos + 1];
    if (length < 4) {
      // Zeros after the last structure are padding; anything else is no structure.
      if (std::all_of(data + pos, data + size, [](uint8_t b) { return b == 0; })) break;
      error = "the structure at offset " + std::to_string(pos) + " of the table has a length byte below 4";
      return false;
    }
    // 0 means that no closing pair of NULs was found; a real end is at least 6, a four-byte header
    // and two NULs.
    size_t end = 0;
    // The search starts behind the formatted area, because zero fields inside it could look like
    // the closing pair.
    for (size_t p = pos + length; p + 1 < size; ++p)
      if (data[p] == 0 && data[p + 1] == 0) {
        end = p + 2;
        break;
      }
    if (pos + length > size || end == 0) {
      error = "the last structure is truncated (at offset " + std::to_string(pos) + " of the table)";
      return false;
    }
    const bool last = data[pos] == kEndOfTableType;
    pos = end;
    // Without `stop_at_end` the walk goes on, and parse_table then refuses a structure that
    // follows the end-of-table one.
    if (last && stop_at_end) break;
  }
  std::string fault;
  // Only the `pos` bytes just measured are parsed. The fault already ends in an offset, so the
  // text reads like "handle 5 used twice at offset 40 of the table".
  auto table = parse_table(data, pos, fault);
  if (!table) {
    error = fault + " of the table";
    return false;
  }
  // Input of nothing but zeros gets here: the walk stops at once with `pos` 0, and parse_table
  // returns an empty list without an error.
  if (table->empty()) {
    error = "the table holds no structure";
    return false;
  }
  for (const auto& s : *table) {
    if (s.handle() == 0xFFFF) {
      error = "a structure has handle FFFFh, which names no structure";
      return false;
    }
    // A table made up of the end-of-table structure alone may have handle 0, as it is then the
    // first structure itself.
    if (s.type() == kEndOfTableType && s.handle() == 0 && table->size() > 1) {
      error = "the end-of-table structure has handle 0, which names the first structure";
      return false;
    }
  }
  // Serializing the parsed structures leaves the padding out of the stored table.
  out.table = serialize_table(*table);
  return true;
}

// The table an entry point names: `length` bytes at `address` of the file.
bool table_at(const std::vector<uint8_t>& file, uint64_t address, uint64_t length, bool shorter_allowed,
              size_t& size, std::string& error) {
  if (length == 0) {
    error = "the entry point names no table (its length is 0)";
    return false;
  }
  // This has to come before the sum below: an address near the top of 64 bits plus a length could
  // wrap round and appear to fit.
  if (address >= file.size()) {
    error = "the table address " + hex(address) + " lies past the end of the file (" +
            std::to_string(file.size()) + " bytes)";
    return false;
  }
  if (address + length > file.size() && !shorter_allowed) {
    error = "the table of " + std::to_string(length) + " bytes at " + hex(address) +
            " runs past the end of the file (" + std::to_string(file.size()) + " bytes)";
    return false;
  }
  // With a shorter table allowed, the length is cut to what the file holds: 1000h bytes at 20h of
  // a 100h-byte file become E0h.
  size = static_cast<size_t>(std::min<uint64_t>(length, file.size() - address));
  return true;
}

// An entry point, checked: the SMBIOS version it names, and where its table lies.
struct EntryPoint {
  SmbiosVersion version;
  const char* kind = "";
  uint64_t address = 0, length = 0;
  bool maximum_length = false;  // a 3.x entry point names only the table's largest size
};

// Tries the three anchors in turn and fills `out` only once the matching checks have passed. `out`
// must come in fresh, since the 3.x address is shifted into its existing value.
bool read_entry_point(const uint8_t* ep, size_t size, EntryPoint& out, std::string& error) {
  const auto starts = [&](const char* anchor) {
    const size_t n = std::strlen(anchor);
    return size >= n && std::memcmp(ep, anchor, n) == 0;
  };
  if (starts("_SM3_")) {
    // A file too short to hold the length byte counts as length 0, so the test below refuses it
    // without reading past the end.
    const size_t ep_length = size > 6 ? ep[6] : 0;
    if (size < 0x18 || ep_length < 0x18 || ep_length > size) {
      error = "the SMBIOS 3.x entry point is cut short";
      return false;
    }
    // The sum runs over the length the entry point states for itself, which may be more than 18h.
    if (!sums_to_zero(ep, ep_length)) {
      error = "the SMBIOS 3.x entry point's checksum is wrong";
      return false;
    }
    out.version = {ep[7], ep[8], ep[9]};
    out.kind = "an SMBIOS 3.x entry point";
    // The address is eight little-endian bytes, so it is gathered from the highest down: 20h
    // followed by seven zeros gives 20h.
    for (int i = 7; i >= 0; --i) out.address = out.address << 8 | ep[0x10 + i];
    out.length = get_dword(ep + 0x0C);
    out.maximum_length = true;
    return true;
  }
  if (starts("_SM_")) {
    const size_t ep_length = size > 5 ? ep[5] : 0;
    // A stated length of 1Eh is accepted as well as 1Fh, but 1Fh bytes must be present because the
    // fields below are read from all of them.
    if (size < 0x1F || ep_length < 0x1E || ep_length > size) {
      error = "the SMBIOS 2.x entry point is cut short";
      return false;
    }
    if (!sums_to_zero(ep, ep_length)) {
      error = "the SMBIOS 2.x entry point's checksum is wrong";
      return false;
    }
    // The intermediate part has its own checksum over the 15 bytes from 10h to 1Eh, apart from the
    // one over the whole entry point.
    if (std::memcmp(ep + 0x10, "_DMI_", 5) != 0 || !sums_to_zero(ep + 0x10, 15)) {
      error = "the SMBIOS 2.x entry point's intermediate part (_DMI_) is missing or its checksum is wrong";
      return false;
    }
    out.version = {ep[6], ep[7], 0};
    out.kind = "an SMBIOS 2.x entry point";
    out.address = get_dword(ep + 0x18);
    out.length = get_word(ep + 0x16);
    return true;
  }
  if (starts("_DMI_")) {
    if (size < 15 || !sums_to_zero(ep, 15)) {
      error = size < 15 ? "the legacy DMI entry point is cut short"
                        : "the legacy DMI entry point's checksum is wrong";
      return false;
    }
    // The version is packed into one byte, major in the high half and minor in the low: 27h is
    // 2.7.
    out.version = {static_cast<uint8_t>(ep[0x0E] >> 4), static_cast<uint8_t>(ep[0x0E] & 0x0F), 0};
    out.kind = "a legacy DMI entry point";
    out.address = get_dword(ep + 0x08);
    out.length = get_word(ep + 0x06);
    return true;
  }
  error = "no SMBIOS entry point (_SM3_, _SM_ or _DMI_)";
  return false;
}

// A dump: the entry point at offset 0, the table at the address it names.
bool read_dump(const std::vector<uint8_t>& file, TableFile& out, std::string& error) {
  EntryPoint ep;
  if (!read_entry_point(file.data(), file.size(), ep, error)) return false;
  out.version = ep.version;
  out.kind = std::string("a dmidecode dump with ") + ep.kind;
  size_t size = 0;
  // A 3.x entry point names the table's largest size; a table that ends before it
  // is read up to its end, as dmidecode reads it.
  if (!table_at(file, ep.address, ep.length, ep.maximum_length, size, error)) return false;
  return take_structures(file.data() + ep.address, size, ep.maximum_length, out, error);
}

// The caller must have made sure of the eight header bytes, which are read here without a check.
bool read_blob(const std::vector<uint8_t>& file, TableFile& out, std::string& error) {
  const uint32_t length = get_dword(file.data() + 4);
  // The sum is made in 64 bits, since a length near FFFFFFFFh plus 8 would wrap in 32. Bytes
  // behind the stated length are ignored.
  if (8 + static_cast<uint64_t>(length) > file.size()) {
    error = "the blob's table of " + std::to_string(length) + " bytes runs past the end of the file (" +
            std::to_string(file.size()) + " bytes)";
    return false;
  }
  out.version = {file[1], file[2], 0};
  out.kind = "a raw SMBIOS blob";
  return take_structures(file.data() + 8, length, false, out, error);
}

}  // namespace

std::string SmbiosVersion::text() const {
  // The longest text, "255.255.255", takes 12 bytes with its NUL.
  char buf[16];
  if (major >= 3)
    std::snprintf(buf, sizeof buf, "%u.%u.%u", major, minor, docrev);
  else
    std::snprintf(buf, sizeof buf, "%u.%u", major, minor);
  return buf;
}

// Each round of the loop reads one number and the dot behind it. "2.7" leaves the third part 0,
// while "2" fails the count, "2.7." ends in an empty number, and "1234.0" stops after three digits
// at a character that is no dot.
std::optional<SmbiosVersion> parse_version(const std::string& text) {
  std::string t = text;
  while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
  // Two or three numbers of up to three digits, separated by dots, and nothing else.
  unsigned parts[3] = {0, 0, 0};
  int count = 0;
  size_t at = 0;
  for (;;) {
    size_t end = at;
    while (end < t.size() && t[end] >= '0' && t[end] <= '9' && end - at < 3) ++end;
    // Testing the count here keeps a fourth number from being written past the end of `parts`.
    if (end == at || count == 3) return std::nullopt;
    // One to three digits are certain at this point, so stoul cannot throw.
    parts[count++] = static_cast<unsigned>(std::stoul(t.substr(at, end - at)));
    if (end == t.size()) break;
    if (t[end] != '.') return std::nullopt;
    at = end + 1;
  }
  if (count < 2 || parts[0] < 2 || parts[0] > 255 || parts[1] > 255 || parts[2] > 255) return std::nullopt;
  return SmbiosVersion{static_cast<uint8_t>(parts[0]), static_cast<uint8_t>(parts[1]),
                       static_cast<uint8_t>(parts[2])};
}

// Tries the forms from the most to the least recognisable: an anchor text, then a plausible blob
// header, and otherwise a raw table, which has no mark of its own and is judged by whether its
// structures parse.
bool read_table_file(const std::vector<uint8_t>& file, TableFile& out, std::string& error) {
  out = TableFile{};
  if (file.empty()) {
    error = "the file is empty";
    return false;
  }
  auto starts = [&](const char* anchor) {
    const size_t n = std::strlen(anchor);
    return file.size() >= n && std::memcmp(file.data(), anchor, n) == 0;
  };
  if (starts("_SM3_") || starts("_SM_") || starts("_DMI_")) return read_dump(file, out, error);
  // A blob's second byte is its major version (2 or 3); a structure's is its length (4 or more).
  if (file.size() >= 8 && (file[1] == 2 || file[1] == 3) && file[0] <= 1) return read_blob(file, out, error);
  // A raw table names no version, so `out.version` stays at major 0 and known() is false.
  out.kind = "a raw SMBIOS table";
  return take_structures(file.data(), file.size(), false, out, error);
}

// The entry point supplies the version and the stopping rule. Its address and length are not used,
// because `table` already begins at the first structure.
bool read_kernel_tables(const std::vector<uint8_t>& entry_point, const std::vector<uint8_t>& table,
                        TableFile& out, std::string& error) {
  out = TableFile{};
  EntryPoint ep;
  if (!read_entry_point(entry_point.data(), entry_point.size(), ep, error)) {
    error = "smbios_entry_point: " + error;
    return false;
  }
  out.version = ep.version;
  out.kind = std::string("the kernel's DMI table with ") + ep.kind;
  // Tested here so that an empty file gets its own message instead of the one for a table without
  // structures.
  if (table.empty()) {
    error = "DMI: the file is empty";
    return false;
  }
  if (!take_structures(table.data(), table.size(), ep.maximum_length, out, error)) {
    error = "DMI: " + error;
    return false;
  }
  return true;
}

// Every rule a structure meets is weighed and the highest version wins, so the order of the rules
// does not matter. A type 17 structure of 28h bytes meets the rules for 4, 1Bh, 1Ch, 22h and 28h
// and yields 2.8. The length compared is that of the formatted area, without the strings.
SmbiosVersion implied_version(const std::vector<StoredStructure>& table) {
  // (type, length from which on, version): the version that introduced the type or
  // the longer layout.
  struct Rule {
    uint8_t type, length, major, minor;
  };
  static constexpr Rule kRules[] = {
      {0, 0x14, 2, 3},  {0, 0x18, 2, 4},  {0, 0x1A, 3, 1},  {1, 0x19, 2, 1},  {1, 0x1B, 2, 4},
      {3, 0x11, 2, 1},  {3, 0x15, 2, 3},  {4, 0x20, 2, 1},  {4, 0x23, 2, 3},  {4, 0x28, 2, 5},
      {4, 0x2A, 2, 6},  {4, 0x30, 3, 0},  {7, 0x13, 2, 1},  {7, 0x1B, 3, 1},  {9, 0x0D, 2, 1},
      {9, 0x11, 2, 6},  {9, 0x13, 3, 2},  {16, 4, 2, 1},    {16, 0x17, 2, 7}, {17, 4, 2, 1},
      {17, 0x1B, 2, 3}, {17, 0x1C, 2, 6}, {17, 0x22, 2, 7}, {17, 0x28, 2, 8}, {17, 0x54, 3, 2},
      {17, 0x5C, 3, 3}, {19, 0x1F, 2, 7}, {20, 0x23, 2, 7}, {32, 4, 2, 3},    {39, 4, 2, 3},
      {41, 4, 2, 6},    {42, 4, 3, 0},    {43, 4, 3, 1},    {44, 4, 3, 3},    {45, 4, 3, 5},
      {46, 4, 3, 5},
  };
  // The floor: a table that meets no rule, or an empty one, is 2.0.
  SmbiosVersion v{2, 0, 0};
  for (const auto& s : table)
    for (const Rule& r : kRules)
      if (s.type() == r.type && s.formatted.size() >= r.length &&
          (r.major > v.major || (r.major == v.major && r.minor > v.minor)))
        v = {r.major, r.minor, 0};
  return v;
}

std::vector<uint8_t> make_dump(const std::vector<StoredStructure>& table, SmbiosVersion version) {
  const std::vector<uint8_t> bytes = serialize_table(table);
  // Zero-filled, so that bytes not set below, such as the gap between a 3.x entry point and the
  // table, are 0.
  std::vector<uint8_t> out(kDumpTableOffset, 0);
  uint8_t* ep = out.data();
  if (version.major >= 3) {
    std::memcpy(ep, "_SM3_", 5);
    ep[6] = 0x18;
    ep[7] = version.major;
    ep[8] = version.minor;
    ep[9] = version.docrev;
    ep[0x0A] = 0x01;  // entry point revision 3.0
    put_dword(ep + 0x0C, static_cast<uint32_t>(bytes.size()));
    // Sets the low half of the 64-bit address; the upper four bytes stay 0 from the fill.
    put_dword(ep + 0x10, kDumpTableOffset);
    // The checksum comes last, as a field changed after it would spoil the sum.
    set_checksum(ep, 0x18, 0x05);
  } else {
    // The entry point states the size of the largest structure, counted with its strings and
    // closing NULs.
    size_t largest = 0;
    for (const auto& s : table) largest = std::max(largest, s.size());
    std::memcpy(ep, "_SM_", 4);
    ep[5] = 0x1F;
    ep[6] = version.major;
    ep[7] = version.minor;
    put_word(ep + 0x08, static_cast<uint16_t>(largest));
    std::memcpy(ep + 0x10, "_DMI_", 5);
    put_word(ep + 0x16, static_cast<uint16_t>(bytes.size()));
    put_dword(ep + 0x18, kDumpTableOffset);
    put_word(ep + 0x1C, static_cast<uint16_t>(table.size()));
    // The same packed version byte that read_entry_point takes apart for a legacy entry point: 2.7
    // becomes 27h.
    ep[0x1E] = static_cast<uint8_t>((version.major & 0x0F) << 4 | (version.minor & 0x0F));
    // The inner checksum must be set before the outer one, because its byte at 15h lies within the
    // 1Fh bytes the outer one covers.
    set_checksum(ep + 0x10, 15, 0x05);
    set_checksum(ep, 0x1F, 0x04);
  }
  // `out` is exactly kDumpTableOffset bytes long here, so the table lands at the address just
  // written. The insertion may move the buffer, after which `ep` must not be used.
  out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

}  // namespace platform
