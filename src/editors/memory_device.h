// Memory Device (type 17): one module of memory as SMBIOS 2.1 and later describe
// it, with the fields each later version added where the structure holds them.
// Its structures are edited and deleted like those of types 0 to 15; Add DMI does
// not offer the type.
#pragma once

#include "forms/type_descriptor.h"

namespace editors {

extern const forms::TypeDescriptor memory_device_type;

}  // namespace editors
