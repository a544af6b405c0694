#include "bios/dmi_services.h"

#include "bios/inventory.h"
#include "platform/pnp_bios.h"

namespace bios {

DmiServices dmi;

uint16_t get_dmi_information() {
  return platform::far_call_get_dmi_information(
      dmi.PnpBiosEntry, &dmi.dmiBIOSRevision, &inventory.structure_count, &dmi.StructureSize,
      &dmi.dmiStorageBase, &dmi.dmiStorageSize, dmi.BiosSelector);
}

uint16_t get_dmi_structure() {
  dmi.structure_handle = inventory.handles[inventory.current_type][inventory.current_index];
  return platform::far_call_get_dmi_structure(dmi.PnpBiosEntry, &dmi.structure_handle,
                                              dmi.StructureBuffer, dmi.BiosSelector,
                                              dmi.BiosSelector);
}

uint16_t set_dmi_structure() {
  return platform::far_call_set_dmi_structure(dmi.PnpBiosEntry, dmi.SetRequest, dmi.WorkBuffer, 1,
                                              dmi.BiosSelector, dmi.BiosSelector);
}

void reset_dmi_services() { dmi = DmiServices{}; }

}  // namespace bios
