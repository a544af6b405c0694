// Function numbers, Set DMI Structure commands and return codes of the
// Plug and Play BIOS DMI interface, as the SMBIOS 2.0 standard names them.
#pragma once

#include <cstdint>

namespace platform::pnp {

inline constexpr uint16_t GetDmiInformation = 0x50;
inline constexpr uint16_t GetDmiStructure = 0x51;
inline constexpr uint16_t SetDmiStructure = 0x52;

inline constexpr uint8_t ByteChanged = 0x00;
inline constexpr uint8_t WordChanged = 0x01;
inline constexpr uint8_t DoubleWordChanged = 0x02;
inline constexpr uint8_t AddStructure = 0x03;
inline constexpr uint8_t DeleteStructure = 0x04;
inline constexpr uint8_t StringChanged = 0x05;

inline constexpr uint16_t DMI_SUCCESS = 0x00;
inline constexpr uint16_t DMI_UNKNOWN_FUNCTION = 0x81;
inline constexpr uint16_t DMI_FUNCTION_NOT_SUPPORTED = 0x82;
inline constexpr uint16_t DMI_INVALID_HANDLE = 0x83;
inline constexpr uint16_t DMI_BAD_PARAMETER = 0x84;
inline constexpr uint16_t DMI_INVALID_SUBFUNCTION = 0x85;
inline constexpr uint16_t DMI_NO_CHANGE = 0x86;
inline constexpr uint16_t DMI_ADD_STRUCTURE_FAILED = 0x87;
inline constexpr uint16_t DMI_READ_ONLY = 0x8D;
inline constexpr uint16_t DMI_LOCK_NOT_SUPPORTED = 0x90;
inline constexpr uint16_t DMI_CURRENTLY_LOCKED = 0x91;
inline constexpr uint16_t DMI_INVALID_LOCK = 0x92;

// Layout of the Set DMI Structure request: a 12-byte header, then the structure.
inline constexpr int kRequestCommand = 0x00;
inline constexpr int kRequestFieldOffset = 0x01;
inline constexpr int kRequestChangeMask = 0x02;
inline constexpr int kRequestChangeValue = 0x06;
inline constexpr int kRequestDataLength = 0x0A;
inline constexpr int kRequestHeaderSize = 0x0C;

inline constexpr uint16_t kNoHandle = 0xFFFF;

}  // namespace platform::pnp
