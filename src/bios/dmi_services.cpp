#include "bios/dmi_services.h"

#include <algorithm>

#include "bios/inventory.h"
#include "pc/machine.h"
#include "pc/pnp_bios.h"

namespace bios {

uint16_t get_dmi_information(Dmi& dmi) {
  return platform::far_call_get_dmi_information(dmi.PnpBiosEntry, &dmi.dmiBIOSRevision,
                                                &dmi.inventory.structure_count, &dmi.StructureSize,
                                                &dmi.dmiStorageBase, &dmi.dmiStorageSize, dmi.BiosSelector);
}

namespace {

// Function 50h for the revision and the count only; nothing else changes.
uint16_t ask_dmi_information(const Dmi& dmi, uint8_t& revision, uint16_t& num_structures) {
  uint16_t structure_size = 0, storage_size = 0;
  uint32_t storage_base = 0;
  return platform::far_call_get_dmi_information(dmi.PnpBiosEntry, &revision, &num_structures, &structure_size,
                                                &storage_base, &storage_size, dmi.BiosSelector);
}

}  // namespace

uint16_t count_bios_structures(const Dmi& dmi, uint16_t& num_structures) {
  uint8_t revision = 0;
  return ask_dmi_information(dmi, revision, num_structures);
}

uint8_t current_bios_revision(const Dmi& dmi) {
  uint8_t revision = 0;
  uint16_t count = 0;
  return ask_dmi_information(dmi, revision, count) == DMI_SUCCESS ? revision : dmi.dmiBIOSRevision;
}

uint16_t get_dmi_structure(Dmi& dmi) { return get_dmi_structure_at(dmi, current_handle(dmi.inventory)); }

uint16_t get_dmi_structure_at(Dmi& dmi, uint16_t handle) {
  dmi.structure_handle = handle;
  return platform::far_call_get_dmi_structure(dmi.PnpBiosEntry, &dmi.structure_handle, StructureBuffer(),
                                              dmi.BiosSelector, dmi.BiosSelector);
}

uint16_t set_dmi_structure(const Dmi& dmi) {
  return platform::far_call_set_dmi_structure(dmi.PnpBiosEntry, SetRequest(), buffers().WorkBuffer, 1,
                                              dmi.BiosSelector, dmi.BiosSelector);
}

uint16_t check_dmi_structure(const Dmi& dmi) {
  return platform::far_call_set_dmi_structure(dmi.PnpBiosEntry, SetRequest(), buffers().WorkBuffer, 0,
                                              dmi.BiosSelector, dmi.BiosSelector);
}

namespace {

bool write_request(const DmiRequest& request) {
  if (request.data.size() > structure_buffer_size()) return false;
  uint8_t* header = SetRequest();
  header[kRequestCommand] = request.Command;
  header[kRequestFieldOffset] = request.FieldOffset;
  platform::put_dword(header + kRequestChangeMask, request.ChangeMask);
  platform::put_dword(header + kRequestChangeValue, request.ChangeValue);
  platform::put_word(header + kRequestDataLength, request.DataLength);
  std::copy(request.data.begin(), request.data.end(), StructureBuffer());
  return true;
}

}  // namespace

DmiRequest add_request(const std::vector<uint8_t>& image, uint32_t change_mask) {
  return {.Command = AddStructure,
          .ChangeMask = change_mask,
          .DataLength = static_cast<uint16_t>(image.size()),
          .data = image};
}

uint16_t set_dmi_structure(const Dmi& dmi, const DmiRequest& request) {
  return write_request(request) ? set_dmi_structure(dmi) : DMI_BAD_PARAMETER;
}

uint16_t check_dmi_structure(const Dmi& dmi, const DmiRequest& request) {
  return write_request(request) ? check_dmi_structure(dmi) : DMI_BAD_PARAMETER;
}

uint16_t delete_dmi_structure(const Dmi& dmi) {
  SetRequest()[kRequestCommand] = DeleteStructure;
  return set_dmi_structure(dmi);
}

uint16_t flash_refusal() {
  const auto& store = platform::machine().store;
  if (!store) return DMI_SUCCESS;
  switch (store->access()) {
    case platform::FlashStore::Access::ReadOnly: return DMI_READ_ONLY;
    case platform::FlashStore::Access::Locked: return DMI_CURRENTLY_LOCKED;
    case platform::FlashStore::Access::ReadWrite: break;
  }
  return DMI_SUCCESS;
}

}  // namespace bios
