// The machine a new flash store starts with: a mid-1990s Pentium board with
// structures of every type 0 to 15, laid out as the program's editors build them
// (SMBIOS 2.0 lengths, strings numbered 1, 2, 3 in field order).
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

std::vector<uint8_t> sample_machine_table();

}  // namespace platform
