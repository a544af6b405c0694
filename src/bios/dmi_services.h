// The PnP BIOS's DMI functions as the program calls them, and the buffers handed
// to the BIOS: the WorkBuffer and the SetRequest, whose tail is the StructureBuffer.
#pragma once

#include <cstdint>

#include "smbios/bytes.h"
#include "smbios/pnp_codes.h"

namespace bios {

using namespace platform::pnp;  // command and return-code names of the PnP BIOS standard

struct DmiServices {
  platform::FarPtr PnpBiosEntry{};
  uint16_t BiosSelector = 0;
  uint8_t dmiBIOSRevision = 0;
  uint16_t StructureSize = 0;
  uint32_t dmiStorageBase = 0;
  uint16_t dmiStorageSize = 0;
  uint8_t* WorkBuffer = nullptr;     // dmiStorageSize bytes
  uint8_t* SetRequest = nullptr;     // 12-byte header + dmiStorageSize bytes
  uint8_t* StructureBuffer = nullptr;  // SetRequest + 12
  // The word get_dmi_structure passes as `Structure`: the handle asked for, and
  // after the call the next handle (FFFFh after the last structure).
  uint16_t structure_handle = 0;
};
extern DmiServices dmi;

// Function 50h. The NumStructures result goes into the inventory's structure_count.
uint16_t get_dmi_information();
// Function 50h for its NumStructures only; nothing else changes.
uint16_t count_bios_structures(uint16_t& num_structures);
// Function 50h for the DMI BIOS revision as it stands now (the table's SMBIOS
// version: 21h for 2.1, 32h for 3.2); dmiBIOSRevision when the call fails.
uint8_t current_bios_revision();
// Function 51h for the handle at the inventory's current position.
uint16_t get_dmi_structure();
// Function 51h for `handle` (0: the first structure); the next handle lands in
// dmi.structure_handle.
uint16_t get_dmi_structure_at(uint16_t handle);
// Function 52h with the SetRequest as filled in, Control = 1.
uint16_t set_dmi_structure();
// Function 52h with Control = 0: the BIOS only checks the request, nothing changes.
uint16_t check_dmi_structure();
// What the flash answers every change with whatever it asks for: DMI_READ_ONLY for a
// flash this instance may not write, DMI_CURRENTLY_LOCKED while another instance
// holds it; DMI_SUCCESS when changes may be made.
uint16_t flash_refusal();

// The SetRequest header.
inline uint8_t& Command() { return dmi.SetRequest[kRequestCommand]; }
inline uint8_t& FieldOffset() { return dmi.SetRequest[kRequestFieldOffset]; }
inline void set_ChangeMask(uint32_t v) { platform::put_dword(dmi.SetRequest + kRequestChangeMask, v); }
inline void set_ChangeValue(uint32_t v) { platform::put_dword(dmi.SetRequest + kRequestChangeValue, v); }
inline void set_DataLength(uint16_t v) { platform::put_word(dmi.SetRequest + kRequestDataLength, v); }
inline uint16_t DataLength() { return platform::get_word(dmi.SetRequest + kRequestDataLength); }

// The StructureBuffer's header.
inline uint8_t structure_type() { return dmi.StructureBuffer[0]; }
inline uint16_t structure_handle_in_buffer() { return platform::get_word(dmi.StructureBuffer + 2); }

void reset_dmi_services();

}  // namespace bios
