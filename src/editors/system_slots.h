// System Slots (type 9): the slot designation, the slot type, data bus width,
// current usage and length, the slot ID and the slot characteristics.
#pragma once

#include "editors/registry.h"

namespace editors {

void display_system_slots();
void edit_system_slots();
extern const TypeEditor system_slots_editor;

}  // namespace editors
