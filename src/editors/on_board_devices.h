// On Board Devices Information (type 10): a variable number of devices, shown in a
// scrolling window of four. F3 adds a device at the end, F4 deletes the one under
// the cursor, and F10 asks the form to replace the whole structure under its own
// handle.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bios/dmi_services.h"
#include "editors/editor.h"
#include "forms/changes.h"
#include "forms/edit_session.h"
#include "forms/type_descriptor.h"

namespace editors {

// One device of the working lists.
struct OnBoardDevice {
  uint8_t status = 0;  // 1 enabled, 0 disabled: bit 7 of the device byte
  uint8_t type = 2;    // bits 6-0 of the device byte
  char description[kStringLength + 2] = {};  // the working copy, at most 64 characters
  // The description as stored, whole: a text longer than 64 characters is written
  // back whole unless the user changed it.
  std::string stored;
};
using DeviceList = std::vector<OnBoardDevice>;

// Draws the first four devices of the structure in the StructureBuffer.
void display_on_board_devices(forms::EditSession& form);
// Inverts the value of a status or type line (cursor line 0 to 14); other lines
// are left alone.
void highlight_device_line(uint8_t line, uint8_t status, uint8_t type);
// Writes the structure of `devices` into the StructureBuffer (its type and handle
// as they are): the AddStructure request for it, or nothing when it does not fit.
std::optional<bios::DmiRequest> build_on_board_devices(const DeviceList& devices);
forms::Changes edit_on_board_devices(forms::EditSession& form);

extern const forms::TypeDescriptor on_board_devices_type;

}  // namespace editors
