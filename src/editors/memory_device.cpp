#include "editors/memory_device.h"

#include "editors/editor.h"

namespace editors {

namespace {

constexpr Enumeration kErrorHandle = {.codes = &codes::memory_error_handles, .own_texts = true};
constexpr Enumeration kAnyHandle = {};
constexpr Enumeration kUnknownWidth = {.codes = &codes::memory_device_widths, .own_texts = true};
constexpr Enumeration kSet = {.codes = &codes::memory_device_sets, .own_texts = true};
constexpr Enumeration kRank = {.codes = &codes::memory_device_ranks, .own_texts = true};
constexpr Enumeration kProductId = {.codes = &codes::memory_product_ids, .own_texts = true};

constexpr Enumeration kFormFactor = {.codes = &codes::memory_device_form_factors, .own_texts = true};

// 15h to 17h are reserved: shown as such, never reached by stepping.
constexpr Enumeration kMemoryType = {.codes = &codes::memory_device_types, .own_texts = true};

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

constexpr Enumeration kTechnology = {.codes = &codes::memory_device_technologies, .own_texts = true};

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
    later(dmi(with_names(plain_number("Rank :", 0x1B, 1, 0x0F), kRank), "Rank")),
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
    later(dmi(not_editable(with_names(c_hex(hex_field("Module Product ID :", 0x2E, 2, 4)), kProductId)),
              "Module Product ID")),
    later(dmi(not_editable(text_field("Controller Manufacturer ID :", 0x30, 2, jedec_id_text)),
              "Memory Subsystem Controller Manufacturer ID", "controller-manufacturer-id")),
    later(dmi(not_editable(with_names(c_hex(hex_field("Controller Product ID :", 0x32, 2, 4)), kProductId)),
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
