// The PnP BIOS's DMI functions as the program calls them, and the buffers handed
// to the BIOS: the WorkBuffer and the SetRequest, whose tail is the StructureBuffer.
// The buffers lie in the machine's memory (platform::Machine::dmi_buffers).
#pragma once

#include <cstddef>
#include <cstdint>

#include "bios/dmi.h"
#include "platform/bytes.h"
#include "platform/machine.h"
#include "platform/pnp_codes.h"

namespace bios {

using namespace platform::pnp;  // command and return-code names of the PnP BIOS standard

// Function 50h. The NumStructures result goes into the inventory's structure_count.
uint16_t get_dmi_information(Dmi& dmi);
// Function 50h for its NumStructures only; nothing else changes.
uint16_t count_bios_structures(const Dmi& dmi, uint16_t& num_structures);
// Function 51h for the handle at the inventory's current position.
uint16_t get_dmi_structure(Dmi& dmi);
// Function 51h for `handle` (0: the first structure); the next handle lands in
// dmi.structure_handle.
uint16_t get_dmi_structure_at(Dmi& dmi, uint16_t handle);
// Function 52h with the SetRequest as filled in, Control = 1.
uint16_t set_dmi_structure(const Dmi& dmi);
// Function 52h with Control = 0: the BIOS only checks the request, nothing changes.
uint16_t check_dmi_structure(const Dmi& dmi);

// The buffers: allocated by start-up, nullptr before.
inline platform::DmiBuffers& buffers() { return platform::machine().dmi_buffers; }
inline uint8_t* StructureBuffer() { return buffers().StructureBuffer; }
inline uint8_t* SetRequest() { return buffers().SetRequest; }
// The bytes the StructureBuffer holds (dmiStorageSize); 0 before the buffers exist.
inline size_t structure_buffer_size() { return buffers().StructureBuffer ? buffers().size : 0; }

// The SetRequest header.
inline uint8_t& Command() { return SetRequest()[kRequestCommand]; }
inline uint8_t& FieldOffset() { return SetRequest()[kRequestFieldOffset]; }
inline void set_ChangeMask(uint32_t v) { platform::put_dword(SetRequest() + kRequestChangeMask, v); }
inline void set_ChangeValue(uint32_t v) { platform::put_dword(SetRequest() + kRequestChangeValue, v); }
inline void set_DataLength(uint16_t v) { platform::put_word(SetRequest() + kRequestDataLength, v); }
inline uint16_t DataLength() { return platform::get_word(SetRequest() + kRequestDataLength); }

// The StructureBuffer's header.
inline uint8_t structure_type() { return StructureBuffer()[0]; }
inline uint16_t structure_handle_in_buffer() { return platform::get_word(StructureBuffer() + 2); }

}  // namespace bios
