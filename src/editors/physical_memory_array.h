// Physical Memory Array (type 16): where a system's memory sits, what it is used
// for, its error correction, how much it can hold and how many devices it has.
#pragma once

#include "forms/type_descriptor.h"

namespace editors {

extern const forms::TypeDescriptor physical_memory_array_type;

}  // namespace editors
