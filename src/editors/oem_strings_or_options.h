// OEM Strings (type 11) and System Configuration Options (type 12): one editor for
// both, showing and changing the first string of the structure.
#pragma once

#include "editors/registry.h"

namespace editors {

void display_string_list();
void edit_string_list();

extern const TypeEditor string_list_editor;

}  // namespace editors
