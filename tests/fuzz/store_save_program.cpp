// The store loader with Save and programming back: the input is the flash file. A
// store the loader accepts is saved to a pool file through the menu and the file
// dialog, and that file is programmed back with `tabrix FILE P`; the flash stays a
// valid table throughout.
#include <unistd.h>

#include "fuzz_machine.h"
#include "pc/keyboard.h"

namespace {

std::vector<uint16_t> save_keys(const std::string& name) {
  // From the first menu item: Left to "Save DMI FILE", Enter, drive D:, the file field.
  std::vector<uint16_t> keys = {0x4B00, 0x1C0D, 0x2004, 0x0F09, 0x0F09};
  for (char c : name) keys.push_back(platform::bios_key_for_char(static_cast<unsigned char>(c)));
  keys.push_back(0x1C0D);
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string pool = fuzz::scratch_file("SAVED.DMI");
  ::unlink(pool.c_str());
  if (!fuzz::boot(std::vector<uint8_t>(data, data + size), 65535, save_keys("SAVED.DMI"))) {
    fuzz::finish();
    return 0;
  }
  fuzz::run({});
  fuzz::shut_down();
  fuzz::check_flash();
  if (::access(pool.c_str(), F_OK) != 0) {  // nothing saved (a pool too large for a file)
    fuzz::finish();
    return 0;
  }

  // A later start on the flash as the first run left it, with the saved file.
  const auto saved = fuzz::read_bytes(pool);
  if (!fuzz::boot(fuzz::read_bytes(fuzz::scratch_file("flash.smbios")), 65535, {})) std::abort();
  fuzz::write_bytes(pool, saved.data(), saved.size());
  fuzz::run({fuzz::dos_name("SAVED.DMI"), "P"});
  fuzz::shut_down();
  fuzz::check_flash();
  fuzz::finish();
  return 0;
}
