// On Board Devices Information (type 10).
#pragma once

#include "editors/registry.h"

namespace editors {

extern const TypeEditor on_board_devices_editor;

}  // namespace editors
