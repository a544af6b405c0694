#include "editors/system_event_log.h"

namespace editors {

void display_system_event_log() {}
void edit_system_event_log() {}

const TypeEditor system_event_log_editor = {.display = display_system_event_log,
                                            .edit = edit_system_event_log};

}  // namespace editors
