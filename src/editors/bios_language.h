// BIOS Language Information (type 13).
#pragma once

#include "editors/registry.h"

namespace editors {

void display_bios_language();
void edit_bios_language();

extern const TypeEditor bios_language_editor;

}  // namespace editors
