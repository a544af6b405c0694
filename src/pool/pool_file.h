// Pool files: a copy of every DMI structure the BIOS keeps, to be written back later.
//
//   offset 0   "IMD$"
//   offset 4   n, the number of records (word)
//   offset 6   StructureSize when written (word, for information)
//   offset 8   n records: a word L, then the L bytes of the structure
//   end - 12   "KORVEDMIPOOL"
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "bios/dmi.h"
#include "ui/keyboard.h"

namespace pool {

inline constexpr char kPoolMagic[] = "IMD$";
inline constexpr char kPoolSignature[] = "KORVEDMIPOOL";
inline constexpr size_t kPoolFrame = 20;  // magic, count, size word and signature

// One pool file in memory: `capacity` is dmiStorageSize + 13 bytes.
struct PoolImage {
  uint8_t* bytes = nullptr;
  size_t capacity = 0;
  size_t length = 0;  // bytes read or built
};

// Allocates a pool image of dmiStorageSize + 13 bytes from the far heap; false when
// the heap cannot hold it.
bool allocate_pool_image(const bios::Dmi& dmi, PoolImage& image);
void release_pool_image(PoolImage& image);

// Builds the pool image of every structure of types 0 to 15 that the BIOS holds,
// walking its structure chain from handle 0. The inventory is left as it was.
// Returns false when the records do not fit into the image (such a file could not
// be read back).
bool build_pool_image(bios::Dmi& dmi, PoolImage& image);

// The reader's check: the magic, the signature closing the file, the size, and
// records that lie exactly between the header and the signature, each a structure
// of type 0 to 15 that fits the storage.
bool is_pool_image(const uint8_t* bytes, size_t length, uint16_t storage_size);

// Reads the file into the image and checks it. The file is opened for reading only.
// Returns false when it cannot be opened or is not a pool file.
bool read_pool_file(const bios::Dmi& dmi, const std::string& name, PoolImage& image);

// A file refused only because it is larger than this BIOS's storage size allows
// (with the largest storage size it would be a pool file). `size` is its size.
bool pool_file_too_large(const bios::Dmi& dmi, const std::string& name, size_t& size);
// The sentence that says so, for the boxes and the command line.
std::string too_large_reason(const bios::Dmi& dmi, size_t size);

// What the command line's loader found: no pool file (it printed why), or a pool
// file that may be programmed (in auto_mode, or with nothing in the inventory to
// destroy, without a question) or that the user declined to load.
enum class PoolLoad : uint8_t { NotAPoolFile, Confirmed, Declined };
// The command line's loader: reads and checks the file; outside auto_mode, with
// structures in the inventory, asks on standard output whether to load it.
PoolLoad load_pool_file(const bios::Dmi& dmi, ui::Input& input, const std::string& name, PoolImage& image);

}  // namespace pool
