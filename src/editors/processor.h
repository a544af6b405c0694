// Processor Information (type 4): the largest form, with strings, stepped
// enumerations, the voltage byte, typed speeds and the processor ID shown only.
#pragma once

#include "editors/registry.h"

namespace editors {

void display_processor();
void edit_processor();
extern const TypeEditor processor_editor;

}  // namespace editors
