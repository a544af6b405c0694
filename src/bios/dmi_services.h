// The PnP BIOS's DMI functions as the program calls them, and the buffers handed
// to the BIOS: the WorkBuffer and the SetRequest, whose tail is the StructureBuffer.
// The buffers lie in the machine's memory (platform::Machine::dmi_buffers).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bios/dmi.h"
#include "pc/machine.h"
#include "smbios/bytes.h"
#include "smbios/pnp_codes.h"

namespace bios {

using namespace platform::pnp;  // command and return-code names of the PnP BIOS standard

// Function 50h. The NumStructures result goes into the inventory's structure_count.
uint16_t get_dmi_information(Dmi& dmi);
// Function 50h for its NumStructures only; nothing else changes.
uint16_t count_bios_structures(const Dmi& dmi, uint16_t& num_structures);
// Function 50h for the DMI BIOS revision as it stands now (the table's SMBIOS
// version: 21h for 2.1, 32h for 3.2); dmiBIOSRevision when the call fails.
uint8_t current_bios_revision(const Dmi& dmi);
// Function 51h for the handle at the inventory's current position.
uint16_t get_dmi_structure(Dmi& dmi);
// Function 51h for `handle` (0: the first structure); the next handle lands in
// dmi.structure_handle.
uint16_t get_dmi_structure_at(Dmi& dmi, uint16_t handle);
// Function 52h with the SetRequest as filled in, Control = 1.
uint16_t set_dmi_structure(const Dmi& dmi);
// Function 52h with Control = 0: the BIOS only checks the request, nothing changes.
uint16_t check_dmi_structure(const Dmi& dmi);

// One Set DMI Structure request as a value: the SetRequest header and the bytes of
// the structure it carries, from the structure's header on (for a string change the
// header, the text and two NULs; for a value change or a deletion, the structure
// whose handle it names).
struct DmiRequest {
  uint8_t Command = 0;
  uint8_t FieldOffset = 0;
  uint32_t ChangeMask = 0;
  uint32_t ChangeValue = 0;
  uint16_t DataLength = 0;
  std::vector<uint8_t> data;
};
// An AddStructure request for the structure `image` (FieldOffset 0, ChangeValue 0,
// DataLength its size).
DmiRequest add_request(const std::vector<uint8_t>& image, uint32_t change_mask);
// Writes the request into the SetRequest, its bytes at the start of the
// StructureBuffer (false, nothing written, when they do not fit the buffer), and
// calls function 52h with Control 1; the BIOS's result.
uint16_t set_dmi_structure(const Dmi& dmi, const DmiRequest& request);
// The same with Control 0: the BIOS only checks the request.
uint16_t check_dmi_structure(const Dmi& dmi, const DmiRequest& request);
// What the flash answers every change with whatever it asks for: DMI_READ_ONLY for a
// flash this instance may not write, DMI_CURRENTLY_LOCKED while another instance
// holds it; DMI_SUCCESS when changes may be made.
uint16_t flash_refusal();
// Function 52h, Control 1, deleting the structure in the StructureBuffer (the BIOS
// finds it by its handle). Only Command is set; the other header fields keep the
// values of the previous request.
uint16_t delete_dmi_structure(const Dmi& dmi);

// The buffers: allocated by start-up, nullptr before.
inline platform::DmiBuffers& buffers() { return platform::machine().dmi_buffers; }
inline uint8_t* StructureBuffer() { return buffers().StructureBuffer; }
inline uint8_t* SetRequest() { return buffers().SetRequest; }
// The bytes the StructureBuffer holds (dmiStorageSize); 0 before the buffers exist.
inline size_t structure_buffer_size() { return buffers().StructureBuffer ? buffers().size : 0; }

// The StructureBuffer's header.
inline uint8_t structure_type() { return StructureBuffer()[0]; }
inline uint16_t structure_handle_in_buffer() { return platform::get_word(StructureBuffer() + 2); }

}  // namespace bios
