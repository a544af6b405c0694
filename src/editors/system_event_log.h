// System Event Log (type 15): the form shows its header and labels; the structure
// has no editor, so both operations do nothing.
#pragma once

namespace editors {

void display_system_event_log();
void edit_system_event_log();

}  // namespace editors
