// Every structure of tables shaped like real machines' (the built-in SMBIOS 2.0
// sample, an SMBIOS 2.7 desktop) opened in its editor:
// Esc, and F10 without a change, send nothing and leave the flash byte-identical.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sample_machine.h"
#include "support/editor_scenario.h"
#include "support/real_tables.h"

namespace {

using support::EditorScenario;
using support::Keys;

struct NamedTable {
  const char* name;
  std::vector<platform::StoredStructure> table;
};

std::vector<NamedTable> tables() {
  const std::vector<uint8_t> bytes = platform::sample_machine_table();
  std::string error;
  const auto sample = platform::parse_table(bytes.data(), bytes.size(), error);
  if (!sample) ADD_FAILURE() << error;
  return {{"SMBIOS 2.0 sample", sample.value_or(std::vector<platform::StoredStructure>{})},
          {"SMBIOS 2.7 desktop", support::smbios27_table()}};
}

TEST(EveryStructure, EscAndF10WithoutChangesLeaveTheFlashAsItWas) {
  for (const auto& [name, table] : tables()) {
    for (const auto& structure : table) {
      if (structure.type() > 15) continue;
      SCOPED_TRACE(std::string(name) + ", handle " + std::to_string(structure.handle()) + ", type " +
                   std::to_string(structure.type()));
      for (const Keys& keys : {Keys().esc(), Keys().f10()}) {
        EditorScenario s(table);
        s.edit(structure.handle(), keys);
        EXPECT_TRUE(s.requests().empty());
        EXPECT_TRUE(s.flash_unchanged());
      }
    }
  }
}

}  // namespace
