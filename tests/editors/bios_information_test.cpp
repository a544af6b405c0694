// The BIOS Information editor: the form of an SMBIOS 2.7 BIOS structure, the
// show-only form that lets only "BIOS ROM is socketed" change, and the size and
// segment fields as an editable form steps and types them.
#include "editors/bios_information.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bios/inventory.h"
#include "forms/component_form.h"
#include "pc/key_codes.h"
#include "smbios/bytes.h"
#include "smbios/pnp_codes.h"
#include "support/editor_scenario.h"
#include "support/screen_reader.h"
#include "ui/screen.h"

namespace {

using support::attr_at;
using support::EditorScenario;
using support::Keys;
using support::screen_text;
namespace pnp = platform::pnp;

// An SMBIOS 2.7 BIOS structure: the 2.0 layout and the release and controller
// bytes behind it. Characteristics: low dword 1B8B9880h ("BIOS ROM is socketed",
// bit 17, set), high dword 0000000Dh.
platform::StoredStructure bios_structure(uint8_t rom_size) {
  return support::make_structure(0, 0, {1,    2, 0x00, 0xE8, 3,    rom_size, 0x80, 0x98, 0x8B, 0x1B,
                                        0x0D, 0, 0,    0,    0x03, 0x0D,     0x04, 0x06, 0xFF, 0xFF},
                                 {"Halcyon Firmware", "1.07", "03/14/2012"});
}

TEST(BiosInformation, TheFormShowsEveryFieldOfARealStructure) {
  struct Case {
    uint8_t rom_size;
    int column;
    const char* shown;
  };
  // 64K x (n + 1): a 4 MB ROM, and the widest code shown whole before the K.
  for (const Case& c : {Case{0x3F, 44, "4096K"}, Case{0xFF, 43, "16384K"}, Case{0x0F, 44, "1024K"}}) {
    EditorScenario s({bios_structure(c.rom_size)});
    s.view(0);
    EXPECT_EQ(screen_text(23, 6, 23), "Type : BIOS Information");
    EXPECT_EQ(screen_text(25, 8, 30), "Vendor Name : Halcyon Firmware");
    EXPECT_EQ(screen_text(25, 9, 19), "BIOS Version : 1.07");
    EXPECT_EQ(screen_text(25, 10, 36), "BIOS starting Address Segment : E800");
    EXPECT_EQ(screen_text(25, 11, 28), "BIOS Build Date : 03/14/2012");
    EXPECT_EQ(screen_text(25, 12, 47), "BIOS Characteristics : Press [ENTER] for detail");
    EXPECT_EQ(screen_text(c.column, 13, static_cast<int>(std::strlen(c.shown))), c.shown);
    EXPECT_EQ(attr_at(c.column, 13), 0x79);
  }
}

TEST(BiosInformation, ARomOfSixteenMegabytesOrMoreShowsItsExtendedSize) {
  // SMBIOS 3.1: size code FFh, and the size in the word at 18h (bits 15-14 the unit).
  struct Case {
    uint16_t extended;
    int column;
    const char* shown;
  };
  for (const Case& c : {Case{0x0020, 43, "32768K"}, Case{0x4001, 41, "1048576K"}, Case{0x8001, 43, "16384K"},
                        Case{0x0000, 43, "16384K"}}) {
    auto bios = bios_structure(0xFF);
    bios.formatted.push_back(static_cast<uint8_t>(c.extended));
    bios.formatted.push_back(static_cast<uint8_t>(c.extended >> 8));
    bios.formatted[1] = 0x1A;
    EditorScenario s({bios});
    s.edit(0, Keys().f10().esc());
    EXPECT_EQ(screen_text(c.column, 13, static_cast<int>(std::strlen(c.shown))), c.shown) << c.shown;
    EXPECT_TRUE(s.flash_unchanged());
  }
}

TEST(BiosInformation, AShowOnlyFormChangesNothingButTheSocketedBit) {
  EditorScenario s({bios_structure(0x3F)});
  const auto before = s.stored(0);
  // Typing into a string, a digit on the segment, + on the size and F10 do nothing;
  // then the socketed bit (the 16th item of the list) is toggled and F10 leaves the list.
  s.edit(0, Keys().text("x").down(2).text("1").down(3).plus().f10().up().enter().down(15).plus().f10());
  const auto r = s.requests();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].command, pnp::DoubleWordChanged);
  EXPECT_EQ(r[0].field_offset, 0x0A);
  EXPECT_EQ(r[0].change_value, 0x1B899880u);
  auto expected = before.formatted;
  expected[0x0C] = 0x89;  // bit 17 cleared; the high dword and the 2.7 bytes as they were
  EXPECT_EQ(s.stored(0).formatted, expected);
  EXPECT_EQ(s.stored(0).strings, before.strings);
  EXPECT_EQ(s.form().socketed_bit_changed, 0);
  EXPECT_EQ(s.form().f10_prompt_shown, 0);
  EXPECT_EQ(s.form().show_only_mode, 0);
}

TEST(BiosInformation, EscAfterTogglingTheSocketedBitWritesNothing) {
  EditorScenario s({bios_structure(0x3F)});
  s.edit(0, Keys().down(4).enter().down(15).plus().enter().esc());
  EXPECT_TRUE(s.requests().empty());
  EXPECT_TRUE(s.flash_unchanged());
  EXPECT_EQ(s.form().socketed_bit_changed, 0);
}

// The size and segment fields as they step and type when the form may change them.
class BiosInformationFields : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(support::start_without_menu(machine_));
    forms::load_structure(machine_.session().panels.form);
  }
  void edit(const Keys& keys) {
    support::with_keys(machine_, keys, [this] { forms::commit_change(machine_.session().panels.form); });
  }
  support::ScriptedMachine machine_{support::table_bytes({bios_structure(0x0F)})};
};

TEST_F(BiosInformationFields, TheSizeWrapsAtBothEndsAndTheSegmentKeepsFourDigits) {
  struct Case {
    Keys keys;
    int column, row;
    const char* shown;
  };
  const Case cases[] = {
      {Keys().down(5).plus(), 44, 13, "0064"},          // code 15 (1024K), then 0
      {Keys().down(5).plus().minus(), 44, 13, "1024"},  // code 0 with - gives 15
      // A fifth digit is refused: the segment goes back to what it was.
      {Keys().down(2).text("12345").key(platform::key::Space), 57, 10, "E800"},
      {Keys().down(2).text("12").down().up().text("9"), 57, 10, "0009"},
  };
  for (const Case& c : cases) {
    edit(c.keys);
    EXPECT_EQ(screen_text(c.column, c.row, 4), c.shown);
    EXPECT_TRUE(machine_.set_calls().empty());
  }
}

// The ROM size's twin, the extended size word of SMBIOS 3.1: where a form may change
// the size code, a code below FFh leaves the word naming no size.
TEST(BiosInformation, ASizeCodeBelowFFhClearsTheExtendedSizeItsStructureHolds) {
  auto bios = bios_structure(0xFF);
  bios.formatted.insert(bios.formatted.end(), {0x20, 0x00});  // 32 MB at 18h
  bios.formatted[1] = 0x1A;
  support::ScriptedMachine machine(support::table_bytes({bios}));
  ASSERT_TRUE(support::start_without_menu(machine));
  forms::load_structure(machine.session().panels.form);
  // Down to the size code: the later fields follow it, after the 2.0 fields.
  ASSERT_TRUE(support::with_keys(machine, Keys().down(5).plus().f10(),
                                 [&] { forms::commit_change(machine.session().panels.form); }));
  const auto r = support::requests(machine);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].command, pnp::ByteChanged);
  EXPECT_EQ(r[0].field_offset, 0x09);
  EXPECT_EQ(r[0].change_value, 0u);
  EXPECT_EQ(r[1].command, pnp::WordChanged);
  EXPECT_EQ(r[1].field_offset, 0x18);
  EXPECT_EQ(r[1].change_value, 0u);
}

}  // namespace
