// On Board Devices Information (type 10): a variable number of devices, shown in a
// scrolling window of four. F3 adds a device at the end, F4 deletes the one under
// the cursor, and F10 asks the form to replace the whole structure under its own
// handle.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editors/editor.h"
#include "forms/changes.h"
#include "forms/edit_session.h"
#include "forms/type_descriptor.h"

namespace editors {

// One device of the working lists.
struct OnBoardDevice {
  uint8_t status = 0;        // 1 enabled, 0 disabled: bit 7 of the device byte
  uint8_t type = 2;          // bits 6-0 of the device byte
  std::string description;   // the working copy
  size_t stored_length = 0;  // of the description as stored: a longer one is edited whole
  // The description's string number when it points past the string-set: kept so,
  // past the set, while the description stays empty.
  uint8_t dangling = 0;
};
using DeviceList = std::vector<OnBoardDevice>;

// Draws the first four devices of the structure open in the form.
void display_on_board_devices(forms::EditSession& form);
// Inverts the value of a status or type line (cursor line 0 to 14); other lines
// are left alone.
void highlight_device_line(uint8_t line, uint8_t status, uint8_t type);
// The structure of `devices`, with the type and handle of `structure`; nothing
// when it is larger than the BIOS takes or its length byte cannot say it.
std::optional<std::vector<uint8_t>> build_on_board_devices(const forms::OpenStructure& structure,
                                                           const DeviceList& devices);
forms::Changes edit_on_board_devices(forms::EditSession& form);

extern const forms::TypeDescriptor on_board_devices_type;

}  // namespace editors
