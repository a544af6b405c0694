// Memory Controller Information (type 5): a structure without strings whose bit
// sets are edited in pop-up lists. The number of associated memory slots and their
// handles are shown but never under the cursor; a new controller is associated with
// the Memory Modules the inventory lists after the last Memory Controller.
#pragma once

#include "editors/registry.h"

namespace editors {

void display_memory_controller();
void edit_memory_controller();
extern const TypeEditor memory_controller_editor;

}  // namespace editors
