#include "editors/system_event_log.h"

namespace editors {

void display_system_event_log() {}
void edit_system_event_log() {}

}  // namespace editors
