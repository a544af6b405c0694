#include "editors/physical_memory_array.h"

#include "editors/editor.h"

namespace editors {

namespace {

// The array's lists, by dmidecode's names.
constexpr Enumeration kLocation = {.codes = &codes::memory_array_locations};
constexpr Enumeration kUse = {.codes = &codes::memory_array_uses};
constexpr Enumeration kCorrection = {.codes = &codes::memory_array_error_corrections};
constexpr Enumeration kErrorHandle = {.codes = &codes::memory_error_handles};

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
                                                          .new_length = 0x0F,
                                                          .new_fields = kNewArray};

}  // namespace editors
