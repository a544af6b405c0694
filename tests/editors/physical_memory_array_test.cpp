// The Physical Memory Array form: its maximum capacity and the 8-byte extended
// capacity of SMBIOS 2.7 written together, 64 bits whole, and read back by dmidecode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "smbios/bytes.h"
#include "smbios/pnp_codes.h"
#include "support/editor_scenario.h"
#include "support/real_tables.h"
#include "support/screen_reader.h"

namespace {

using support::EditorScenario;
using support::Keys;
namespace pnp = platform::pnp;

constexpr uint16_t kArray = 0x1000;

// An array on the system board holding 16 GB (in kB), with the SMBIOS 2.7 extended
// capacity when `extended` (length 17h; else the 2.1 length 0Fh).
platform::StoredStructure array(bool extended, uint32_t capacity_kb = 16u << 20, uint64_t bytes = 0) {
  support::Bytes f = {0x03, 0x03, 0x03};
  for (int i = 0; i < 4; ++i) f.push_back(static_cast<uint8_t>(capacity_kb >> (8 * i)));
  f.insert(f.end(), {0xFE, 0xFF, 0x04, 0x00});
  if (extended)
    for (int i = 0; i < 8; ++i) f.push_back(static_cast<uint8_t>(bytes >> (8 * i)));
  return support::structure(16, kArray, f, {});
}

Keys retype(const std::string& text) { return Keys().down(3).backspace(20).text(text); }

// What dmidecode reads for the array in the flash of `s`.
std::string dmidecode_block(EditorScenario& s) {
  support::TempDir dir;
  const std::string dump = dir.file("dump.bin");
  support::write_file(dump, support::dump_3x(s.machine().flash_bytes(), 3, 3, 0));
  return support::dmidecode_blocks(support::dmidecode_reading(dump)).at("Handle 0x1000");
}

TEST(PhysicalMemoryArray, TheCapacityGoesWithItsExtendedTwinAsOneAndDmidecodeReadsIt) {
  struct Case {
    const char* typed;
    uint32_t stored_kb;  // before
    uint64_t stored_bytes;
    uint32_t dword;  // after
    uint64_t qword;
    const char* dmidecode;
  };
  const Case cases[] = {
      // Past what the dword holds: 80000000h there and the size in bytes in the qword,
      // its two dwords as two requests.
      {"4 TB", 16u << 20, 0, 0x80000000u, 4ull << 40, "Maximum Capacity: 4 TB"},
      {"2 TB", 16u << 20, 0, 0x80000000u, 2ull << 40, "Maximum Capacity: 2 TB"},
      // Back below 2 TB: the dword holds it and the qword names none.
      {"64 GB", 0x80000000u, 4ull << 40, 64u << 20, 0, "Maximum Capacity: 64 GB"},
      {"1536 MB", 16u << 20, 0, 1536u << 10, 0, "Maximum Capacity: 1536 MB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EditorScenario s({support::system_structure(1, "Maker"), array(true, c.stored_kb, c.stored_bytes)});
    s.edit(kArray, retype(c.typed).f10());
    const auto stored = s.stored(kArray).formatted;
    EXPECT_EQ(platform::get_dword(&stored[0x07]), c.dword);
    EXPECT_EQ(platform::get_dword(&stored[0x0F]) | uint64_t{platform::get_dword(&stored[0x13])} << 32,
              c.qword);
    for (const auto& r : s.requests()) {
      EXPECT_EQ(r.command, pnp::DoubleWordChanged);
      EXPECT_EQ(r.result, pnp::DMI_SUCCESS);
    }
    EXPECT_NE(dmidecode_block(s).find(std::string("\t") + c.dmidecode + "\n"), std::string::npos)
        << dmidecode_block(s);
  }
}

TEST(PhysicalMemoryArray, ACapacityTheStructureCannotHoldIsRefusedAndTheFieldKeepsItsValue) {
  // The SMBIOS 2.1 length has no extended capacity: 4 TB is refused with a message.
  EditorScenario s({support::system_structure(1, "Maker"), array(false)});
  s.edit(kArray, retype("4 TB").enter().key(platform::key::Esc).f10());
  EXPECT_TRUE(s.requests().empty());
  EXPECT_TRUE(s.flash_unchanged());
  EditorScenario look({support::system_structure(1, "Maker"), array(false)});
  look.edit(kArray, retype("4 TB").enter());
  EXPECT_NE(support::screen_dump().find("Too large: the structure has no extended capacity"),
            std::string::npos);
  EditorScenario back({support::system_structure(1, "Maker"), array(false)});
  back.edit(kArray, retype("4 TB").enter().key(platform::key::Space));
  EXPECT_EQ(support::screen_text(44, 11, 5), "16 GB");  // the value it had before typing began
}

}  // namespace
