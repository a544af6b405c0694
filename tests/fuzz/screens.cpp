// The menus, the structure browser, the add list, the component form, the editors
// and the raw editor, driven by a fuzzed table of structures (any type, any length
// byte, strings with any bytes) and fuzzed keys. The flash stays a valid table.
#include <cstdlib>

#include "fuzz_machine.h"
#include "smbios/smbios_table.h"

namespace {

std::vector<uint8_t> table_from(fuzz::Bytes& in) {
  std::vector<platform::StoredStructure> table;
  const int count = in.byte() % 20;
  for (int i = 0; i < count; ++i) {
    platform::StoredStructure s;
    const uint8_t kind = in.byte() % 19;
    const uint8_t type = kind < 16 ? kind : kind == 16 && i == count - 1 ? 127 : kind == 17 ? 17 : 200;
    // Long enough for every layout the forms know (a Memory Device's 3.3 layout: 5Ch).
    const uint8_t length = static_cast<uint8_t>(4 + in.byte() % 100);
    s.formatted = {type, length, 0, 0};
    for (int b = 4; b < length; ++b) s.formatted.push_back(in.byte());
    s.set_handle(static_cast<uint16_t>(i));
    for (int n = in.byte() % 6; n > 0; --n) {
      std::string text;
      for (int c = 1 + in.byte() % 12; c > 0; --c) text += static_cast<char>(in.byte() | 1);
      s.strings.push_back(text);
    }
    table.push_back(std::move(s));
  }
  return platform::serialize_table(table);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Bytes in(data, size);
  const std::vector<uint8_t> table = table_from(in);
  std::vector<uint16_t> keys;
  while (in.left() > 0 && keys.size() < 400) keys.push_back(fuzz::key_from(in.byte()));
  if (!fuzz::boot(table, 8192, keys)) {
    fuzz::finish();
    return 0;
  }
  fuzz::run({});
  fuzz::shut_down();
  fuzz::check_flash();
  fuzz::finish();
  return 0;
}
