#include "forms/form_tables.h"

namespace forms {

// Colour escapes: short names foreground 4 on background 3, long names foreground 6
// on background 7, labels foreground 5 on background 7, values foreground 9 on 7.
#define SHORT "\x05" "4"
#define LONG "\x07" "8"
#define LABEL "\x06" "8"
#define VALUE "\x0A" "8"

namespace {

const char* const kShort0[] = {SHORT "BIOS$"};
const char* const kShort1[] = {SHORT "System$"};
const char* const kShort2[] = {SHORT "Base Board$"};
const char* const kShort3[] = {SHORT "Enclosure/Chassis$"};
const char* const kShort4[] = {SHORT "Processor$"};
const char* const kShort5[] = {SHORT "Memory Controller$"};
const char* const kShort6[] = {SHORT "Memory Module$"};
const char* const kShort7[] = {SHORT "Cache$"};
const char* const kShort8[] = {SHORT "Port Connector$"};
const char* const kShort9[] = {SHORT "System Slots$"};
const char* const kShort10[] = {SHORT "On Board Devices$"};
const char* const kShort11[] = {SHORT "OEM Strings$"};
const char* const kShort12[] = {SHORT "System Config$"};
const char* const kShort13[] = {SHORT "BIOS Language$"};
const char* const kShort14[] = {SHORT "Group Association$"};
const char* const kShort15[] = {SHORT "System Event Log$"};

const char* const kLong0[] = {LONG "BIOS Information$"};
const char* const kLong1[] = {LONG "System Information$"};
const char* const kLong2[] = {LONG "Base Board Information$"};
const char* const kLong3[] = {LONG "System Enclosure or Chassis$"};
const char* const kLong4[] = {LONG "Processor Information$"};
const char* const kLong5[] = {LONG "Memory Controller Information$"};
const char* const kLong6[] = {LONG "Memory Module Information$"};
const char* const kLong7[] = {LONG "Cache Information$"};
const char* const kLong8[] = {LONG "Port Connector Information$"};
const char* const kLong9[] = {LONG "System Slots$"};
const char* const kLong10[] = {LONG "On Board Devices Information$"};
const char* const kLong11[] = {LONG "OEM Strings$"};
const char* const kLong12[] = {LONG "System Configuration Options$"};
const char* const kLong13[] = {LONG "BIOS Language Information$"};
const char* const kLong14[] = {LONG "Group Associations$"};
const char* const kLong15[] = {LONG "System Event Log$"};

const char* const kLabels0[] = {LABEL "Vendor Name :", LABEL "BIOS Version :",
                                LABEL "BIOS starting Address Segment :", LABEL "BIOS Build Date :",
                                LABEL "BIOS Characteristics :", LABEL "Size of BIOS ROM :     K$"};
const char* const kLabels1And2[] = {LABEL "Manufacturer Name :", LABEL "Product Name :",
                                    LABEL "Version :", LABEL "Serial Number :$"};
const char* const kLabels3[] = {LABEL "Manufacturer Name :", LABEL "Chassis lock :",
                                LABEL "Type :",              LABEL "Version :",
                                LABEL "Serial Number :",     LABEL "Asset Tag Number :$"};
const char* const kLabels4[] = {
    LABEL "Socket Designation :", LABEL "Processor Type :",    LABEL "Processor Family :",
    LABEL "Processor Manufacturer :", LABEL "Processor ID :",  LABEL "Processor Version :",
    LABEL "Voltage :",            LABEL "External Clock :",    LABEL "Max Speed :",
    LABEL "Current Speed :",      LABEL "CPU Socket :",        LABEL "Status :",
    LABEL "Processor Upgrade :$"};
const char* const kLabels5[] = {LABEL "Error Detecting Method :",
                                LABEL "Error Correcting Capability :",
                                LABEL "Supported Interleave :",
                                LABEL "Current Interleave :",
                                LABEL "Maximum Memory Module Size :     MB",
                                LABEL "Supported Speeds :",
                                LABEL "Supported Memory Types :",
                                LABEL "Memory Module Voltage :",
                                LABEL "Number of Associated Memory Slots :",
                                LABEL "Memory Module Configuration Handle :$"};
const char* const kLabels6[] = {LABEL "Socket Designation :",
                                LABEL "Bank Connections : " VALUE "RAS#",
                                LABEL "Current Speed :     ns",
                                LABEL "Current Memory Type :",
                                LABEL "Installed Size :",
                                LABEL "Enabled Size :",
                                LABEL "Bank Connection :",
                                LABEL "Error Status :$"};
const char* const kLabels7[] = {LABEL "Socket Designation :",
                                LABEL "Operational Mode :",
                                LABEL "Cache Memory :",
                                LABEL "Location, relative to the CPU module :",
                                LABEL "Cache Socketed :",
                                LABEL "Cache Level :",
                                LABEL "Maximum Granularity :   K",
                                LABEL "Maximum Size :     KB",
                                LABEL "Installed Granularity :   K",
                                LABEL "Installed Size :     KB",
                                LABEL "Supported SRAM Type :",
                                LABEL "Current SRAM :$"};
const char* const kLabels8[] = {LABEL "Internal Reference Designator :", LABEL "Internal Type :",
                                LABEL "External Reference Designator :", LABEL "External Type :",
                                LABEL "Port Type :$"};
const char* const kLabels9[] = {LABEL "Slot Designation :",   LABEL "Slot Type :",
                                LABEL "Slot Data Bus Width :", LABEL "Current Usage :",
                                LABEL "Slot Length :",        LABEL "Slot ID :",
                                LABEL "Slot Characteristics :$"};
const char* const kLabels10[] = {LABEL "Device    Status :", LABEL "Device    Type :",
                                 LABEL "Description String :$"};
const char* const kLabels11And12[] = {LABEL "Count :$"};
const char* const kLabels13[] = {LABEL "Installable Languages :", LABEL "Current Language :$"};
const char* const kLabels14[] = {LABEL "Group Name :", LABEL "Item Type :", LABEL "Item Handle :$"};
const char* const kLabels15[] = {LABEL "Log Area Length :",      LABEL "Log Header Start Offset :",
                                 LABEL "Log Data Start Offset :", LABEL "Access Method :",
                                 LABEL "Log Status :",            LABEL "Log Change Token :",
                                 LABEL "Access Method Address :$"};

}  // namespace

#undef SHORT
#undef LONG
#undef LABEL
#undef VALUE

const ui::ScreenText type_short_names[kFormTypes] = {
    kShort0, kShort1, kShort2,  kShort3,  kShort4,  kShort5,  kShort6,  kShort7,
    kShort8, kShort9, kShort10, kShort11, kShort12, kShort13, kShort14, kShort15};

const ui::ScreenText type_long_names[kFormTypes] = {
    kLong0, kLong1, kLong2,  kLong3,  kLong4,  kLong5,  kLong6,  kLong7,
    kLong8, kLong9, kLong10, kLong11, kLong12, kLong13, kLong14, kLong15};

const char* const type_short_name_text[kFormTypes] = {
    "BIOS",         "System",           "Base Board",   "Enclosure/Chassis",
    "Processor",    "Memory Controller", "Memory Module", "Cache",
    "Port Connector", "System Slots",   "On Board Devices", "OEM Strings",
    "System Config", "BIOS Language",   "Group Association", "System Event Log"};

const ui::ScreenText type_labels[kFormTypes] = {
    kLabels0, kLabels1And2, kLabels1And2,   kLabels3,       kLabels4,  kLabels5,
    kLabels6, kLabels7,     kLabels8,       kLabels9,       kLabels10, kLabels11And12,
    kLabels11And12, kLabels13, kLabels14,   kLabels15};

const uint8_t type_addable[kFormTypes] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
const uint8_t type_editable[kFormTypes] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

const uint16_t field_editable[kFormTypes - 1][kEditableFields] = {
    {1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0},  // 0 BIOS Information
    {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 1 System
    {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 2 Base Board
    {1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0},  // 3 Enclosure or Chassis
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},  // 4 Processor
    {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0},  // 5 Memory Controller
    {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0},  // 6 Memory Module
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0},  // 7 Cache
    {1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0},  // 8 Port Connector
    {1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0},  // 9 System Slots
    {1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0},  // 10 On Board Devices
    {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 11 OEM Strings
    {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 12 System Configuration Options
    {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 13 BIOS Language
    {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 14 Group Associations
};

uint16_t field_editable_word(uint8_t type, uint8_t field) {
  if (type >= kFormTypes - 1 || field >= kEditableFields) return 0;
  return field_editable[type][field];
}

}  // namespace forms
