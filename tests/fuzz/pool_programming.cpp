// The pool reader with programming: the input (after its first byte, which picks
// the storage size) is a pool file programmed with `tabrix FILE P` into a flash
// holding the sample machine. Whatever the file holds, the flash stays a valid table.
#include <cstdlib>

#include "fuzz_machine.h"
#include "smbios/sample_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const std::vector<uint8_t> sample = platform::sample_machine_table();
  const auto storage = static_cast<uint16_t>(data[0] < 16 ? 8192 : 8 + data[0] * 24);
  fuzz::write_bytes(fuzz::scratch_file("POOL.DMI"), data + 1, size - 1);
  if (!fuzz::boot(sample.size() <= storage ? sample : std::vector<uint8_t>{}, storage, {})) std::abort();
  fuzz::run({fuzz::dos_name("POOL.DMI"), "P"});
  fuzz::shut_down();
  fuzz::check_flash();
  fuzz::finish();
  return 0;
}
