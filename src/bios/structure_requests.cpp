#include "bios/structure_requests.h"

#include <cstdio>

#include "bios/inventory.h"
#include "bios/structure_image.h"

namespace bios {

using Image = std::vector<uint8_t>;

DmiRequest whole_structure(uint8_t command, const Image& s) {
  DmiRequest request = add_request(s, 0xFFFFFFFFu);
  request.Command = command;
  return request;
}

uint16_t add_structure(const Dmi& dmi, const Image& s, uint16_t& given) {
  const uint16_t code = set_dmi_structure(dmi, whole_structure(AddStructure, s));
  given = structure_handle_in_buffer();
  return code;
}

uint16_t delete_structure(Dmi& dmi, uint16_t handle) {
  if (const uint16_t got = get_dmi_structure_at(dmi, handle); got != DMI_SUCCESS) return got;
  return delete_dmi_structure(dmi);
}

bool read_table(Dmi& dmi, std::vector<Image>& out) {
  out.clear();
  bool whole = true;
  walk_bios_structures(dmi, [&] {
    const uint8_t* s = StructureBuffer();
    const size_t length = structure_length(s, dmi.dmiStorageSize);
    if (length == 0) {
      whole = false;
      return false;
    }
    out.emplace_back(s, s + length);
    return true;
  });
  return whole;
}

std::string hex_handle(uint16_t handle) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04Xh", handle);
  return buf;
}

std::string dmi_code_text(uint16_t code) {
  const char* text = "the BIOS refused it";
  switch (code & 0xFF) {
    case DMI_UNKNOWN_FUNCTION: text = "unknown function"; break;
    case DMI_FUNCTION_NOT_SUPPORTED: text = "function not supported"; break;
    case DMI_INVALID_HANDLE: text = "invalid handle"; break;
    case DMI_BAD_PARAMETER: text = "not a structure the BIOS accepts"; break;
    case DMI_INVALID_SUBFUNCTION: text = "invalid subfunction"; break;
    case DMI_NO_CHANGE: text = "no change"; break;
    case DMI_ADD_STRUCTURE_FAILED: text = "the flash is full"; break;
    case DMI_READ_ONLY: text = "the flash is read-only"; break;
    case DMI_LOCK_NOT_SUPPORTED: text = "lock not supported"; break;
    case DMI_CURRENTLY_LOCKED: text = "another instance holds the flash"; break;
    case DMI_INVALID_LOCK: text = "invalid lock"; break;
    default: break;
  }
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02Xh", code & 0xFF);
  return std::string(text) + " (" + buf + ")";
}

}  // namespace bios
