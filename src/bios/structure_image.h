// Structure images as the program handles them: the bytes of one SMBIOS structure
// from its type byte to the two NULs that close its string-set, and the records
// of a pool image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bios {

// The length of the structure at `s` by the SMBIOS rule: from the type byte to the
// end of the two NULs that close its string-set. 0 when the structure does not end
// within `available` bytes.
size_t structure_length(const uint8_t* s, size_t available);

// A pool record taken the SMBIOS way: its formatted area, then its string-set up
// to the first two consecutive NULs; bytes after them are dropped, and a set that
// does not end within the record (a writer that counted a fixed number of
// strings) is closed with the NULs it lacks. False when the record is no
// structure at all (shorter than a header, or a formatted area longer than the
// record).
bool normalise_record(const uint8_t* record, size_t length, std::vector<uint8_t>& out);

// One record of a pool image: its structure bytes as the file holds them.
struct PoolRecord {
  const uint8_t* bytes;
  uint16_t length;
};
// The records of a pool image, at most as many as its count says and only those
// that lie wholly inside the image.
std::vector<PoolRecord> pool_records(const uint8_t* image, size_t length);

// The type byte of a structure image.
inline uint8_t image_type(const std::vector<uint8_t>& s) { return s[0]; }
// The word at offset 2 of a structure image.
inline uint16_t image_handle(const std::vector<uint8_t>& s) {
  return static_cast<uint16_t>(s[2] | (s[3] << 8));
}
inline void set_image_handle(std::vector<uint8_t>& s, uint16_t h) {
  s[2] = static_cast<uint8_t>(h);
  s[3] = static_cast<uint8_t>(h >> 8);
}

}  // namespace bios
