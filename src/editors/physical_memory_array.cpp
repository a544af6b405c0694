#include "editors/physical_memory_array.h"

#include "editors/editor.h"

namespace editors {

namespace {

constexpr Choice kLocationTexts[] = {
    {0x01, "Other"},
    {0x02, "Unknown"},
    {0x03, "System Board Or Motherboard"},
    {0x04, "ISA Add-on Card"},
    {0x05, "EISA Add-on Card"},
    {0x06, "PCI Add-on Card"},
    {0x07, "MCA Add-on Card"},
    {0x08, "PCMCIA Add-on Card"},
    {0x09, "Proprietary Add-on Card"},
    {0x0A, "NuBus"},
    {0xA0, "PC-98/C20 Add-on Card"},
    {0xA1, "PC-98/C24 Add-on Card"},
    {0xA2, "PC-98/E Add-on Card"},
    {0xA3, "PC-98/Local Bus Add-on Card"},
    {0xA4, "CXL Add-on Card"},
};
constexpr Enumeration kLocation = {.choices = kLocationTexts};

constexpr Choice kUseTexts[] = {{0x01, "Other"},        {0x02, "Unknown"},      {0x03, "System Memory"},
                                {0x04, "Video Memory"}, {0x05, "Flash Memory"}, {0x06, "Non-volatile RAM"},
                                {0x07, "Cache Memory"}};
constexpr Enumeration kUse = {.choices = kUseTexts};

constexpr Choice kCorrectionTexts[] = {{0x01, "Other"},  {0x02, "Unknown"},        {0x03, "None"},
                                       {0x04, "Parity"}, {0x05, "Single-bit ECC"}, {0x06, "Multi-bit ECC"},
                                       {0x07, "CRC"}};
constexpr Enumeration kCorrection = {.choices = kCorrectionTexts};

constexpr Choice kErrorHandleNames[] = {{0xFFFE, "Not Provided"}, {0xFFFF, "No Error"}};
constexpr Enumeration kErrorHandle = {.choices = kErrorHandleNames};

// Formatted length 0Fh (SMBIOS 2.1): location, use and error correction at 04h to
// 06h, the maximum capacity in kB at 07h (80000000h: the extended capacity holds
// it), the error information handle at 0Bh and the number of devices at 0Dh. SMBIOS
// 2.7 adds the extended maximum capacity in bytes, a qword at 0Fh.
constexpr Field kFields[] = {
    dmi(option_field("Location :", 0x04, kLocation), "Location"),
    dmi(option_field("Use :", 0x05, kUse), "Use"),
    dmi(option_field("Error Correction Type :", 0x06, kCorrection), "Error Correction Type"),
    dmi(with_twin(text_field("Maximum Capacity :", 0x07, 4, array_capacity_text), 0x0F, 8),
        "Maximum Capacity"),
    dmi(handle_field("Error Information Handle :", 0x0B, kErrorHandle), "Error Information Handle"),
    dmi(plain_number("Number of Memory Devices :", 0x0D, 2), "Number Of Devices"),
};

// A new array: on the system board, system memory, no error correction, no
// capacity given yet, no error information, no devices.
constexpr uint8_t kNewArray[] = {0x03, 0x03, 0x03, 0, 0, 0, 0, 0xFE, 0xFF, 0, 0};

}  // namespace

const forms::TypeDescriptor physical_memory_array_type = {.type = 16,
                                                          .form_name = "Physical Memory Array",
                                                          .keyword = "physical-memory-array",
                                                          .fields = kFields,
                                                          .fixed_length = 0x0F,
                                                          .addable = false,
                                                          .new_length = 0x0F,
                                                          .new_fields = kNewArray};

}  // namespace editors
