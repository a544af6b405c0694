// System Information (type 1) and Base Board Information (type 2): one module for
// the two types, which share the SMBIOS 2.0 layout of four strings and differ in
// the fields later versions added.
#pragma once

#include "forms/type_descriptor.h"

namespace editors {

extern const forms::TypeDescriptor system_type;
extern const forms::TypeDescriptor base_board_type;

}  // namespace editors
