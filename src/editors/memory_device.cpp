#include "editors/memory_device.h"

#include "editors/editor.h"

namespace editors {

namespace {

constexpr Choice kErrorHandleNames[] = {{0xFFFE, "Not Provided"}, {0xFFFF, "No Error"}};
constexpr Enumeration kErrorHandle = {.choices = kErrorHandleNames};
constexpr Enumeration kAnyHandle = {};
constexpr Choice kUnknownWidthNames[] = {{0xFFFF, "Unknown"}};
constexpr Enumeration kUnknownWidth = {.choices = kUnknownWidthNames};
constexpr Choice kSetNames[] = {{0x00, "None"}, {0xFF, "Unknown"}};
constexpr Enumeration kSet = {.choices = kSetNames};
constexpr Choice kUnknownZeroNames[] = {{0, "Unknown"}};
constexpr Enumeration kUnknownZero = {.choices = kUnknownZeroNames};

constexpr Choice kFormFactorTexts[] = {
    {0x01, "Other"},  {0x02, "Unknown"}, {0x03, "SIMM"},         {0x04, "SIP"},
    {0x05, "Chip"},   {0x06, "DIP"},     {0x07, "ZIP"},          {0x08, "Proprietary Card"},
    {0x09, "DIMM"},   {0x0A, "TSOP"},    {0x0B, "Row Of Chips"}, {0x0C, "RIMM"},
    {0x0D, "SODIMM"}, {0x0E, "SRIMM"},   {0x0F, "FB-DIMM"},      {0x10, "Die"},
};
constexpr Enumeration kFormFactor = {.choices = kFormFactorTexts};

// 15h to 17h are reserved.
constexpr Choice kMemoryTypeTexts[] = {
    {0x01, "Other"},  {0x02, "Unknown"}, {0x03, "DRAM"},   {0x04, "EDRAM"},
    {0x05, "VRAM"},   {0x06, "SRAM"},    {0x07, "RAM"},    {0x08, "ROM"},
    {0x09, "Flash"},  {0x0A, "EEPROM"},  {0x0B, "FEPROM"}, {0x0C, "EPROM"},
    {0x0D, "CDRAM"},  {0x0E, "3DRAM"},   {0x0F, "SDRAM"},  {0x10, "SGRAM"},
    {0x11, "RDRAM"},  {0x12, "DDR"},     {0x13, "DDR2"},   {0x14, "DDR2 FB-DIMM"},
    {0x18, "DDR3"},   {0x19, "FBD2"},    {0x1A, "DDR4"},   {0x1B, "LPDDR"},
    {0x1C, "LPDDR2"}, {0x1D, "LPDDR3"},  {0x1E, "LPDDR4"}, {0x1F, "Logical non-volatile device"},
    {0x20, "HBM"},    {0x21, "HBM2"},    {0x22, "DDR5"},   {0x23, "LPDDR5"},
    {0x24, "HBM3"},
};
constexpr Enumeration kMemoryType = {.choices = kMemoryTypeTexts};

// Bit 0 is reserved.
const char* const kTypeDetailItems[] = {"$",
                                        "Other$",
                                        "Unknown$",
                                        "Fast-paged$",
                                        "Static Column$",
                                        "Pseudo-static$",
                                        "RAMBus$",
                                        "Synchronous$",
                                        "CMOS$",
                                        "EDO$",
                                        "Window DRAM$",
                                        "Cache DRAM$",
                                        "Non-Volatile$",
                                        "Registered (Buffered)$",
                                        "Unbuffered (Unregistered)$",
                                        "LRDIMM$",
                                        ""};
constexpr BitItems kTypeDetail = {"Type Detail", kTypeDetailItems};

constexpr Choice kTechnologyTexts[] = {{1, "Other"},
                                       {2, "Unknown"},
                                       {3, "DRAM"},
                                       {4, "NVDIMM-N"},
                                       {5, "NVDIMM-F"},
                                       {6, "NVDIMM-P"},
                                       {7, "Intel Optane persistent memory"}};
constexpr Enumeration kTechnology = {.choices = kTechnologyTexts};

const char* const kModeItems[] = {"$",
                                  "Other$",
                                  "Unknown$",
                                  "Volatile memory$",
                                  "Byte-accessible persistent memory$",
                                  "Block-accessible persistent memory$",
                                  ""};
constexpr BitItems kModes = {"Operating Mode Capability", kModeItems};

// Formatted length 15h (SMBIOS 2.1): the array and error information handles
// (04h, 06h), the widths (08h, 0Ah), the size (0Ch; 7FFFh: the extended size at
// 1Ch holds it), form factor (0Eh), set (0Fh), the locators' strings (10h, 11h),
// the memory type (12h) and its detail (13h). Later versions add the speed (15h;
// FFFFh: the extended speed at 54h), the manufacturer, serial number, asset tag and
// part number (17h to 1Ah), the rank (1Bh, bits 3-0), the configured speed (20h;
// FFFFh: 58h), the voltages (22h to 26h) and, shown only, the SMBIOS 3.2 fields
// from 28h to 53h.
constexpr Field kFields[] = {
    dmi(handle_field("Array Handle :", 0x04, kAnyHandle), "Array Handle"),
    dmi(handle_field("Error Information Handle :", 0x06, kErrorHandle), "Error Information Handle"),
    dmi(with_names(with_unit(plain_number("Total Width :", 0x08, 2), " bits"), kUnknownWidth), "Total Width"),
    dmi(with_names(with_unit(plain_number("Data Width :", 0x0A, 2), " bits"), kUnknownWidth), "Data Width"),
    dmi(with_twin(text_field("Size :", 0x0C, 2, device_size_text), 0x1C, 4), "Size"),
    dmi(option_field("Form Factor :", 0x0E, kFormFactor), "Form Factor"),
    dmi(with_names(plain_number("Device Set :", 0x0F, 1), kSet), "Set"),
    dmi(string_field("Device Locator :", 0x10), "Locator"),
    dmi(string_field("Bank Locator :", 0x11), "Bank Locator"),
    dmi(option_field("Memory Type :", 0x12, kMemoryType), "Type"),
    dmi_own_format(bit_list_field("Type Detail :", 0x13, 2, kTypeDetail), "Type Detail"),
    later(dmi(with_twin(text_field("Speed :", 0x15, 2, speed_text), 0x54, 4), "Speed")),
    later(dmi(string_field("Manufacturer :", 0x17), "Manufacturer")),
    later(dmi(string_field("Serial Number :", 0x18), "Serial Number")),
    later(dmi(string_field("Asset Tag :", 0x19), "Asset Tag")),
    later(dmi(string_field("Part Number :", 0x1A), "Part Number")),
    later(dmi(with_names(plain_number("Rank :", 0x1B, 1, 0x0F), kUnknownZero), "Rank")),
    later(dmi(with_twin(text_field("Configured Memory Speed :", 0x20, 2, speed_text), 0x58, 4),
              "Configured Memory Speed")),
    later(dmi(text_field("Minimum Voltage :", 0x22, 2, voltage_text), "Minimum Voltage")),
    later(dmi(text_field("Maximum Voltage :", 0x24, 2, voltage_text), "Maximum Voltage")),
    later(dmi(text_field("Configured Voltage :", 0x26, 2, voltage_text), "Configured Voltage")),
    later(dmi(not_editable(option_field("Memory Technology :", 0x28, kTechnology)), "Memory Technology")),
    later(dmi_own_format(not_editable(bit_list_field("Operating Mode Capability :", 0x29, 2, kModes)),
                         "Memory Operating Mode Capability")),
    later(dmi(not_editable(string_field("Firmware Version :", 0x2B)), "Firmware Version")),
    later(dmi(not_editable(text_field("Module Manufacturer ID :", 0x2C, 2, jedec_id_text)),
              "Module Manufacturer ID")),
    later(dmi(not_editable(with_names(c_hex(hex_field("Module Product ID :", 0x2E, 2, 4)), kUnknownZero)),
              "Module Product ID")),
    later(dmi(not_editable(text_field("Controller Manufacturer ID :", 0x30, 2, jedec_id_text)),
              "Memory Subsystem Controller Manufacturer ID", "controller-manufacturer-id")),
    later(dmi(not_editable(with_names(c_hex(hex_field("Controller Product ID :", 0x32, 2, 4)), kUnknownZero)),
              "Memory Subsystem Controller Product ID", "controller-product-id")),
    later(dmi(not_editable(text_field("Non-Volatile Size :", 0x34, 8, byte_size_text)), "Non-Volatile Size")),
    later(dmi(not_editable(text_field("Volatile Size :", 0x3C, 8, byte_size_text)), "Volatile Size")),
    later(dmi(not_editable(text_field("Cache Size :", 0x44, 8, byte_size_text)), "Cache Size")),
    later(dmi(not_editable(text_field("Logical Size :", 0x4C, 8, byte_size_text)), "Logical Size")),
};

}  // namespace

const forms::TypeDescriptor memory_device_type = {.type = 17,
                                                  .form_name = "Memory Device",
                                                  .keyword = "memory-device",
                                                  .fields = kFields,
                                                  .fixed_length = 0x15,
                                                  .addable = false};

}  // namespace editors
