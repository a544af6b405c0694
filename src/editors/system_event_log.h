// System Event Log (type 15): the form shows its header and labels; the structure
// has no editor, so both operations do nothing.
#pragma once

#include "editors/registry.h"

namespace editors {

void display_system_event_log();
void edit_system_event_log();
extern const TypeEditor system_event_log_editor;

}  // namespace editors
