/*
 * Builds, checks and loads the memory image of a DMI pool file: an 8-byte header with magic,
 * record count and structure size, then records that each follow a length word, then a 12-byte
 * signature. allocate_pool_image has to succeed before an image is built or read, because both
 * write straight into its buffer. load_pool_file reads and checks a file, explains a refusal and
 * asks the user for consent; it writes nothing to the flash itself.
 */
#include "pool/pool_file.h"

#include <cstring>
#include <vector>

#include "bios/dmi_services.h"
#include "bios/inventory.h"
#include "bios/structure_image.h"
#include "pc/machine.h"
#include "ui/keyboard.h"

namespace pool {

bool allocate_pool_image(const bios::Dmi& dmi, PoolImage& image) {
  // One byte more than the largest valid file. With a storage size of 4096 a file may have 4108
  // bytes, so a read that fills all 4109 shows the file is too large, and is_pool_image refuses
  // it.
  image.capacity = static_cast<size_t>(dmi.dmiStorageSize) + 13;
  image.bytes = platform::machine().dos.far_alloc(image.capacity);
  image.length = 0;
  if (!image.bytes) image.capacity = 0;
  return image.bytes != nullptr;
}

void release_pool_image(PoolImage& image) {
  platform::machine().dos.far_free(image.bytes);
  image = PoolImage{};
}

// False means a structure had no length or did not fit; the image is still closed with the count
// and signature of the records copied so far.
bool build_pool_image(bios::Dmi& dmi, PoolImage& image) {
  uint8_t* out = image.bytes;
  const size_t limit = image.capacity - 1;  // a valid file is at most dmiStorageSize + 12 bytes
  std::memcpy(out, kPoolMagic, 4);
  platform::put_word(out + 6, dmi.StructureSize);
  size_t at = 8;
  uint16_t records = 0;
  bool fits = true;

  bios::walk_bios_structures(dmi, [&] {
    // is_pool_image refuses types above 15, so they must stay out of the image.
    if (bios::structure_type() > 15) return true;
    const uint8_t* s = bios::StructureBuffer();
    const size_t length = bios::structure_length(s, dmi.dmiStorageSize);
    // Counts the length word and the closing signature as well, which keeps room for the signature
    // after the last record. At offset 4000 with a limit of 4108, a structure of 94 bytes still
    // fits and one of 95 does not.
    if (length == 0 || at + 2 + length + 12 > limit) {
      fits = false;
      return false;
    }
    platform::put_word(out + at, static_cast<uint16_t>(length));
    std::memcpy(out + at + 2, s, length);
    at += 2 + length;
    ++records;
    return true;
  });

  platform::put_word(out + 4, records);
  std::memcpy(out + at, kPoolSignature, 12);
  image.length = at + 12;
  return fits;
}

bool is_pool_image(const uint8_t* bytes, size_t length, uint16_t storage_size) {
  // The lower bound also keeps the unsigned length - 12 from wrapping.
  if (length <= 16 || length > static_cast<size_t>(storage_size) + 12) return false;
  if (std::memcmp(bytes, kPoolMagic, 4) != 0) return false;
  const size_t end = length - 12;
  if (std::memcmp(bytes + end, kPoolSignature, 12) != 0) return false;
  if (end < 8) return false;
  // Every record must lie between the header and the signature, so that nothing is
  // deleted from the flash for a file that cannot be written back whole.
  const uint16_t count = platform::get_word(bytes + 4);
  size_t at = 8;
  for (uint16_t i = 0; i < count; ++i) {
    // at never passes end, so the subtraction cannot wrap; this test must come before the length
    // word is read and before end - at - 2 is formed.
    if (end - at < 2) return false;
    const size_t record = platform::get_word(bytes + at);
    if (record < 4 || record > storage_size || record > end - at - 2) return false;
    const uint8_t* s = bytes + at + 2;
    // The second byte is the structure's formatted length, which covers at least its 4-byte header
    // and cannot exceed the record.
    if (s[0] > 15 || s[1] < 4 || s[1] > record) return false;
    at += 2 + record;
  }
  // No bytes may be left over: one record of 20 bytes ends at 8 + 2 + 20 = 30, so the file must
  // have 42.
  return at == end;
}

bool read_pool_file(const bios::Dmi& dmi, const std::string& name, PoolImage& image) {
  auto& dos = platform::machine().dos;
  const int file = dos.open_file(name, platform::Dos::Access::Read);
  if (file < 0) return false;
  const long got = dos.read_file(file, image.bytes, image.capacity);
  dos.close_file(file);
  // A failed read leaves length 0, though the buffer's former contents may be gone.
  image.length = got < 0 ? 0 : static_cast<size_t>(got);
  return got > 0 && is_pool_image(image.bytes, image.length, dmi.dmiStorageSize);
}

bool pool_file_too_large(const bios::Dmi& dmi, const std::string& name, size_t& size) {
  constexpr size_t kLargest = 65535 + 12;
  auto& dos = platform::machine().dos;
  const int handle = dos.open_file(name, platform::Dos::Access::Read);
  if (handle < 0) return false;
  // A file that fits the storage is read no further: only a larger one needs the
  // room of the largest pool file.
  const size_t fitting = static_cast<size_t>(dmi.dmiStorageSize) + 12;
  // The extra byte tells a larger file from one that just fits, without asking for the file's
  // size.
  std::vector<uint8_t> bytes(fitting + 1);
  long got = dos.read_file(handle, bytes.data(), bytes.size());
  if (got == static_cast<long>(bytes.size()) && bytes.size() < kLargest + 1) {
    bytes.resize(kLargest + 1);
    const long more = dos.read_file(handle, bytes.data() + got, bytes.size() - static_cast<size_t>(got));
    if (more > 0) got += more;
  }
  dos.close_file(handle);
  if (got <= 0) return false;
  size = static_cast<size_t>(got);
  // Checked against 65535, the largest 16-bit storage size, so the size is blamed only when the
  // file is otherwise a well-formed pool file.
  return size > fitting && is_pool_image(bytes.data(), size, 65535);
}

std::string too_large_reason(const bios::Dmi& dmi, size_t size) {
  const size_t storage = dmi.dmiStorageSize;
  return "The pool file has " + std::to_string(size) + " bytes; with a DMI storage size of " +
         std::to_string(storage) + " bytes a pool file may have at most " + std::to_string(storage + 12) +
         " bytes";
}

PoolLoad load_pool_file(const bios::Dmi& dmi, ui::Input& input, const std::string& name, PoolImage& image) {
  auto& dos = platform::machine().dos;
  if (!read_pool_file(dmi, name, image)) {
    dos.write_stdout("The " + name + " file is not Korve DMI file !!! \n");
    if (size_t size = 0; pool_file_too_large(dmi, name, size))
      dos.write_stdout(too_large_reason(dmi, size) + ".\n");
    return PoolLoad::NotAPoolFile;
  }
  // Returns before any key is read, so auto mode does not wait for an answer.
  if (dmi.auto_mode || bios::whole_set_count(dmi.inventory) == 0) return PoolLoad::Confirmed;
  dos.write_stdout("Caution : Load DMI file will destroy all current DMI structure (in flash rom)\n"
                   "          Do you want to load the DMI file ? (Y/N) N\b");
  const uint16_t answer = input.read_key();
  // The answer is not echoed; end the line so that what follows starts on its own.
  dos.write_stdout("\n");
  // Any key that is_yes does not accept declines. The image stays loaded either way and is still
  // the caller's to release.
  return ui::is_yes(answer) ? PoolLoad::Confirmed : PoolLoad::Declined;
}

}  // namespace pool
