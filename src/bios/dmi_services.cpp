#include "bios/dmi_services.h"

#include "bios/inventory.h"
#include "pc/machine.h"
#include "pc/pnp_bios.h"

namespace bios {

DmiServices dmi;

uint16_t get_dmi_information() {
  return platform::far_call_get_dmi_information(
      dmi.PnpBiosEntry, &dmi.dmiBIOSRevision, &inventory.structure_count, &dmi.StructureSize,
      &dmi.dmiStorageBase, &dmi.dmiStorageSize, dmi.BiosSelector);
}

namespace {

// Function 50h for the revision and the count only; nothing else changes.
uint16_t ask_dmi_information(uint8_t& revision, uint16_t& num_structures) {
  uint16_t structure_size = 0, storage_size = 0;
  uint32_t storage_base = 0;
  return platform::far_call_get_dmi_information(dmi.PnpBiosEntry, &revision, &num_structures,
                                                &structure_size, &storage_base, &storage_size,
                                                dmi.BiosSelector);
}

}  // namespace

uint16_t count_bios_structures(uint16_t& num_structures) {
  uint8_t revision = 0;
  return ask_dmi_information(revision, num_structures);
}

uint8_t current_bios_revision() {
  uint8_t revision = 0;
  uint16_t count = 0;
  return ask_dmi_information(revision, count) == DMI_SUCCESS ? revision : dmi.dmiBIOSRevision;
}

uint16_t get_dmi_structure() { return get_dmi_structure_at(current_handle()); }

uint16_t get_dmi_structure_at(uint16_t handle) {
  dmi.structure_handle = handle;
  return platform::far_call_get_dmi_structure(dmi.PnpBiosEntry, &dmi.structure_handle,
                                              dmi.StructureBuffer, dmi.BiosSelector,
                                              dmi.BiosSelector);
}

uint16_t set_dmi_structure() {
  return platform::far_call_set_dmi_structure(dmi.PnpBiosEntry, dmi.SetRequest, dmi.WorkBuffer, 1,
                                              dmi.BiosSelector, dmi.BiosSelector);
}

uint16_t check_dmi_structure() {
  return platform::far_call_set_dmi_structure(dmi.PnpBiosEntry, dmi.SetRequest, dmi.WorkBuffer, 0,
                                              dmi.BiosSelector, dmi.BiosSelector);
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

void reset_dmi_services() { dmi = DmiServices{}; }

}  // namespace bios
