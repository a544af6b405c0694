#include "editors/registry.h"

#include <algorithm>
#include <cstring>

#include "editors/bios_information.h"
#include "editors/bios_language.h"
#include "editors/cache.h"
#include "editors/enclosure.h"
#include "editors/group_associations.h"
#include "editors/memory_controller.h"
#include "editors/memory_module.h"
#include "editors/oem_strings_or_options.h"
#include "editors/on_board_devices.h"
#include "editors/port_connector.h"
#include "editors/processor.h"
#include "editors/system_event_log.h"
#include "editors/system_or_board.h"
#include "editors/system_slots.h"

namespace editors {

namespace {

// Indexed by structure type.
const TypeEditor* const kEditors[16] = {
    &bios_information_editor,  // 0 BIOS Information
    &system_or_board_editor,  // 1 System Information
    &system_or_board_editor,  // 2 Base Board Information
    &enclosure_editor,      // 3 System Enclosure or Chassis
    &processor_editor,      // 4 Processor Information
    &memory_controller_editor,  // 5 Memory Controller Information
    &memory_module_editor,  // 6 Memory Module Information
    &cache_editor,          // 7 Cache Information
    &port_connector_editor,  // 8 Port Connector Information
    &system_slots_editor,   // 9 System Slots
    &on_board_devices_editor,  // 10 On Board Devices Information
    &string_list_editor,    // 11 OEM Strings
    &string_list_editor,    // 12 System Configuration Options
    &bios_language_editor,  // 13 BIOS Language Information
    &group_associations_editor,  // 14 Group Associations
    &system_event_log_editor,  // 15 System Event Log
};

}  // namespace

const TypeEditor* type_editor(uint8_t type) { return type < std::size(kEditors) ? kEditors[type] : nullptr; }

void prepare_new_structure(uint8_t type, uint16_t handle, uint8_t* buffer, size_t size) {
  std::memset(buffer, 0, size);
  uint8_t header[4] = {type, 0, static_cast<uint8_t>(handle), static_cast<uint8_t>(handle >> 8)};
  const TypeEditor* entry = type_editor(type);
  if (entry) header[1] = entry->new_length;
  std::memcpy(buffer, header, std::min(size, sizeof header));
  if (entry && size > 4 && !entry->new_fields.empty())
    std::memcpy(buffer + 4, entry->new_fields.data(), std::min(size - 4, entry->new_fields.size()));
}

int show_only_bit(uint8_t type, uint8_t field) {
  const TypeEditor* entry = type_editor(type);
  if (!entry || entry->show_only_bit_field != static_cast<int8_t>(field)) return -1;
  return entry->show_only_bit;
}

}  // namespace editors
