#include "editors/registry.h"

#include "editors/bios_information.h"
#include "editors/bios_language.h"
#include "editors/cache.h"
#include "editors/editor.h"
#include "editors/enclosure.h"
#include "editors/group_associations.h"
#include "editors/memory_controller.h"
#include "editors/memory_device.h"
#include "editors/memory_module.h"
#include "editors/oem_strings_or_options.h"
#include "editors/on_board_devices.h"
#include "editors/physical_memory_array.h"
#include "editors/port_connector.h"
#include "editors/processor.h"
#include "editors/system_event_log.h"
#include "editors/system_or_board.h"
#include "editors/system_slots.h"

namespace editors {

namespace {

const forms::TypeDescriptor* const kTypes[] = {
    &bios_information_type,       // 0
    &system_type,                 // 1
    &base_board_type,             // 2
    &enclosure_type,              // 3
    &processor_type,              // 4
    &memory_controller_type,      // 5
    &memory_module_type,          // 6
    &cache_type,                  // 7
    &port_connector_type,         // 8
    &system_slots_type,           // 9
    &on_board_devices_type,       // 10
    &oem_strings_type,            // 11
    &configuration_options_type,  // 12
    &bios_language_type,          // 13
    &group_associations_type,     // 14
    &system_event_log_type,       // 15
    &physical_memory_array_type,  // 16
    &memory_device_type,          // 17
};

const forms::TypeRegistry kRegistry = {.types = kTypes, .display = display_structure, .edit = run_editor};

}  // namespace

const forms::TypeRegistry& type_registry() { return kRegistry; }

}  // namespace editors
