// The Processor editor: the form of an SMBIOS 3.0 processor structure and the
// values the form's lists do not hold, the families at their SMBIOS codes and how
// every enumeration steps, a voltage given as a value, the upgrade's loading
// default, typed speeds, and a new structure from the add list.
#include "editors/processor.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "smbios/bytes.h"
#include "smbios/pnp_codes.h"
#include "support/editor_scenario.h"
#include "support/screen_reader.h"

namespace {

using support::attr_at;
using support::EditorScenario;
using support::Keys;
using support::screen_text;
namespace pnp = platform::pnp;

constexpr uint16_t kHandle = 4;
using Bytes = std::vector<std::pair<uint8_t, uint8_t>>;  // (offset, value) over the structure

// An SMBIOS 3.0 processor (formatted length 30h): a central processor of family
// C6h (Core i7), ID 000906EAh, 1.1 V given as a value, 100 MHz bus, 4500 MHz at
// most, 3600 MHz now, socket populated and enabled, upgrade 32h (Socket LGA1151),
// cache handles, three more strings, core and thread counts, characteristics and
// the family word at 28h. `changes` are put over these bytes.
platform::StoredStructure processor(const Bytes& changes = {}, uint8_t length = 0x30) {
  auto s = support::make_structure(
      4, kHandle, {},
      {"CPU0", "Intel(R) Corporation", "Core i7-8700 @ 3.20GHz", "To Be Filled", "Asset-0007", "Part-X"});
  const std::vector<uint8_t> fields = {1,    0x03, 0xC6, 2,    0xEA, 0x06, 0x09, 0x00, 0xFF, 0xFB, 0xEB,
                                       0xBF, 3,    0x8B, 100,  0,    0x94, 0x11, 0x10, 0x0E, 0x41, 0x32,
                                       0x40, 0,    0x41, 0,    0x42, 0,    4,    5,    6,    6,    6,
                                       12,   0xFC, 0x00, 0xC6, 0x00, 6,    0,    6,    0,    12,   0};
  s.formatted.insert(s.formatted.end(), fields.begin(), fields.end());
  for (auto [offset, value] : changes) s.formatted[offset] = value;
  s.formatted.resize(length);
  s.formatted[1] = length;
  return s;
}

TEST(Processor, TheFormShowsEveryFieldOfAnSmbios3Structure) {
  EditorScenario s({processor()});
  s.view(kHandle);
  struct Shown {
    int column, row;
    std::string text;
    uint8_t attribute;
  };
  const Shown shown[] = {
      {23, 6, "Type : Processor Information", 0x75},
      {25, 8, "Socket Designation : CPU0", 0x75},
      {42, 9, "Central Processor", 0x79},
      {44, 10, "Intel Core i7 ", 0x71},  // an SMBIOS family the form's list does not hold
      {50, 11, "Intel(R) Corporation", 0x79},
      {40, 12, "00591594 ", 0x79},
      {45, 13, "Core i7-8700 @ 3.20GHz", 0x79},
      {35, 14, "1.1V ", 0x79},  // bit 7: the voltage x 10
      {42, 15, "0100", 0x79},
      {37, 16, "4500", 0x79},
      {41, 17, "3600", 0x79},
      {38, 18, "Socketed ", 0x79},
      {34, 19, "CPU Enabled ", 0x79},
      {45, 20, "Socket LGA1151 ", 0x71},
  };
  for (const Shown& c : shown) {
    EXPECT_EQ(screen_text(c.column, c.row, static_cast<int>(c.text.size())), c.text);
    EXPECT_EQ(attr_at(c.column, c.row), c.attribute) << c.text;
  }
}

TEST(Processor, ValuesOutsideTheListsShowTheirSmbiosMeaningAndNumbersShowWhole) {
  struct Case {
    Bytes bytes;
    int column, row;
    std::string shown;
    uint8_t attribute;
  };
  const Case cases[] = {
      {{{0x08, 0xC1}, {0x09, 0xD0}, {0x0A, 0x0F}, {0x0B, 0x41}}, 40, 12, "1091555521", 0x79},  // ten digits
      {{{0x16, 0xFF}, {0x17, 0xFF}}, 41, 17, "65535", 0x79},
      {{{0x06, 0x0C}}, 44, 10, "Pentium Pro Family", 0x79},  // at its SMBIOS code
      {{{0x06, 0x30}}, 44, 10, "Alpha Family ", 0x71},       // not Pentium Pro
      {{{0x06, 0x0D}}, 44, 10, "Pentium II ", 0x71},
      {{{0x06, 0xBE}}, 44, 10, "Unknown (BEh) ", 0x71},
      {{{0x06, 0xFE}, {0x28, 0x01}, {0x29, 0x01}}, 44, 10, "ARMv8 ", 0x71},  // the family word at 28h
      {{{0x06, 0xFE}, {0x28, 0x0B}, {0x29, 0x00}}, 44, 10, "Pentium Family ", 0x71},
      {{{0x05, 0x07}}, 42, 9, "Unknown (07h) ", 0x71},
      {{{0x05, 0x00}}, 42, 9, "Unknown (00h) ", 0x71},  // SMBIOS defines no 00h
      {{{0x06, 0x00}}, 44, 10, "Unknown (00h) ", 0x71},
      {{{0x11, 0x02}}, 35, 14, "Press [ENTER] for detail", 0x79},
      {{{0x11, 0xFF}}, 35, 14, "12.7V ", 0x79},
      {{{0x18, 0x01}}, 38, 18, "Not Socketed", 0x79},
      {{{0x18, 0x47}}, 34, 19, "Other ", 0x71},
      {{{0x18, 0x45}}, 34, 19, "Unknown (05h) ", 0x71},
      {{{0x19, 0x08}}, 45, 20, "Slot 1 ", 0x71},
      {{{0x19, 0x57}}, 45, 20, "Socket BGA2833 ", 0x71},
      {{{0x19, 0x58}}, 45, 20, "Unknown (58h) ", 0x71},
      {{{0x19, 0x00}}, 45, 20, "None ", 0x79},  // what the editor loads it as
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EditorScenario s({processor(c.bytes)});
    s.view(kHandle);
    EXPECT_EQ(screen_text(c.column, c.row, static_cast<int>(c.shown.size())), c.shown);
    EXPECT_EQ(attr_at(c.column, c.row), c.attribute);
  }
}

TEST(Processor, EveryEnumerationStepsAlongItsPathAndSendsOnlyItsByte) {
  struct Case {
    uint8_t offset, stored;
    Keys keys;  // from the first field
    uint8_t sent;
    int column, row;
    std::string shown;  // after F10, as the flash holds it
  };
  const Keys family = Keys().down(2);
  const Keys type = Keys().down();
  const Keys status = Keys().down(11);
  const Keys upgrade = Keys().down(12);
  const Case cases[] = {
      {0x06, 0x0B, Keys(family).plus(), 0x0C, 44, 10, "Pentium Pro Family"},
      {0x06, 0x0C, Keys(family).plus(), 0x12, 44, 10, "M1 Family"},
      {0x06, 0x0C, Keys(family).plus(5), 0x01, 44, 10, "Other "},  // M1, K5, Power PC, V30, Other
      {0x06, 0x01, Keys(family).minus(), 0xA0, 44, 10, "V30 Family"},
      {0x06, 0x00, Keys(family).plus(), 0x01, 44, 10, "Other "},  // "None" is left for good
      {0x06, 0x00, Keys(family).minus(), 0xA0, 44, 10, "V30 Family"},
      {0x06, 0x30, Keys(family).plus(), 0x01, 44, 10, "Other "},  // above 19h off the path
      {0x06, 0x30, Keys(family).minus(), 0x19, 44, 10, "K5 Family"},
      {0x06, 0x0D, Keys(family).minus(), 0x0C, 44, 10, "Pentium Pro Family"},  // below 19h: one by one
      {0x06, 0x0D, Keys(family).plus(), 0x0E, 44, 10, "Pentium with MMX technology"},
      {0x06, 0x13, Keys(family).minus(), 0x12, 44, 10, "M1 Family"},
      {0x06, 0xFE, Keys(family).plus(), 0x01, 44, 10, "Other "},  // the family word follows it too
      {0x05, 0x06, Keys(type).plus(), 0x01, 42, 9, "Other "},
      {0x05, 0x00, Keys(type).minus(), 0x06, 42, 9, "Video Processor"},  // 00h, which SMBIOS does not define
      {0x05, 0x00, Keys(type).plus(), 0x01, 42, 9, "Other "},
      {0x05, 0x09, Keys(type).plus(), 0x01, 42, 9, "Other "},
      {0x05, 0x09, Keys(type).minus(), 0x06, 42, 9, "Video Processor"},
      {0x18, 0x44, Keys(status).plus(), 0x41, 34, 19, "CPU Enabled "},
      {0x18, 0x40, Keys(status).plus(), 0x41, 34, 19, "CPU Enabled "},  // "Unknown" is left for good
      {0x18, 0x40, Keys(status).minus(), 0x44, 34, 19, "CPU is Idle "},
      {0x18, 0x47, Keys(status).plus(), 0x41, 34, 19, "CPU Enabled "},
      {0x18, 0x45, Keys(status).minus(), 0x44, 34, 19, "CPU is Idle "},
      {0x18, 0x41, Keys(status).up().plus().down().plus(), 0x02, 34, 19,
       "CPU Disabled by User"},  // with the socket
      {0x19, 0x07, Keys(upgrade).plus(), 0x01, 45, 20, "Other "},
      {0x19, 0x01, Keys(upgrade).minus(), 0x07, 45, 20, "LIF Socket"},
      {0x19, 0x32, Keys(upgrade).plus(), 0x01, 45, 20, "Other "},
      {0x19, 0x32, Keys(upgrade).minus(), 0x07, 45, 20, "LIF Socket"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown + " from " + std::to_string(c.stored));
    EditorScenario s({processor({{c.offset, c.stored}, {0x28, 0x01}, {0x29, 0x01}})});
    auto expected = s.stored(kHandle).formatted;
    s.edit(kHandle, Keys(c.keys).f10());
    const auto r = s.requests();
    // A family byte is followed by Processor Family 2, which this structure holds.
    const bool family_byte = c.offset == 0x06;
    ASSERT_EQ(r.size(), family_byte ? 2u : 1u);
    EXPECT_EQ(r[0].command, pnp::ByteChanged);
    EXPECT_EQ(r[0].field_offset, c.offset);
    EXPECT_EQ(r[0].change_value, c.sent);
    expected[c.offset] = c.sent;
    if (family_byte) {
      EXPECT_EQ(r[1].command, pnp::WordChanged);
      EXPECT_EQ(r[1].field_offset, 0x28);
      EXPECT_EQ(r[1].change_value, c.sent);
      expected[0x28] = c.sent;
      expected[0x29] = 0;
    }
    EXPECT_EQ(s.stored(kHandle).formatted, expected);
    EXPECT_EQ(screen_text(c.column, c.row, static_cast<int>(c.shown.size())), c.shown);
  }
}

// Processor Family 2 follows an edited family byte where the structure holds it (a
// word already equal is not sent again), and is left alone otherwise.
TEST(Processor, ProcessorFamilyTwoFollowsTheFamilyByte) {
  struct Case {
    const char* name;
    platform::StoredStructure stored;
    Keys keys;
    std::vector<uint8_t> offsets;  // of the requests sent
  };
  const Case cases[] = {
      {"an SMBIOS 2.0 structure", processor({{0x06, 0x0B}}, 0x1A), Keys().down(2).plus(), {0x06}},
      {"a 2.5 structure, before the word", processor({{0x06, 0x0B}}, 0x28), Keys().down(2).plus(), {0x06}},
      {"the word already holds it",
       processor({{0x06, 0x0B}, {0x28, 0x0C}, {0x29, 0x00}}),
       Keys().down(2).plus(),
       {0x06}},
      {"a family byte of FEh not edited", processor({{0x06, 0xFE}}), Keys().down().plus(), {0x05}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorScenario s({c.stored});
    s.edit(kHandle, Keys(c.keys).f10());
    std::vector<uint8_t> offsets;
    for (const auto& r : s.requests()) offsets.push_back(r.field_offset);
    EXPECT_EQ(offsets, c.offsets);
  }
}

// Processor Family 2 edited: the family byte and the word both go, as one. A
// refusal of either, or a kill between them, leaves the flash as it was: never a
// byte that names one family beside a word that names another.
TEST(Processor, AnEditedFamilyTwoAndItsByteReachTheFlashTogetherOrNotAtAll) {
  struct Killed {};
  struct Case {
    const char* name;
    unsigned refused_call;  // 1-based; 0: none
    unsigned killed_after;  // the change after which the program stops; 0: none
    bool written;
  };
  const Case cases[] = {
      {"all taken", 0, 0, true},
      {"the byte refused", 1, 0, false},
      {"the word refused", 2, 0, false},
      {"a kill after the byte", 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorScenario s({processor()});
    if (c.refused_call) s.machine().bios().fail_set_call(c.refused_call, pnp::DMI_CURRENTLY_LOCKED);
    unsigned changes = 0;
    s.machine().bios().after_change = [&] {
      if (++changes == c.killed_after) throw Killed{};
    };
    // Down to Processor Family 2 (C6h, Core i7), +, F10; a key for a problem window.
    if (c.killed_after) {
      EXPECT_THROW(s.edit(kHandle, Keys().down(23).plus().f10()), Killed);
    } else {
      s.edit(kHandle, Keys().down(23).plus().f10().key(platform::key::Space));
    }
    const auto stored = s.stored(kHandle).formatted;
    if (c.written) {
      std::vector<uint8_t> offsets;
      for (const auto& r : s.requests()) offsets.push_back(r.field_offset);
      EXPECT_EQ(offsets, (std::vector<uint8_t>{0x06, 0x28}));
      EXPECT_EQ(stored[0x06], 0xC7);  // a family below FEh stands in the byte too
      EXPECT_EQ(platform::get_word(&stored[0x28]), 0xC7);
    } else {
      EXPECT_TRUE(s.flash_unchanged());
    }
  }
}

TEST(Processor, AnUpgradeOfZeroIsWrittenAsNoneOnlyWhereTheStructureHoldsIt) {
  struct Case {
    uint8_t length;
    const char* shown;
    bool sent;
  };
  for (const Case& c :
       {Case{0x30, "None", true}, Case{0x1A, "None", true}, Case{0x19, "Unknown (00h)", false}}) {
    SCOPED_TRACE(c.length);
    EditorScenario s({processor({{0x19, 0}}, c.length)});
    s.view(kHandle);
    EXPECT_EQ(screen_text(45, 20, static_cast<int>(std::string(c.shown).size())), c.shown);
    s.edit(kHandle, Keys().f10());
    const auto r = s.requests();
    if (!c.sent) {
      EXPECT_TRUE(r.empty());
      EXPECT_TRUE(s.flash_unchanged());
      continue;
    }
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].command, pnp::ByteChanged);
    EXPECT_EQ(r[0].field_offset, 0x19);
    EXPECT_EQ(r[0].change_value, 6u);
  }
}

TEST(Processor, AVoltageGivenAsAValueCannotBeToggled) {
  EditorScenario s({processor()});
  // Enter opens no list there, + and - change nothing, and F10 has nothing to send.
  s.edit(kHandle, Keys().down(6).enter().plus().enter().minus().f10());
  EXPECT_TRUE(s.requests().empty());
  EXPECT_TRUE(s.flash_unchanged());
  EditorScenario waiting({processor()});
  waiting.edit(kHandle, Keys().down(6).enter());
  EXPECT_EQ(screen_text(35, 14, 5), "1.1V ");
  EXPECT_EQ(screen_text(3, 25, 37), "-Move cursor F10-Update DMI ESC-Abort");
  EXPECT_EQ(support::screen_dump().find("Processor Voltage"), std::string::npos);
}

TEST(Processor, TheVoltageFlagsChangeInTheListAndKeepTheOtherBits) {
  EditorScenario s({processor({{0x11, 0x0A}})});  // 3.3 V and the reserved bit 3
  s.edit(kHandle, Keys().down(6).enter().down(2).plus().f10());
  const auto r = s.requests();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].command, pnp::ByteChanged);
  EXPECT_EQ(r[0].field_offset, 0x11);
  EXPECT_EQ(r[0].change_value, 0x0Eu);
}

TEST(Processor, SpeedsAreTypedInFourDigitsAndTheIdCannotBeTyped) {
  EditorScenario s({processor()});
  // The ID ignores digits; the external clock takes four digits, a fifth is refused
  // (a key closes the message) and the clock goes back to what it was; typed again,
  // it takes them; the maximum speed gets 0000, then the current speed 1, and back on
  // the maximum speed the first digit starts it afresh.
  s.edit(kHandle, Keys()
                      .down(4)
                      .text("99")
                      .down(3)
                      .text("12345")
                      .key(platform::key::Space)
                      .text("2345")
                      .down()
                      .text("0000")
                      .down()
                      .text("1")
                      .up()
                      .text("2")
                      .f10());
  const auto r = s.requests();
  ASSERT_EQ(r.size(), 3u);
  const std::pair<uint8_t, uint32_t> sent[] = {{0x12, 2345}, {0x14, 2}, {0x16, 1}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(r[i].command, pnp::WordChanged);
    EXPECT_EQ(r[i].field_offset, sent[i].first);
    EXPECT_EQ(r[i].change_value, sent[i].second);
  }
  EXPECT_EQ(screen_text(40, 12, 9), "00591594 ");
  EXPECT_EQ(screen_text(42, 15, 4), "2345");
  EXPECT_EQ(screen_text(37, 16, 4), "0002");
  EXPECT_EQ(screen_text(41, 17, 4), "0001");
  auto expected = processor().formatted;
  platform::put_word(expected.data() + 0x12, 2345);
  platform::put_word(expected.data() + 0x14, 2);
  platform::put_word(expected.data() + 0x16, 1);
  EXPECT_EQ(s.stored(kHandle).formatted, expected);  // the 3.0 bytes as they were
}

TEST(Processor, EscOrF10WithoutAChangeLeavesTheFlashAsItWas) {
  for (const Keys& keys : {Keys().down(2).plus().down(5).text("5").esc(), Keys().down().plus().minus().f10(),
                           Keys().up(4).text("3600").f10()}) {
    EditorScenario s({processor({{0x06, 0xFE}, {0x28, 0x01}, {0x29, 0x01}})});
    s.edit(kHandle, keys);
    EXPECT_TRUE(s.requests().empty());
    EXPECT_TRUE(s.flash_unchanged());
  }
}

TEST(Processor, ANewStructureIsOfUnknownTypeAndFamilyWithUpgradeNoneAndEmptyStrings) {
  // The add list: System, Base Board, Enclosure/Chassis, then Processor.
  EditorScenario s({support::system_structure(1, "Maker")});
  support::run(s.machine(), Keys().key(platform::key::Right).down(3));
  support::expect_shown({42, 9, "Unknown", 0x79});
  support::expect_shown({44, 10, "Unknown", 0x79});
  EXPECT_EQ(screen_text(45, 20, 4), "None");
  EXPECT_EQ(screen_text(40, 12, 8), "00000000");
  EXPECT_EQ(screen_text(35, 14, 24), "Press [ENTER] for detail");

  EditorScenario added({support::system_structure(1, "Maker")});
  support::run(added.machine(), Keys().key(platform::key::Right).down(3).enter().f10());
  const auto r = added.requests();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].command, pnp::AddStructure);
  EXPECT_EQ(r[0].data_length, 0x1E);  // 1Ah, three single NULs and the final NUL
  std::vector<uint8_t> expected(0x1A, 0);
  expected[0] = 4;
  expected[1] = 0x1A;
  expected[2] = 2;
  expected[4] = 1;
  expected[5] = 0x02;  // type and family "Unknown": SMBIOS defines no 00h
  expected[6] = 0x02;
  expected[7] = 2;
  expected[0x10] = 3;
  expected[0x19] = 6;
  expected.insert(expected.end(), {0, 0, 0, 0});
  EXPECT_EQ(r[0].structure, expected);
  EXPECT_EQ(added.stored(2).formatted[0x19], 6);
}

}  // namespace
