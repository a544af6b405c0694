// BIOS Information (type 0): shown only, but for the characteristic "BIOS ROM is
// socketed", which can be toggled in the characteristics list and written with F10.
#pragma once

#include "editors/registry.h"

namespace editors {

void display_bios_information();
void edit_bios_information();
extern const TypeEditor bios_information_editor;

}  // namespace editors
