// Tables shaped like those of real machines, written byte by byte from the public
// SMBIOS standard: an SMBIOS 2.7 desktop (formatted areas longer than the 2.0
// layouts, every type 0 to 15 and the memory, boot and end-of-table types after
// them) and an SMBIOS 3.x machine such as VM firmware builds (handles 0100h and up,
// values outside the 2.0 lists, an OEM type, the end of table at FEFFh).
#pragma once

#include <vector>

#include "platform/smbios_table.h"

namespace support {

std::vector<platform::StoredStructure> smbios27_table();
std::vector<platform::StoredStructure> smbios3_table();

}  // namespace support
