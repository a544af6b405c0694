#include "editors/on_board_devices.h"

#include <cstdint>

#include "editors/without_editor.h"

namespace editors {

namespace {

// A new structure holds one device: type 1 (Other), not enabled, described by string 1.
constexpr uint8_t kNewDevice[] = {0x01, 0x01};

}  // namespace

const TypeEditor on_board_devices_editor = {
    .edit = edit_without_editor, .new_length = 6, .new_fields = kNewDevice};

}  // namespace editors
