// System Information (type 1) and Base Board Information (type 2): one module for
// the two types, which share the SMBIOS 2.0 layout of four strings.
#pragma once

#include "editors/registry.h"

namespace editors {

void display_system_or_board();
void edit_system_or_board();
extern const TypeEditor system_or_board_editor;

}  // namespace editors
