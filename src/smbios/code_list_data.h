// What the data files of the SMBIOS code lists share: runs of codes that bear one
// name (the OEM-specific codes of a field, say), spelt once and laid out code by
// code when the program is compiled, and the lists that serve fields of types in
// both files. For code_lists_*.cpp only.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "smbios/code_lists.h"

namespace platform::code_lists {

// The codes first to last, all named `dmidecode`.
struct Run {
  uint16_t first;
  uint16_t last;
  const char* dmidecode;
};

template <size_t N>
constexpr size_t codes_in(const Run (&runs)[N]) {
  size_t count = 0;
  for (const Run& run : runs) count += run.last - run.first + 1u;
  return count;
}

// The codes of `Listed` and those of `Runs`, in code order.
template <const auto& Listed, const auto& Runs>
constexpr auto with_runs() {
  std::array<SmbiosCode, std::size(Listed) + codes_in(Runs)> codes{};
  size_t n = 0;
  for (const SmbiosCode& code : Listed) codes[n++] = code;
  for (const Run& run : Runs)
    for (uint32_t code = run.first; code <= run.last; ++code)
      codes[n++] = {static_cast<uint16_t>(code), run.dmidecode};
  std::sort(codes.begin(), codes.end(),
            [](const SmbiosCode& a, const SmbiosCode& b) { return a.code < b.code; });
  return codes;
}

// A count or an ID whose 0 stands for "unknown": the processor's counts, the
// memory device's rank and product IDs.
inline constexpr SmbiosCode kUnknownZero[] = {{0x00, "Unknown", "Unknown"}};

}  // namespace platform::code_lists
