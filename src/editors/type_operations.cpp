// The display and edit operations of the per-type tables, by structure type. Each
// editor module puts its operations into its type's entries here.
#include "editors/editor.h"
#include "editors/system_event_log.h"
#include "editors/system_or_board.h"
#include "forms/form_tables.h"

namespace forms {

// Types without an editor yet show their header and labels (no display operation)
// and leave the form at once on Enter.
const FormOperation type_display[kFormTypes] = {
    nullptr,                           // 0 BIOS Information
    editors::display_system_or_board,  // 1 System Information
    editors::display_system_or_board,  // 2 Base Board Information
    nullptr,                           // 3 System Enclosure or Chassis
    nullptr,                           // 4 Processor Information
    nullptr,                           // 5 Memory Controller Information
    nullptr,                           // 6 Memory Module Information
    nullptr,                           // 7 Cache Information
    nullptr,                           // 8 Port Connector Information
    nullptr,                           // 9 System Slots
    nullptr,                           // 10 On Board Devices Information
    nullptr,                           // 11 OEM Strings
    nullptr,                           // 12 System Configuration Options
    nullptr,                           // 13 BIOS Language Information
    nullptr,                           // 14 Group Associations
    editors::display_system_event_log, // 15 System Event Log
};

const FormOperation type_edit[kFormTypes] = {
    editors::edit_without_editor,    // 0
    editors::edit_system_or_board,   // 1
    editors::edit_system_or_board,   // 2
    editors::edit_without_editor,    // 3
    editors::edit_without_editor,    // 4
    editors::edit_without_editor,    // 5
    editors::edit_without_editor,    // 6
    editors::edit_without_editor,    // 7
    editors::edit_without_editor,    // 8
    editors::edit_without_editor,    // 9
    editors::edit_without_editor,    // 10
    editors::edit_without_editor,    // 11
    editors::edit_without_editor,    // 12
    editors::edit_without_editor,    // 13
    editors::edit_without_editor,    // 14
    editors::edit_system_event_log,  // 15
};

}  // namespace forms
