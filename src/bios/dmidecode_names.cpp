#include "bios/dmidecode_names.h"

#include <vector>

#include "smbios/code_lists.h"

namespace bios {

namespace {

// The codes of `list` that dmidecode 3.4 names, by its names.
std::vector<CodeName> printed_by_dmidecode(platform::CodeList list) {
  std::vector<CodeName> names;
  for (const platform::SmbiosCode& c : list)
    if (!c.after_dmidecode_3_4) names.push_back({c.code, c.dmidecode});
  return names;
}

}  // namespace

std::span<const CodeName> chassis_type_names() {
  static const std::vector<CodeName> names = printed_by_dmidecode(platform::codes::chassis_types);
  return names;
}

std::span<const CodeName> processor_family_names() {
  static const std::vector<CodeName> names = printed_by_dmidecode(platform::codes::processor_families);
  return names;
}

}  // namespace bios
