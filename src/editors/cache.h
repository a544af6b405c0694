// Cache Information (type 7): the socket designation, the five parts of the
// configuration word, the maximum and installed sizes with their granularity, and
// the supported and current SRAM types.
#pragma once

#include "editors/registry.h"

namespace editors {

void display_cache();
void edit_cache();
extern const TypeEditor cache_editor;

}  // namespace editors
