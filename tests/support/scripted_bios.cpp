/*
 * Steers and logs the BIOS calls of a test. Before a call is carried out, a scripted code or
 * substitute source may answer it; afterwards the finished call is logged.
 */
#include "support/scripted_bios.h"

#include "smbios/pnp_codes.h"

namespace support {

namespace pnp = platform::pnp;

std::optional<uint16_t> ScriptedBios::answer(const platform::BiosCall& call, uint16_t* structure,
                                             uint8_t* buffer) {
  switch (call.function) {
    case pnp::GetDmiInformation:
      if (information_result_ != 0) return information_result_;
      break;
    case pnp::GetDmiStructure:
      ++get_count_;
      // Counted before the lookup, so key 1 means the first call; refused calls count too.
      if (auto it = get_failures_.find(get_count_); it != get_failures_.end()) return it->second;
      if (structure_source) return structure_source(structure, buffer);
      break;
    case pnp::SetDmiStructure:
      if (call.control != 1) break;
      ++set_count_;
      if (auto it = set_failures_.find(set_count_); it != set_failures_.end()) return it->second;
      break;
  }
  // No value leaves the call to the flash.
  return std::nullopt;
}

void ScriptedBios::returned(const platform::BiosCall& call) {
  // Logged first, so the change is on record even if after_change throws.
  calls.push_back(call);
  if (call.function == pnp::SetDmiStructure && call.control == 1 && after_change) after_change();
}

}  // namespace support
