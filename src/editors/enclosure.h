// System Enclosure or Chassis (type 3): four strings and one byte holding the
// chassis lock flag (bit 7) and the chassis type (bits 6-0).
#pragma once

#include "editors/registry.h"

namespace editors {

void display_enclosure();
void edit_enclosure();
extern const TypeEditor enclosure_editor;

}  // namespace editors
