// The System Enclosure or Chassis editor: the form of an SMBIOS 2.7 chassis
// structure with types the form's list does not hold, the lock flag and the type
// stepped and sent as one byte, and a new structure from the add list.
#include "editors/enclosure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "smbios/pnp_codes.h"
#include "support/editor_scenario.h"
#include "support/screen_reader.h"

namespace {

using support::attr_at;
using support::EditorScenario;
using support::Keys;
using support::screen_text;
namespace pnp = platform::pnp;

constexpr uint16_t kHandle = 3;

// An SMBIOS 2.7 chassis: the 2.0 layout, then boot-up, power supply and thermal
// states, security status, OEM dword, height, power cords, no contained elements,
// and the SKU as string 5.
platform::StoredStructure chassis(uint8_t lock_and_type) {
  return support::make_structure(
      3, kHandle, {1, lock_and_type, 2, 3, 4, 0x03, 0x03, 0x03, 0x03, 0x78, 0x56, 0x34, 0x12, 2, 1, 0, 3, 5},
      {"Halcyon Computer Corp.", "HC-MT5", "CH2012-77310", "IT-ASSET-01442", "SKU-77"});
}

TEST(Enclosure, TheFormShowsTheLockAndTheTypeAsStored) {
  struct Case {
    uint8_t stored;
    const char* lock;
    std::string type;
    uint8_t type_attribute;  // 79h a listed type, 71h a type outside the form's list
  };
  const Case cases[] = {
      {0x83, "Yes", "Desktop", 0x79},
      {0x00, "No ", "Unknown (00h)", 0x71},  // SMBIOS defines no 00h
      {0x17, "No ", "Rack Mount Chassis", 0x79},
      {0x99, "Yes", "Multi-system", 0x71},  // an SMBIOS type added after the list: dmidecode's name
      {0x24, "No ", "Stick PC", 0x71},
      {0xFF, "Yes", "Unknown (7Fh)", 0x71},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EditorScenario s({chassis(c.stored)});
    s.view(kHandle);
    EXPECT_EQ(screen_text(23, 6, 34), "Type : System Enclosure or Chassis");
    EXPECT_EQ(screen_text(25, 8, 42), "Manufacturer Name : Halcyon Computer Corp.");
    EXPECT_EQ(screen_text(25, 9, 18), std::string("Chassis lock : ") + c.lock);
    EXPECT_EQ(screen_text(25, 10, 7 + static_cast<int>(c.type.size()) + 1), "Type : " + c.type + " ");
    EXPECT_EQ(attr_at(32, 10), c.type_attribute);
    EXPECT_EQ(screen_text(25, 11, 16), "Version : HC-MT5");
    EXPECT_EQ(screen_text(25, 12, 28), "Serial Number : CH2012-77310");
    EXPECT_EQ(screen_text(25, 13, 33), "Asset Tag Number : IT-ASSET-01442");
  }
}

TEST(Enclosure, TheTypeStepsAndWrapsKeepingTheLockAndBothGoAsOneByte) {
  struct Case {
    uint8_t stored;
    Keys keys;  // from the first field
    uint8_t sent;
    const char* shown;  // the type as the form shows it after F10, with the cells after it
  };
  const Case cases[] = {
      {0x97, Keys().down(2).plus(), 0x81, "Other             "},   // from 17h to 01h, lock kept
      {0x00, Keys().down(2).minus(), 0x17, "Rack Mount Chassis"},  // 00h off the path
      {0x00, Keys().down(2).plus(), 0x01, "Other        "},
      {0x04, Keys().down(2).plus(), 0x05, "Pizza Box          "},     // the longer text erased
      {0x83, Keys().down().plus().down().minus(), 0x02, "Unknown "},  // lock and type together
      {0x80, Keys().down().minus().down().minus(), 0x17, "Rack Mount Chassis"},
      {0x23, Keys().down(2).plus(), 0x01, "Other   "},             // a later SMBIOS type: + as from 17h
      {0xA3, Keys().down(2).minus(), 0x97, "Rack Mount Chassis"},  // - to the list's last
      {0xFF, Keys().down(2).plus(), 0x81, "Other        "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EditorScenario s({chassis(c.stored)});
    auto expected = s.stored(kHandle).formatted;
    s.edit(kHandle, Keys(c.keys).f10());
    const auto r = s.requests();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].command, pnp::ByteChanged);
    EXPECT_EQ(r[0].field_offset, 0x05);
    EXPECT_EQ(r[0].change_mask, 0u);
    EXPECT_EQ(r[0].change_value, c.sent);
    expected[5] = c.sent;
    EXPECT_EQ(s.stored(kHandle).formatted, expected);  // the 2.7 bytes as they were
    EXPECT_EQ(screen_text(32, 10, static_cast<int>(std::string(c.shown).size())), c.shown);
  }
}

TEST(Enclosure, ChangedStringsGoFirstThenTheLockAndTypeByte) {
  EditorScenario s({chassis(0x03)});
  s.edit(kHandle, Keys().down().plus().down().plus().down(3).text("-B").up(2).text("x").f10());
  const auto r = s.requests();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].command, pnp::StringChanged);
  EXPECT_EQ(r[0].field_offset, 0x06);
  EXPECT_EQ(r[0].text(), "HC-MT5x");
  EXPECT_EQ(r[1].command, pnp::StringChanged);
  EXPECT_EQ(r[1].field_offset, 0x08);
  EXPECT_EQ(r[1].data_length, 17);
  EXPECT_EQ(r[2].command, pnp::ByteChanged);
  EXPECT_EQ(r[2].field_offset, 0x05);
  EXPECT_EQ(r[2].change_value, 0x84u);
  EXPECT_EQ(s.stored(kHandle).strings,
            (std::vector<std::string>{"Halcyon Computer Corp.", "HC-MT5x", "CH2012-77310", "IT-ASSET-01442-B",
                                      "SKU-77"}));
}

TEST(Enclosure, EscOrF10WithoutAChangeLeavesTheFlashAsItWas) {
  for (const Keys& keys :
       {Keys().down(2).plus().up().minus().esc(), Keys().down().plus(2).f10(), Keys().down(5).f10()}) {
    EditorScenario s({chassis(0xA3)});
    s.edit(kHandle, keys);
    EXPECT_TRUE(s.requests().empty());
    EXPECT_TRUE(s.flash_unchanged());
    EXPECT_EQ(screen_text(32, 10, 7), "Mini PC");
  }
}

TEST(Enclosure, ANewStructureStartsWithoutLockOfUnknownTypeAndIsAddedWhole) {
  // The add list: System, Base Board, then Enclosure/Chassis.
  EditorScenario s({support::system_structure(1, "Maker")});
  support::run(s.machine(), Keys().key(platform::key::Right).down(2));
  EXPECT_EQ(screen_text(40, 9, 2), "No");
  support::expect_shown({32, 10, "Unknown", 0x79});  // 02h: SMBIOS defines no 00h
  EditorScenario added({support::system_structure(1, "Maker")});
  support::run(added.machine(), Keys()
                                    .key(platform::key::Right)
                                    .down(2)
                                    .enter()
                                    .text("Acme")
                                    .down()
                                    .plus()
                                    .down()
                                    .plus(3)
                                    .down(2)
                                    .text("S1")
                                    .f10());
  const auto r = added.requests();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].command, pnp::AddStructure);
  EXPECT_EQ(r[0].change_mask, 0x0000FFFFu);
  EXPECT_EQ(r[0].data_length, 9 + 5 + 1 + 3 + 1 + 1);
  const std::vector<uint8_t> head = {3, 9, 2, 0, 1, 0x85, 2, 3, 4};  // from Unknown (02h) three up
  EXPECT_EQ(std::vector<uint8_t>(r[0].structure.begin(), r[0].structure.begin() + 9), head);
  // The store drops the empty strings and numbers the others again.
  const auto stored = added.stored(2);
  EXPECT_EQ(stored.formatted, (std::vector<uint8_t>{3, 9, 2, 0, 1, 0x85, 0, 2, 0}));
  EXPECT_EQ(stored.strings, (std::vector<std::string>{"Acme", "S1"}));
}

}  // namespace
